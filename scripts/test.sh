#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test three ways: with warnings as
# errors; under the address and undefined-behaviour sanitizers; and the fuzz targets
# replaying their seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

# Window tests run without a display; an inherited desktop theme can hang file dialogs.
export QT_QPA_PLATFORM=offscreen
unset QT_QPA_PLATFORMTHEME

echo "== build and test (warnings as errors)"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMORA_WERROR=ON -DKELMORA_BUILD_BENCH=ON
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== the Debian package, installed into a temporary root"
scripts/package-check.sh build-test

echo "== the same tests under ASan and UBSan"
cmake --preset asan
cmake --build --preset asan
ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzz targets replaying their seed corpus"
cmake --preset fuzz
cmake --build --preset fuzz
ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
