#!/bin/sh
# Rewrites the golden listings of the examples (tests/app/golden) from the built test binary and
# prints what changed, line by line, for review before a commit; the closed-form checks of the same
# tests still run. Usage: scripts/regenerer-golden-listages.sh [build]
set -e
build=${1:-build}
TRAMVIK_REGENERER_GOLDEN=1 "$build/bin/test_app" --gtest_filter='ListagesLot.*'
git --no-pager diff --stat -- tests/app/golden
git --no-pager diff -- tests/app/golden
git status --short tests/app/golden
