#!/usr/bin/env bash
# Whole-command timings of kelmora-cli against the standard tools, side by side in one run
# on the same files and disk, as ratios. Builds in Release first.
#   bench/compare.sh [SIZE_MIB] [SCRATCH_DIR]    defaults: 1024 MiB, build-bench/scratch
set -euo pipefail
cd "$(dirname "$0")/.."

size_mib=${1:-1024}
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELMORA_BUILD_GUI=OFF \
    -DKELMORA_BUILD_TESTS=OFF -DKELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target kelmora-cli >/dev/null
cli="$PWD/$build/cli/kelmora-cli"
scratch=${2:-$build/scratch}
rm -rf "$scratch" && mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
trap 'rm -rf "$scratch"' EXIT
key="Ключ для замера скорости 2026"

best=""
# The wall time of a command, best of three; $prepare runs before each try, untimed.
seconds() {
    best=""
    for _ in 1 2 3; do
        eval "${prepare:-true}"
        local t0 t1
        t0=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
        t1=$(date +%s.%N)
        best=$(awk -v a="$t0" -v b="$t1" -v best="$best" 'BEGIN { t = b - a; if (best == "" || t < best) best = t; print best }')
    done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
row() { printf '%-34s %9.3f %10s %s\n' "$1" "$2" "$(ratio "$2" "$3")" "$4"; }
kelmora() { printf '%s' "$key" | "$cli" "$@" --key-stdin --quiet; }

src="$scratch/source.bin"
dd if=/dev/urandom of="$src" bs=1M count="$size_mib" status=none

echo "Kelmora against the standard tools, $size_mib MiB, $(uname -sm), $(nproc) cores,"
echo "$(awk -F: '/model name/ { print $2; exit }' /proc/cpuinfo | sed 's/^ *//')"
printf '%-34s %9s %10s %s\n' "command" "seconds" "ratio" "against"

prepare="rm -f $scratch/copy"
seconds cp "$src" "$scratch/copy"; cp_time=$best
row "cp" "$cp_time" "$cp_time" "cp"
seconds dd if="$src" of="$scratch/copy" bs=12288 status=none; dd_time=$best
row "dd bs=12288" "$dd_time" "$cp_time" "cp"
seconds openssl enc -aes-256-ctr -K "$(printf '%064d' 7)" -iv "$(printf '%032d' 3)" -in "$src" -out "$scratch/copy"
row "openssl enc -aes-256-ctr" "$best" "$cp_time" "cp"

for form in binary text digits; do
    prepare="rm -f $scratch/enc"
    seconds kelmora encrypt --form "$form" -o "$scratch/enc" "$src"
    row "encrypt $form" "$best" "$cp_time" "cp"
    row "" "$best" "$dd_time" "dd bs=12288"
    # The last try left the encrypted file in place.
    prepare="rm -f $scratch/back"
    seconds kelmora decrypt --form "$form" -o "$scratch/back" "$scratch/enc"
    row "decrypt $form" "$best" "$cp_time" "cp"
    cmp -s "$src" "$scratch/back" || { echo "decrypted $form differs from the source" >&2; exit 1; }
    rm -f "$scratch/enc" "$scratch/back"
done

# A tree of 10,000 files of 1 to 20 KB in 100 folders.
tree="$scratch/tree"
for d in $(seq 1 100); do
    mkdir -p "$tree/d$d"
    for f in $(seq 1 100); do head -c $(((d * 131 + f * 977) % 19457 + 1024)) "$src" >"$tree/d$d/f$f.dat"; done
done
prepare="rm -rf $scratch/copytree"
seconds cp -r "$tree" "$scratch/copytree"; cp_tree=$best
row "cp -r, 10,000 files" "$cp_tree" "$cp_tree" "cp -r"
mkdir -p "$scratch/enctree" "$scratch/backtree"
prepare="rm -rf $scratch/enctree/tree"
seconds kelmora encrypt -o "$scratch/enctree" "$tree"
row "encrypt folder" "$best" "$cp_tree" "cp -r"
prepare="rm -rf $scratch/backtree/tree"
seconds kelmora decrypt -o "$scratch/backtree" "$scratch/enctree/tree"
row "decrypt folder" "$best" "$cp_tree" "cp -r"
rm -rf "$scratch/copytree" "$scratch/enctree" "$scratch/backtree"

# Wiping: two synced passes over 1 GiB, and over 2,000 small files.
victim="$scratch/victim"
prepare="cp $src $victim && sync"
zero_passes() {
    dd if=/dev/zero of="$victim" bs=1M count="$size_mib" conv=notrunc,fdatasync status=none
    dd if=/dev/zero of="$victim" bs=1M count="$size_mib" conv=notrunc,fdatasync status=none
    rm -f "$victim"
}
seconds zero_passes; dd_wipe=$best
row "2 x dd conv=fdatasync, rm" "$dd_wipe" "$dd_wipe" "2 x dd"
seconds "$cli" wipe --passes 2 --yes --quiet "$victim"
row "wipe, 2 passes" "$best" "$dd_wipe" "2 x dd"

small="$scratch/small"
make_small() { rm -rf "$small"; mkdir -p "$small"; for f in $(seq 1 2000); do head -c $((f * 7 % 8000 + 100)) "$src" >"$small/f$f"; done; sync; }
prepare=make_small
shred_small() { shred -n 1 -z --remove=unlink "$small"/*; }
seconds shred_small
row "shred -n 1 -z, 2,000 files" "$best" "$best" "shred"
shred_time=$best
seconds "$cli" wipe --passes 2 --yes --quiet "$small"
row "wipe folder, 2 passes" "$best" "$shred_time" "shred"
