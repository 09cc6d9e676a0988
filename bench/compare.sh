#!/usr/bin/env bash
# Whole-command timings of kelmora-cli against the standard tools, side by side in one run
# on the same files, each row on the disk and again on a tmpfs. Each row is timed in RUNS
# rounds (default 5), each round its yardsticks and then the commands in turn, so that all
# see the machine as it is at that moment; the row gives the command's minimum and median
# seconds and the minimum and median of its ratios round by round. What a command leaves is
# removed, and the file system synced, before the next one starts, never inside a timing.
# Every peer runs as a user runs it (gpg without compression, openssl with a pass phrase
# through PBKDF2) and again with its output synced, as every Kelmora command does before it
# says done. Builds in Release first, and installs the tools it compares with (age,
# openssl, gpg, GNU time) from Debian when they are missing.
#   bench/compare.sh [SIZE_MIB] [SCRATCH_DIR]    defaults: 1024 MiB, build-bench/scratch
#   RUNS=9 bench/compare.sh                      more rounds on a noisy machine
#   BUILD=build-mine bench/compare.sh            another build folder than build-bench
#   BIG_MIB=0 bench/compare.sh                   no memory row for a 4096 MiB file
#   TMPFS_DIR=/dev/shm/x bench/compare.sh        the tmpfs rows there (default: one mounted
#                                                in the build folder as root, else none)
# As root it also times the folder run beside other programs' unwritten data on an ext4
# image mounted through a loop device.
# The label_NAME variables are read by name, through label().
# shellcheck disable=SC2034
set -euo pipefail
cd "$(dirname "$0")/.."

size_mib=${1:-1024}
runs=${RUNS:-5}
build=${BUILD:-build-bench}
big_mib=${BIG_MIB:-4096}

