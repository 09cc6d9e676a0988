#!/usr/bin/env bash
# Checks that the README's commands can run as written, as far as they can run here: every
# file it names is there (those below build-test/ once the test command has built them),
# every preset it names exists, every option of its kelmora-cli synopsis is one that
# kelmora-cli --help names, its pipeline examples give the folder back, the benchmark it
# names runs, ./scripts/run.sh --help builds and prints the usage, and a prefix install is
# removed by the README's command, leaving no file behind.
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

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The README's indented command lines that begin with `pattern`, each as one line.
commands_starting() { grep -E "^    $1" README.md | sed -E 's/^ +//'; }

echo "-- the kelmora-cli synopsis against kelmora-cli --help"
cli=$build/cli/kelmora-cli
help_options=$("$cli" --help | grep -oE -- '(^|[ ,|[])--?[a-z][a-z-]*' | grep -oE -- '--?[a-z][a-z-]*' |
    sort -u)
synopsis=$(commands_starting 'kelmora-cli (encrypt|decrypt|wipe) \[')
(($(wc -l <<<"$synopsis") == 3)) || fail "README.md has no synopsis of encrypt, decrypt and wipe"
for option in $(grep -oE -- '\[--?[a-z][a-z-]*' <<<"$synopsis" | tr -d '[' | sort -u); do
    grep -qx -- "$option" <<<"$help_options" || fail "README.md's synopsis has $option, which --help does not name"
done

echo "-- the pipeline examples, run as written"
pipelines=$(grep -E '^    (tar c .*\| *kelmora-cli|kelmora-cli .*\| *tar x)' README.md | sed -E 's/^ +//')
(($(wc -l <<<"$pipelines") == 2)) || fail "README.md has no pipeline there and back"
mkdir -p "$scratch/there/photos/trip" "$scratch/back"
printf 'a photo\n' >"$scratch/there/photos/trip/1.jpg"
head -c 30000 /dev/urandom >"$scratch/there/photos/2.jpg"  # more than one block
printf 'ключ\n' >"$scratch/there/key.txt"
cli_folder=$(cd "$(dirname "$cli")" && pwd)
# There in one folder, back in another that has only the key and the encrypted file.
if ! (cd "$scratch/there" && export PATH="$cli_folder:$PATH" &&
    eval "$(head -n 1 <<<"$pipelines")" && cp key.txt photos.tar.zor5 ../back/ &&
    cd ../back && eval "$(tail -n 1 <<<"$pipelines")") 2>"$scratch/pipelines.log"; then
    fail "the README's pipeline examples do not run: $(cat "$scratch/pipelines.log")"
elif ! diff -r "$scratch/there/photos" "$scratch/back/photos" >/dev/null; then
    fail "the README's pipeline examples do not give the folder back"
fi

echo "-- the benchmark the README names runs"
for bench in $(grep -oE '^    build-test/bench/[a-z_]+' README.md); do
    "${bench/build-test\//$build/}" --benchmark_list_tests >/dev/null || fail "$bench does not run"
done

echo "-- ./scripts/run.sh --help builds the window program and prints its usage"
if ! usage=$(env -u DISPLAY -u WAYLAND_DISPLAY ./scripts/run.sh --help 2>/dev/null); then
    fail "./scripts/run.sh --help exited with $?"
elif ! grep -q '^Использование: kelmora' <<<"$usage"; then
    fail "./scripts/run.sh --help does not print the usage: $usage"
fi

echo "-- a prefix install, removed as the README says"
prefix=$scratch/prefix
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
