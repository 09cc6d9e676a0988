#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS (default 600) in parallel, growing a
# scratch corpus from the seeds; prints each target's executions and any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
work=build-fuzz/runs
mkdir -p "$work"
for target in form_reading decoders key_file key_material note_reader; do
    mkdir -p "$work/$target"
    (build-fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/$target-" \
        "$work/$target" fuzz/corpus/$target >"$work/$target.log" 2>&1; echo "exit $?" >>"$work/$target.log") &
done
wait
for target in form_reading decoders key_file key_material note_reader; do
    printf '%-14s %s %s\n' "$target" "$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$')" \
        "$(tail -n 1 "$work/$target.log")"
done
