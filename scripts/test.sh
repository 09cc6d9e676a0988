#!/usr/bin/env bash
# Installs what is missing, checks the formatting, then builds and runs every test three
# ways: with warnings as errors (and clang-tidy on the Qt-free layers); under the address
# and undefined-behaviour sanitizers; and the fuzz targets replaying their seed corpus. The
# programs are also built once with clang.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

# Window tests run without a display; an inherited desktop theme can hang file dialogs.
export QT_QPA_PLATFORM=offscreen
unset QT_QPA_PLATFORMTHEME

echo "== formatting (.clang-format)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

echo "== build and test (warnings as errors)"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMORA_WERROR=ON -DKELMORA_BUILD_BENCH=ON
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== the programs built with clang as well (warnings as errors; built, not run again)"
cmake --preset clang
cmake --build --preset clang

echo "== the Debian package, installed into a temporary root"
scripts/package-check.sh build-test

echo "== the README's commands, as far as they run here"
scripts/readme-check.sh build-test

echo "== the Qt-free tests again as an ordinary user (what permissions stop)"
scripts/unprivileged-tests.sh build-test

echo "== the Windows build (MinGW-w64) and its tests under Wine, files shared with Linux"
scripts/windows-check.sh build-test

echo "== the window program for Windows: its static Qt (built once, then cached), the window suites under Wine, the package installed and removed"
scripts/windows-desktop-check.sh

echo "== clang-tidy on the Qt-free layers (.clang-tidy)"
git ls-files -z 'cipher/*.cpp' 'fileforms/*.cpp' 'files/*.cpp' 'engine/*.cpp' 'texts/*.cpp' 'commands/*.cpp' \
    'cli/*.cpp' \
    ':!:*Windows.cpp' |
    # The build's GCC-only flags (-Wno-error=restrict) are unknown to clang: not a finding.
    xargs -0 -n 4 -P "$jobs" clang-tidy -p build-test --quiet --extra-arg=-Wno-unknown-warning-option 2>&1 |
    { grep -v 'warnings* generated' || true; }  # the counts of suppressed warnings

echo "== the same tests under ASan and UBSan"
cmake --preset asan
cmake --build --preset asan
ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzz targets replaying their seed corpus"
cmake --preset fuzz
cmake --build --preset fuzz
ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
