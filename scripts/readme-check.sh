#!/usr/bin/env bash
# Checks that the README's commands can run as written, as far as they can run here: every
# file it names is there (those below build-test/ once the test command has built them),
# every preset it names exists, and a prefix install is removed by the README's command,
# leaving no file behind.
#
#   scripts/readme-check.sh BUILD_DIR     (the test command's build-test)
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# != 1)) || [ ! -f "$1/CMakeCache.txt" ]; then
    echo "usage: $0 BUILD_DIR   (a configured build, such as build-test)" >&2
    exit 2
fi
build=$1
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

echo "-- the files the README names"
mapfile -t named < <(grep -oE '(\./)?(scripts|bench|fuzz|packaging|docs|build-test|cmake|\.ci)/[A-Za-z0-9_./-]*[A-Za-z0-9_]' \
    README.md | sort -u)
((${#named[@]} > 0)) || fail "no file names found in README.md"
for path in "${named[@]}"; do
    path=${path#./}
    [ -e "${path/#build-test\//$build/}" ] || fail "README.md names $path, which is not there"
done

echo "-- the presets the README names"
presets=$(cmake --list-presets 2>/dev/null | sed -nE 's/^ +"([a-z-]+)".*/\1/p')
for preset in $(grep -oE -- '--preset [a-z-]+' README.md | sed 's/--preset //' | sort -u); do
    grep -qx "$preset" <<<"$presets" || fail "README.md names the preset $preset, which is not there"
done

echo "-- a prefix install, removed as the README says"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
removal=$(grep -E "^ +xargs .* rm .*install_manifest.txt" README.md | sed -E 's/^ +//')
[ -n "$removal" ] || fail "README.md says nothing of removing a prefix install"
eval "${removal//build-release/$build}"
left=$(find "$prefix" -not -type d)
[ -z "$left" ] || fail "files left after the README's removal: $left"

if ((failures > 0)); then
    echo "readme-check: $failures check(s) failed" >&2
    exit 1
fi
echo "readme-check: all passed"
