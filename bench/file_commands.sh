#!/usr/bin/env bash
# Whole-command timings of the file commands against cp and dd on the same file and disk.
# Usage: bench/file_commands.sh [SIZE_MIB] [SCRATCH_DIR]   (defaults: 1024, a folder under build-bench/)
set -euo pipefail
cd "$(dirname "$0")/.."

size_mib=${1:-1024}
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELMORA_BUILD_GUI=OFF -DKELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target command_timing >/dev/null
tool="$build/bench/command_timing"
scratch=${2:-$build/scratch}
rm -rf "$scratch" && mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT

src="$scratch/source.bin"
dd if=/dev/urandom of="$src" bs=1M count="$size_mib" status=none
cat "$src" >/dev/null  # in the page cache, like the files it is compared with

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

seconds() {  # the wall time of a command, best of three
    local best=""
    for _ in 1 2 3; do
        rm -f "$scratch"/out* "$scratch"/back*
        [ -n "${prepare:-}" ] && eval "$prepare"
        local t0 t1
        t0=$(date +%s.%N)
        "$@" >/dev/null
        t1=$(date +%s.%N)
        best=$(awk -v a="$t0" -v b="$t1" -v best="$best" 'BEGIN { t = b - a; if (best == "" || t < best) best = t; print best }')
    done
    echo "$best"
}

cp_time=$(seconds cp "$src" "$scratch/out.copy")
dd_time=$(seconds dd if="$src" of="$scratch/out.copy" bs=12288 status=none)

printf '%s MiB on %s (%s)\n' "$size_mib" "$(uname -m)" "$(nproc) cores"
printf '%-28s %9s %9s %9s\n' "command" "seconds" "x cp" "x dd12288"
printf '%-28s %9.3f %9s %9s\n' "cp" "$cp_time" 1.00 "$(ratio "$cp_time" "$dd_time")"
printf '%-28s %9.3f %9s %9s\n' "dd bs=12288" "$dd_time" "$(ratio "$dd_time" "$cp_time")" 1.00
for form in binary text digits; do
    ext=$([ "$form" = binary ] && echo zor5 || echo txt)
    prepare=""
    t=$(seconds "$tool" encrypt "$form" "$src" "$scratch/out")
    printf '%-28s %9.3f %9s %9s\n' "encrypt $form" "$t" "$(ratio "$t" "$cp_time")" "$(ratio "$t" "$dd_time")"
    "$tool" encrypt "$form" "$src" "$scratch/enc" >/dev/null
    prepare="rm -f $scratch/back.bin"
    t=$(seconds "$tool" decrypt "$form" "$scratch/enc.$ext" "$scratch/back")
    printf '%-28s %9.3f %9s %9s\n' "decrypt $form" "$t" "$(ratio "$t" "$cp_time")" "$(ratio "$t" "$dd_time")"
    cmp -s "$src" "$scratch/back.bin" || { echo "decrypted $form differs from the source" >&2; exit 1; }
    rm -f "$scratch/enc.$ext"
done
unset prepare