missing=()
for tool in age:age age-keygen:age openssl:openssl gpg:gnupg /usr/bin/time:time; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool##*:}")
done
if ((${#missing[@]} > 0)); then
    sudo=""
    [[ $(id -u) == 0 ]] || sudo=sudo
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELMORA_BUILD_GUI=OFF \
    -DKELMORA_BUILD_TESTS=OFF -DKELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target kelmora-cli >/dev/null
cli="$PWD/$build/cli/kelmora-cli"

# The wall seconds of one run of a shell function; prepare_NAME, if defined, runs first,
# untimed.
once() {
    if declare -F "prepare_$1" >/dev/null; then "prepare_$1"; fi
    local t0=$EPOCHREALTIME
    "$1" >/dev/null 2>&1 || { echo "failed: $1" >&2; exit 1; }
    local t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }'
}

# Minimum and median of the numbers given.
min_median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.3f %.3f", v[1], m }'
}

printf_row() { printf '%-34s %7s %7s %7s %7s  %s\n' "$@"; }

# rounds "YARDSTICK..." COMMAND...: RUNS rounds of the yardsticks and then each command in
# turn. A row for each yardstick (the later ones against the first), then for each command
# a row against each yardstick; labels come from label_NAME.
rounds() {
    local -a yards
    read -r -a yards <<<"$1"
    shift
    local -a all=("${yards[@]}" "$@")
    local -A t=()
    local r k fn
    for ((r = 0; r < runs; r++)); do
        for fn in "${all[@]}"; do t[$fn,$r]=$(once "$fn"); done
    done
    # The seconds of a function, and its ratios round by round against a yardstick.
    seconds_of() {
        local -a v=()
        for ((r = 0; r < runs; r++)); do v[r]=${t[$1,$r]}; done
        min_median "${v[@]}"
    }
    ratios_of() {
        local -a v=()
        for ((r = 0; r < runs; r++)); do
            v[r]=$(awk -v a="${t[$1,$r]}" -v b="${t[$2,$r]}" 'BEGIN { printf "%.4f", a / b }')
        done
        # shellcheck disable=SC2046,SC2183
        printf '%.2f %.2f' $(min_median "${v[@]}")
    }
    for fn in "${yards[@]}"; do
        # shellcheck disable=SC2046
        printf_row "$(label "$fn")" $(seconds_of "$fn") $(ratios_of "$fn" "${yards[0]}") \
            "$(label "${yards[0]}")"
    done
    for fn in "$@"; do
        local name
        name=$(label "$fn")
        for k in "${yards[@]}"; do
            # shellcheck disable=SC2046
            printf_row "$name" $(seconds_of "$fn") $(ratios_of "$fn" "$k") "$(label "$k")"
            name=""
        done
    done
}
label() { local var="label_$1"; printf '%s' "${!var:-$1}"; }

kelmora() { "$cli" "$@" --key-file "$keys/short.key" --quiet; }

# Each timed run starts with nothing of the last run left to write back.
fresh() { rm -rf "$@" && sync; }

# The file rows, the tree rows, the long key, memory and wiping, in the folder `$scratch`.
suite() {
    scratch=$1
    local src="$scratch/source.bin"
    dd if=/dev/urandom of="$src" bs=1M count="$size_mib" status=none

    echo
    echo "Kelmora against the standard tools, $size_mib MiB, $(uname -sm), $(nproc) cores,"
    echo "$(awk -F: '/model name/ { print $2; exit }' /proc/cpuinfo | sed 's/^ *//'), $runs rounds,"
    echo "$(df -T "$scratch" | awk 'NR == 2 { print $2 }') on $(df "$scratch" | awk 'NR == 2 { print $1 }'), files in the page cache, load $(cut -d' ' -f1 /proc/loadavg)"
    printf_row "command" "min s" "med s" "min x" "med x" "against"

    # cp copies inside the kernel and leaves its copy in the page cache; each peer also runs
    # with its output synced, as the Kelmora commands bring theirs to the medium.
    prepare_copy() { fresh "$scratch/copy"; }
    copy() { cp "$src" "$scratch/copy"; }
    label_copy="cp"
    prepare_copy_synced() { fresh "$scratch/copy"; }
    copy_synced() { cp "$src" "$scratch/copy" && sync -d "$scratch/copy"; }
    label_copy_synced="cp, then sync -d"
    prepare_age_encrypt() { fresh "$scratch/copy"; }
    age_encrypt() { age -r "$age_recipient" -o "$scratch/copy" "$src"; }
    label_age_encrypt="age (ChaCha20-Poly1305)"
    prepare_age_encrypt_synced() { fresh "$scratch/copy"; }
    age_encrypt_synced() { age_encrypt && sync -d "$scratch/copy"; }
    label_age_encrypt_synced="age, then sync -d"
    prepare_openssl_encrypt() { fresh "$scratch/copy"; }
    openssl_encrypt() {
        openssl enc -aes-256-ctr -pbkdf2 -pass "file:$keys/short.key" -in "$src" \
            -out "$scratch/copy"
    }
    label_openssl_encrypt="openssl enc -aes-256-ctr -pbkdf2"
    prepare_openssl_encrypt_synced() { fresh "$scratch/copy"; }
    openssl_encrypt_synced() { openssl_encrypt && sync -d "$scratch/copy"; }
    label_openssl_encrypt_synced="openssl, then sync -d"
    prepare_gpg_encrypt() { fresh "$scratch/copy"; }
    gpg_encrypt() {
        gpg --homedir "$keys/gnupg" --batch --pinentry-mode loopback --passphrase "$key" \
            --compress-algo none --symmetric -o "$scratch/copy" "$src"
    }
    label_gpg_encrypt="gpg --symmetric, no compression"
    prepare_gpg_encrypt_synced() { fresh "$scratch/copy"; }
    gpg_encrypt_synced() { gpg_encrypt && sync -d "$scratch/copy"; }
    label_gpg_encrypt_synced="gpg, then sync -d"

    local form
    for form in binary text digits; do
        eval "prepare_encrypt_$form() { fresh \"\$scratch/enc\"; }"
        eval "encrypt_$form() { kelmora encrypt --form $form -o \"\$scratch/enc\" \"\$src\"; }"
        eval "label_encrypt_$form='encrypt $form'"
        eval "prepare_decrypt_$form() { fresh \"\$scratch/back\"; }"
        eval "decrypt_$form() { kelmora decrypt --form $form -o \"\$scratch/back\" \"\$scratch/enc\"; }"
        eval "label_decrypt_$form='decrypt $form'"
        # The last encryption leaves its file for the decryptions.
        if [[ $form == binary ]]; then
            rounds "copy copy_synced age_encrypt age_encrypt_synced openssl_encrypt openssl_encrypt_synced gpg_encrypt gpg_encrypt_synced" \
                encrypt_binary decrypt_binary
        else
            rounds "copy copy_synced" "encrypt_$form" "decrypt_$form"
        fi
        cmp -s "$src" "$scratch/back" || { echo "decrypted $form differs from the source" >&2; exit 1; }
        fresh "$scratch/enc" "$scratch/back" "$scratch/copy"
    done

    # A tree of 10,000 files of 1 to 20 KB in 100 folders.
    local tree="$scratch/tree"
    make_tree "$tree" 100 100 19457 1024
    mkdir -p "$scratch/enctree" "$scratch/backtree" "$scratch/enctree1" "$scratch/backtree1"
    prepare_copy_tree() { fresh "$scratch/copytree"; }
    copy_tree() { cp -r "$tree" "$scratch/copytree"; }
    label_copy_tree="cp -r, 10,000 files"
    prepare_copy_tree_synced() { fresh "$scratch/copytree"; }
    copy_tree_synced() { cp -r "$tree" "$scratch/copytree" && sync -f "$scratch/copytree"; }
    label_copy_tree_synced="cp -r, then sync -f"
    prepare_encrypt_tree() { fresh "$scratch/enctree/tree"; }
    encrypt_tree() { kelmora encrypt -o "$scratch/enctree" "$tree"; }
    label_encrypt_tree="encrypt folder"
    prepare_decrypt_tree() { fresh "$scratch/backtree/tree"; }
    decrypt_tree() { kelmora decrypt -o "$scratch/backtree" "$scratch/enctree/tree"; }
    label_decrypt_tree="decrypt folder"
    prepare_encrypt_tree_one() { fresh "$scratch/enctree1/tree"; }
    encrypt_tree_one() { kelmora encrypt --jobs 1 -o "$scratch/enctree1" "$tree"; }
    label_encrypt_tree_one="encrypt folder, --jobs 1"
    prepare_decrypt_tree_one() { fresh "$scratch/backtree1/tree"; }
    decrypt_tree_one() { kelmora decrypt --jobs 1 -o "$scratch/backtree1" "$scratch/enctree/tree"; }
    label_decrypt_tree_one="decrypt folder, --jobs 1"
    rounds "copy_tree copy_tree_synced" encrypt_tree decrypt_tree encrypt_tree_one decrypt_tree_one
    diff -r "$tree" "$scratch/backtree/tree" >/dev/null || { echo "decrypted tree differs" >&2; exit 1; }
    fresh "$scratch/copytree" "$scratch/backtree" "$scratch/enctree1" "$scratch/backtree1"

    # A key of 1,200,000 characters against the short key: a 1-byte file, whole process, and
    # the tree.
    head -c 1 "$src" >"$scratch/one.bin"
    prepare_one_short() { fresh "$scratch/one.enc"; }
    one_short() { kelmora encrypt -o "$scratch/one.enc" "$scratch/one.bin"; }
    label_one_short="1-byte file, short key"
    prepare_one_long() { fresh "$scratch/one.enc"; }
    one_long() {
        "$cli" encrypt --key-file "$keys/long.key" --quiet -o "$scratch/one.enc" "$scratch/one.bin"
    }
    label_one_long="1-byte file, 1,200,000-char key"
    rounds one_short one_long
    prepare_encrypt_tree_long() { fresh "$scratch/enctree/tree"; }
    encrypt_tree_long() {
        "$cli" encrypt --key-file "$keys/long.key" --quiet -o "$scratch/enctree" "$tree"
    }
    label_encrypt_tree_long="encrypt folder, 1,200,000-char key"
    prepare_encrypt_tree_short() { fresh "$scratch/enctree/tree"; }
    encrypt_tree_short() { encrypt_tree; }
    label_encrypt_tree_short="encrypt folder, short key"
    rounds encrypt_tree_short encrypt_tree_long
    fresh "$scratch/enctree" "$scratch/one.bin" "$scratch/one.enc" "$tree"

    # 5,000 files of 0 to 100 bytes: the workers against one file after the other. The 50
    # empty files are passed over and named, so both runs end with the status of a run done
    # with omissions.
    local tiny="$scratch/tiny"
    make_tree "$tiny" 50 100 101 0
    mkdir -p "$scratch/enctiny" "$scratch/enctiny1"
    omitted_only() { "$@" || (($? == 4)); }
    prepare_encrypt_tiny_one() { fresh "$scratch/enctiny1/tiny"; }
    encrypt_tiny_one() { omitted_only kelmora encrypt --jobs 1 -o "$scratch/enctiny1" "$tiny"; }
    label_encrypt_tiny_one="5,000 files of 0-100 B, --jobs 1"
    prepare_encrypt_tiny() { fresh "$scratch/enctiny/tiny"; }
    encrypt_tiny() { omitted_only kelmora encrypt -o "$scratch/enctiny" "$tiny"; }
    label_encrypt_tiny="5,000 files of 0-100 B"
    rounds encrypt_tiny_one encrypt_tiny
    fresh "$tiny" "$scratch/enctiny" "$scratch/enctiny1"

    beside_unwritten "$scratch"
    memory "$scratch" "$src"
    wiping "$scratch" "$src"
    fresh "$src"
}

# make_tree DIR FOLDERS FILES SPREAD LEAST: FOLDERS folders of FILES files of LEAST to
# LEAST + SPREAD - 1 bytes, cut from the source, in one process.
make_tree() {
    python3 - "$@" "$scratch/source.bin" <<'PY'
import os, sys
top, folders, files, spread, least, source = sys.argv[1:]
folders, files, spread, least = int(folders), int(files), int(spread), int(least)
with open(source, "rb") as f:
    data = f.read(spread + least)
for d in range(1, folders + 1):
    os.makedirs(f"{top}/d{d}", exist_ok=True)
    for n in range(1, files + 1):
        with open(f"{top}/d{d}/f{n}.dat", "wb") as out:
            out.write(data[: (d * 131 + n * 977) % spread + least])
PY
    sync
}

# A 100-file folder run with 1 GiB of another program's data left unwritten on the same
# file system, against the same run without it: the run should wait for its own data only.
beside_unwritten() {
    local at=$1
    make_tree "$at/hundred" 1 100 19457 1024
    mkdir -p "$at/enchundred"
    prepare_hundred_clean() { fresh "$at/enchundred/hundred" "$at/unwritten"; }
    hundred_clean() { kelmora encrypt -o "$at/enchundred" "$at/hundred"; }
    label_hundred_clean="100-file folder"
    prepare_hundred_beside() {
        fresh "$at/enchundred/hundred" "$at/unwritten"
        dd if=/dev/zero of="$at/unwritten" bs=1M count=1024 status=none
    }
    hundred_beside() { hundred_clean; }
    label_hundred_beside="100-file folder, 1 GiB unwritten"
    rounds hundred_clean hundred_beside
    fresh "$at/hundred" "$at/enchundred" "$at/unwritten"
}

# Peak memory (the largest resident size) of encryption whatever the file's size: the
# source and a sparse file of BIG_MIB, each in RUNS runs.
memory() {
    local at=$1 src=$2
    peak_kib() {
        rm -f "$at/enc"
        /usr/bin/time -f '%M' -o "$at/peak" "$cli" encrypt --key-file "$keys/short.key" \
            --quiet --form "$2" -o "$at/enc" "$1" || { echo "failed: encrypt $1" >&2; exit 1; }
        rm -f "$at/enc"
        cat "$at/peak"
    }
    # memory_rows FILE MIB FORM...
    memory_rows() {
        local file=$1 mib=$2 form lo mid
        shift 2
        for form in "$@"; do
            local -a v=()
            for ((r = 0; r < runs; r++)); do v[r]=$(peak_kib "$file" "$form"); done
            read -r lo mid <<<"$(min_median "${v[@]}")"
            printf_row "encrypt $form, $mib MiB" "$(awk -v k="$lo" 'BEGIN { printf "%.1f", k / 1024 }')" \
                "$(awk -v k="$mid" 'BEGIN { printf "%.1f", k / 1024 }')" "" "" "peak MiB, min and median"
        done
    }
    memory_rows "$src" "$size_mib" binary digits
    # The digit form writes four bytes for every byte: that row only where they fit with room.
    local free_mib
    free_mib=$(df -m --output=avail "$at" | tail -n 1)
    if ((big_mib > 0 && free_mib > 2 * big_mib)); then
        truncate -s "${big_mib}M" "$at/big.bin"
        if ((free_mib > 8 * big_mib)); then
            memory_rows "$at/big.bin" "$big_mib" binary digits
        else
            memory_rows "$at/big.bin" "$big_mib" binary
        fi
        rm -f "$at/big.bin"
    elif ((big_mib > 0)); then
        echo "(no $big_mib MiB row: $free_mib MiB free)"
    fi

    # Peak memory of a pipe's run, which cannot know the length it is given: encryption from
    # standard input to standard output, and decryption of that stream, of MIB zero bytes.
    peak_stream_kib() {
        local form=$1 mib=$2 direction=$3
        if [[ $direction == encrypt ]]; then
            head -c "${mib}M" /dev/zero |
                /usr/bin/time -f '%M' -o "$at/peak" "$cli" encrypt --key-file \
                    "$keys/short.key" --quiet --form "$form" - -o - >/dev/null
        else
            head -c "${mib}M" /dev/zero |
                "$cli" encrypt --key-file "$keys/short.key" --quiet --form "$form" - -o - |
                /usr/bin/time -f '%M' -o "$at/peak" "$cli" decrypt --key-file \
                    "$keys/short.key" --quiet - -o - >/dev/null
        fi || { echo "failed: $direction a $form stream" >&2; exit 1; }
        cat "$at/peak"
    }
    # stream_rows MIB FORM...
    stream_rows() {
        local mib=$1 form direction lo mid
        shift
        for form in "$@"; do
            for direction in encrypt decrypt; do
                local -a v=()
                for ((r = 0; r < runs; r++)); do v[r]=$(peak_stream_kib "$form" "$mib" "$direction"); done
                read -r lo mid <<<"$(min_median "${v[@]}")"
                printf_row "$direction $form stream, $mib MiB" \
                    "$(awk -v k="$lo" 'BEGIN { printf "%.1f", k / 1024 }')" \
                    "$(awk -v k="$mid" 'BEGIN { printf "%.1f", k / 1024 }')" "" "" "peak MiB, min and median"
            done
        done
    }
    stream_rows 16 binary digits
    stream_rows "$size_mib" binary digits
}

# Wiping: two synced passes over the file, with and without the read-back of --verify, and
# over 2,000 small files. The wipe deletes what it overwrote, so its yardsticks do too.
wiping() {
    local at=$1 src=$2
    victim="$at/victim"
    prepare_zero_passes() { cp "$src" "$victim" && sync; }
    zero_passes() {
        dd if=/dev/zero of="$victim" bs=1M count="$size_mib" conv=notrunc,fdatasync status=none
        dd if=/dev/zero of="$victim" bs=1M count="$size_mib" conv=notrunc,fdatasync status=none
        rm -f "$victim"
    }
    label_zero_passes="2 x dd conv=fdatasync, rm"
    prepare_wipe_file() { cp "$src" "$victim" && sync; }
    wipe_file() { "$cli" wipe --passes 2 --yes --quiet "$victim"; }
    label_wipe_file="wipe, 2 passes"
    # The read-back from the medium after the last pass: its cost against the plain wipe.
    prepare_wipe_verify() { cp "$src" "$victim" && sync; }
    wipe_verify() { "$cli" wipe --passes 2 --verify --yes --quiet "$victim"; }
    label_wipe_verify="wipe --verify, 2 passes"
    rounds zero_passes wipe_file wipe_verify

    small="$at/small"
    make_small() {
        rm -rf "$small"
        mkdir -p "$small"
        python3 - "$small" "$src" <<'PY'
import sys
small, source = sys.argv[1:]
with open(source, "rb") as f:
    data = f.read(8100)
for n in range(1, 2001):
    with open(f"{small}/f{n}", "wb") as out:
        out.write(data[: n * 7 % 8000 + 100])
PY
        sync
    }
    prepare_shred_small() { make_small; }
    shred_small() { shred -n 1 -z --remove=unlink "$small"/*; }
    label_shred_small="shred -n 1 -z, 2,000 files"
    prepare_wipe_small() { make_small; }
    wipe_small() { "$cli" wipe --passes 2 --yes --quiet "$small"; }
    label_wipe_small="wipe folder, 2 passes"
    rounds shred_small wipe_small
    rm -rf "$small"
}

keys=$(mktemp -d)
mounts=()
cleanup() {
    local m
    for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || true; done
    rm -rf "$keys" "$disk_scratch" "${extra[@]}"
}
extra=()
trap cleanup EXIT
key="Ключ для замера скорости 2026"
printf '%s' "$key" >"$keys/short.key"
# A key of 1,200,000 Cyrillic letters (UTF-8), 84 key blocks.
head -c 1200000 /dev/urandom | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d' |
    LC_ALL=C awk '{ c = 1072 + $1 % 32; printf "%c%c", 192 + int(c / 64), 128 + c % 64 }' \
        >"$keys/long.key"
age-keygen -o "$keys/age.identity" 2>/dev/null
age_recipient=$(age-keygen -y "$keys/age.identity")
mkdir -m 700 "$keys/gnupg"

disk_scratch=${2:-$build/scratch}
rm -rf "$disk_scratch" && mkdir -p "$disk_scratch"
disk_scratch=$(cd "$disk_scratch" && pwd)
started=$EPOCHSECONDS
suite "$disk_scratch"
fresh "$disk_scratch"/*

# The same rows on a tmpfs: the page cache alone, no medium behind it.
tmpfs_dir=${TMPFS_DIR:-}
if [[ -z $tmpfs_dir && $(id -u) == 0 ]]; then
    tmpfs_dir="$PWD/$build/tmpfs"
    mkdir -p "$tmpfs_dir"
    mount -t tmpfs -o size=$((7 * size_mib + 1024))M tmpfs "$tmpfs_dir"
    mounts+=("$tmpfs_dir")
    extra+=("$tmpfs_dir")
fi
if [[ -n $tmpfs_dir ]]; then
    mkdir -p "$tmpfs_dir"
    BIG_MIB_DISK=$big_mib
    big_mib=0  # the 4 GiB rows measure memory, not the medium: once, on the disk
    suite "$tmpfs_dir"
    big_mib=$BIG_MIB_DISK
else
    echo "(no tmpfs rows: give TMPFS_DIR, or run as root)"
fi

# The folder run beside other programs' unwritten data once more, on an ext4 image mounted
# through a loop device.
if [[ $(id -u) == 0 ]] && command -v mkfs.ext4 >/dev/null; then
    image="$disk_scratch/ext4.img"
    loop="$PWD/$build/loop"
    truncate -s 4G "$image"
    mkfs.ext4 -q -F "$image"
    mkdir -p "$loop"
    mount -o loop "$image" "$loop"
    mounts=("$loop" "${mounts[@]}")
    extra+=("$loop")
    dd if=/dev/urandom of="$loop/source.bin" bs=1M count=1 status=none
    scratch=$loop
    echo
    echo "ext4 on a loop device ($(df "$loop" | awk 'NR == 2 { print $1 }')), load $(cut -d' ' -f1 /proc/loadavg)"
    printf_row "command" "min s" "med s" "min x" "med x" "against"
    beside_unwritten "$loop"
fi
echo
echo "($(((EPOCHSECONDS - started) / 60)) min $(((EPOCHSECONDS - started) % 60)) s)"
