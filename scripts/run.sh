#!/usr/bin/env bash
# Installs what building and running needs (nothing for the tests), builds Kelmora in build/
# and starts the window program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELMORA_BUILD_TESTS=OFF -DKELMORA_BUILD_BENCH=OFF
cmake --build build --target kelmora
exec build/app/kelmora "$@"
