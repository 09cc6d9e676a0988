#!/usr/bin/env bash
# Installs the Debian packages that Kelmora needs, if missing (Debian 12 "bookworm").
#
#   scripts/install-deps.sh          everything the test command needs
#   scripts/install-deps.sh --run    only what building and running the programs needs
set -euo pipefail

# Building and running: the compiler, CMake, Qt, the fonts the window was drawn for, Qt's
# texts in Russian and its SVG icon loader (the window's own icon).
packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-translations-l10n libqt6svg6 libgl-dev fonts-dejavu-core fonts-liberation
)
# Testing: the test frameworks, clang and its tools, the package's checks, the completions'
# shells, and the Windows cross-build with Wine.
if [ "${1:-}" != --run ]; then
    packages+=(
        libgtest-dev libgmock-dev libbenchmark-dev
        clang libclang-rt-14-dev clang-format clang-tidy
        dpkg-dev file lintian appstream desktop-file-utils librsvg2-bin bash-completion zsh fish
        g++-mingw-w64-x86-64-posix googletest wine wine64
    )
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} > 0)); then
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
