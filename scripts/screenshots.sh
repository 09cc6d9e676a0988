#!/usr/bin/env bash
# Draws the README's screenshots of the main window, the notepad and the wipe confirmation
# into docs/, offscreen, from the windows as they are now. Run it after changing a window:
#   scripts/screenshots.sh [BUILD_DIR]      (default: build, configured if it is not yet)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELMORA_BUILD_TESTS=OFF \
        -DKELMORA_BUILD_BENCH=OFF
fi
cmake --build "$build" --target kelmora-screenshots

mkdir -p docs
# Offscreen, with no desktop theme and a home of its own: the pictures look the same on every
# machine, and nothing of the user's is read or written.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
env -u QT_QPA_PLATFORMTHEME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME \
    HOME="$home" QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 \
    "$build/app/kelmora-screenshots" docs
