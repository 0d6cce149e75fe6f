#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Quick when everything is already there: apt-get update runs only when a package is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev libqt6opengl6-dev libglu1-mesa-dev libgl1-mesa-dri xvfb xauth
    libarpack2-dev libopenblas-dev liblapack-dev libsuitesparse-dev
    zlib1g-dev libjpeg-dev
    fonts-liberation
    libgtest-dev libgmock-dev libbenchmark-dev
    gmsh python3-ezdxf
    python3 clang-format
    clang libomp-dev
    locales
    libreoffice-dev
    libzip-dev poppler-utils # the office tests read the saved documents back
)

# The headless office of the calculation notes; an installed full writer or spreadsheet, which
# conflicts with its headless form, is kept in its place.
for p in writer calc; do
    if dpkg-query -W -f='${Status}' "libreoffice-$p" 2>/dev/null | grep -q "install ok installed"; then
        continue
    fi
    packages+=("libreoffice-$p-nogui")
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The decimal-comma locale that the locale test runs under.
if ! locale -a 2>/dev/null | grep -qiE '^fr_FR\.utf-?8$'; then
    echo "install-deps: generating the locale fr_FR.UTF-8"
    if ! grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'fr_FR.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    fi
    "${sudo_cmd[@]}" locale-gen >/dev/null
fi
