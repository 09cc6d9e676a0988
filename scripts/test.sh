#!/usr/bin/env bash
# Installs what is missing, builds everything in build-test/ with warnings as errors and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMORA_WERROR=ON
cmake --build build-test
# Window tests run without a display; an inherited desktop theme can hang file dialogs.
export QT_QPA_PLATFORM=offscreen
unset QT_QPA_PLATFORMTHEME
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
