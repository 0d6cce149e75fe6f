#!/usr/bin/env bash
# Checks that every tracked C++ file (and every new one not ignored) follows the tree's
# .clang-format, and prints the files to reformat. With --fix it formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
    echo "check-format: clang-format is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

patterns=('*.h' '*.hpp' '*.c' '*.cc' '*.cpp')
files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    while IFS= read -r -d '' f; do
        [ -f "$f" ] && files+=("$f")
    done < <(git ls-files -z --cached --others --exclude-standard -- "${patterns[@]}")
else
    while IFS= read -r -d '' f; do
        files+=("${f#./}")
    done < <(find . -path './build*' -prune -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' \
        -o -name '*.cc' -o -name '*.cpp' \) -print0)
fi

if [ "${1:-}" = "--fix" ]; then
    # clang-format 14 settles some files only on its second pass.
    printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P 4 clang-format -i
    printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P 4 clang-format -i
    echo "check-format: ${#files[@]} files formatted"
    exit 0
fi

# One clang-format per batch of files; a file to reformat is named by its first diagnostic.
status=0
out=$(printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P 4 clang-format --dry-run -Werror --ferror-limit=1 2>&1) ||
    status=$?
to_fix=$(printf '%s\n' "$out" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ "$status" -ne 0 ] && [ -z "$to_fix" ]; then
    printf '%s\n' "$out"
    echo "check-format: clang-format failed"
    exit 1
fi
if [ -n "$to_fix" ]; then
    echo "check-format: files to reformat (scripts/check-format.sh --fix, or clang-format -i):"
    echo "$to_fix" | sed 's/^/  /'
    exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
