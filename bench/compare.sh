#!/usr/bin/env bash
# Whole-command timings of kelmora-cli against the standard tools, side by side in one run
# on the same files and disk. Each row is timed in RUNS rounds (default 5), each round its
# yardsticks and then the commands in turn, so that all see the machine as it is at that
# moment; the row gives the command's minimum and median seconds and the minimum and median
# of its ratios round by round. Builds in Release first, and installs the tools it compares
# with (age, openssl, gpg, GNU time) from Debian when they are missing.
#   bench/compare.sh [SIZE_MIB] [SCRATCH_DIR]    defaults: 1024 MiB, build-bench/scratch
#   RUNS=9 bench/compare.sh                      more rounds on a noisy machine
#   BUILD=build-mine bench/compare.sh            another build folder than build-bench
#   BIG_MIB=0 bench/compare.sh                   no memory row for a 4096 MiB file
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
scratch=${2:-$build/scratch}
rm -rf "$scratch" && mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
trap 'rm -rf "$scratch"' EXIT
key="Ключ для замера скорости 2026"
printf '%s' "$key" >"$scratch/short.key"
# A key of 1,200,000 Cyrillic letters (UTF-8), 84 key blocks.
head -c 1200000 /dev/urandom | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d' |
    LC_ALL=C awk '{ c = 1072 + $1 % 32; printf "%c%c", 192 + int(c / 64), 128 + c % 64 }' \
        >"$scratch/long.key"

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

kelmora() { "$cli" "$@" --key-file "$scratch/short.key" --quiet; }

src="$scratch/source.bin"
dd if=/dev/urandom of="$src" bs=1M count="$size_mib" status=none

echo "Kelmora against the standard tools, $size_mib MiB, $(uname -sm), $(nproc) cores,"
echo "$(awk -F: '/model name/ { print $2; exit }' /proc/cpuinfo | sed 's/^ *//'), $runs rounds,"
echo "$(df -T "$scratch" | awk 'NR == 2 { print $2 }') on $(df "$scratch" | awk 'NR == 2 { print $1 }'), files in the page cache"
printf_row "command" "min s" "med s" "min x" "med x" "against"

# Each timed run starts with nothing of the last run left to write back.
fresh() { rm -rf "$@" && sync; }

# cp copies inside the kernel and leaves its copy in the page cache; the Kelmora commands
# bring their output to the medium before they finish, so the second yardstick does too.
# The other tools are run as a user runs them, their output left in the page cache.
prepare_copy() { fresh "$scratch/copy"; }
copy() { cp "$src" "$scratch/copy"; }
label_copy="cp"
prepare_copy_synced() { fresh "$scratch/copy"; }
copy_synced() { cp "$src" "$scratch/copy" && sync "$scratch/copy"; }
label_copy_synced="cp, then sync of the copy"
age-keygen -o "$scratch/age.identity" 2>/dev/null
age_recipient=$(age-keygen -y "$scratch/age.identity")
prepare_age_encrypt() { fresh "$scratch/copy"; }
age_encrypt() { age -r "$age_recipient" -o "$scratch/copy" "$src"; }
label_age_encrypt="age (ChaCha20-Poly1305)"
prepare_openssl_encrypt() { fresh "$scratch/copy"; }
openssl_encrypt() {
    openssl enc -aes-256-ctr -K "$(printf '%064d' 7)" -iv "$(printf '%032d' 3)" -in "$src" \
        -out "$scratch/copy"
}
label_openssl_encrypt="openssl enc -aes-256-ctr"
mkdir -m 700 "$scratch/gnupg"
prepare_gpg_encrypt() { fresh "$scratch/copy"; }
gpg_encrypt() {
    gpg --homedir "$scratch/gnupg" --batch --pinentry-mode loopback --passphrase "$key" \
        --symmetric -o "$scratch/copy" "$src"
}
label_gpg_encrypt="gpg --symmetric"

for form in binary text digits; do
    eval "prepare_encrypt_$form() { fresh \"\$scratch/enc\"; }"
    eval "encrypt_$form() { kelmora encrypt --form $form -o \"\$scratch/enc\" \"\$src\"; }"
    eval "label_encrypt_$form='encrypt $form'"
    eval "prepare_decrypt_$form() { fresh \"\$scratch/back\"; }"
    eval "decrypt_$form() { kelmora decrypt --form $form -o \"\$scratch/back\" \"\$scratch/enc\"; }"
    eval "label_decrypt_$form='decrypt $form'"
    # The last encryption leaves its file for the decryptions.
    if [[ $form == binary ]]; then
        rounds "copy copy_synced age_encrypt openssl_encrypt gpg_encrypt" encrypt_binary \
            decrypt_binary
    else
        rounds "copy copy_synced" "encrypt_$form" "decrypt_$form"
    fi
    cmp -s "$src" "$scratch/back" || { echo "decrypted $form differs from the source" >&2; exit 1; }
    rm -f "$scratch/enc" "$scratch/back" "$scratch/copy"
done

# A tree of 10,000 files of 1 to 20 KB in 100 folders.
tree="$scratch/tree"
for d in $(seq 1 100); do
    mkdir -p "$tree/d$d"
    for f in $(seq 1 100); do head -c $(((d * 131 + f * 977) % 19457 + 1024)) "$src" >"$tree/d$d/f$f.dat"; done
done
mkdir -p "$scratch/enctree" "$scratch/backtree"
prepare_copy_tree() { fresh "$scratch/copytree"; }
copy_tree() { cp -r "$tree" "$scratch/copytree"; }
label_copy_tree="cp -r, 10,000 files"
prepare_copy_tree_synced() { fresh "$scratch/copytree"; }
copy_tree_synced() { cp -r "$tree" "$scratch/copytree" && sync -f "$scratch/copytree"; }
label_copy_tree_synced="cp -r, then sync"
prepare_encrypt_tree() { fresh "$scratch/enctree/tree"; }
encrypt_tree() { kelmora encrypt -o "$scratch/enctree" "$tree"; }
label_encrypt_tree="encrypt folder"
prepare_decrypt_tree() { fresh "$scratch/backtree/tree"; }
decrypt_tree() { kelmora decrypt -o "$scratch/backtree" "$scratch/enctree/tree"; }
label_decrypt_tree="decrypt folder"
prepare_encrypt_tree_one() { rm -rf "$scratch/enctree1/tree" && mkdir -p "$scratch/enctree1" && sync; }
encrypt_tree_one() { kelmora encrypt --jobs 1 -o "$scratch/enctree1" "$tree"; }
label_encrypt_tree_one="encrypt folder, --jobs 1"
prepare_decrypt_tree_one() { rm -rf "$scratch/backtree1/tree" && mkdir -p "$scratch/backtree1" && sync; }
decrypt_tree_one() { kelmora decrypt --jobs 1 -o "$scratch/backtree1" "$scratch/enctree/tree"; }
label_decrypt_tree_one="decrypt folder, --jobs 1"
rounds "copy_tree copy_tree_synced" encrypt_tree decrypt_tree encrypt_tree_one decrypt_tree_one
diff -r "$tree" "$scratch/backtree/tree" >/dev/null || { echo "decrypted tree differs" >&2; exit 1; }
rm -rf "$scratch/copytree" "$scratch/backtree" "$scratch/enctree1" "$scratch/backtree1"

# A key of 1,200,000 characters against the short key: a 1-byte file, whole process, and
# the tree.
head -c 1 "$src" >"$scratch/one.bin"
prepare_one_short() { rm -f "$scratch/one.enc"; }
one_short() { kelmora encrypt -o "$scratch/one.enc" "$scratch/one.bin"; }
label_one_short="1-byte file, short key"
prepare_one_long() { rm -f "$scratch/one.enc"; }
one_long() {
    "$cli" encrypt --key-file "$scratch/long.key" --quiet -o "$scratch/one.enc" "$scratch/one.bin"
}
label_one_long="1-byte file, 1,200,000-char key"
rounds one_short one_long
prepare_encrypt_tree_long() { fresh "$scratch/enctree/tree"; }
encrypt_tree_long() {
    "$cli" encrypt --key-file "$scratch/long.key" --quiet -o "$scratch/enctree" "$tree"
}
label_encrypt_tree_long="encrypt folder, 1,200,000-char key"
label_encrypt_tree="encrypt folder, short key"
rounds encrypt_tree encrypt_tree_long
rm -rf "$scratch/enctree" "$scratch/one.bin" "$scratch/one.enc"

# Peak memory (the largest resident size) of encryption whatever the file's size: the
# source and a sparse file of BIG_MIB, each in RUNS runs.
peak_kib() {
    rm -f "$scratch/enc"
    /usr/bin/time -f '%M' -o "$scratch/peak" "$cli" encrypt --key-file "$scratch/short.key" \
        --quiet --form "$2" -o "$scratch/enc" "$1" || { echo "failed: encrypt $1" >&2; exit 1; }
    rm -f "$scratch/enc"
    cat "$scratch/peak"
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
free_mib=$(df -m --output=avail "$scratch" | tail -n 1)
if ((big_mib > 0 && free_mib > 2 * big_mib)); then
    truncate -s "${big_mib}M" "$scratch/big.bin"
    if ((free_mib > 8 * big_mib)); then
        memory_rows "$scratch/big.bin" "$big_mib" binary digits
    else
        memory_rows "$scratch/big.bin" "$big_mib" binary
    fi
    rm -f "$scratch/big.bin"
elif ((big_mib > 0)); then
    echo "(no $big_mib MiB row: $free_mib MiB free)"
fi

# Peak memory of a pipe's run, which cannot know the length it is given: encryption from
# standard input to standard output, and decryption of that stream, of MIB zero bytes.
peak_stream_kib() {
    local form=$1 mib=$2 direction=$3
    if [[ $direction == encrypt ]]; then
        head -c "${mib}M" /dev/zero |
            /usr/bin/time -f '%M' -o "$scratch/peak" "$cli" encrypt --key-file \
                "$scratch/short.key" --quiet --form "$form" - -o - >/dev/null
    else
        head -c "${mib}M" /dev/zero |
            "$cli" encrypt --key-file "$scratch/short.key" --quiet --form "$form" - -o - |
            /usr/bin/time -f '%M' -o "$scratch/peak" "$cli" decrypt --key-file \
                "$scratch/short.key" --quiet - -o - >/dev/null
    fi || { echo "failed: $direction a $form stream" >&2; exit 1; }
    cat "$scratch/peak"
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

# Wiping: two synced passes over the file, and over 2,000 small files.
victim="$scratch/victim"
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
rounds zero_passes wipe_file

small="$scratch/small"
make_small() {
    rm -rf "$small"
    mkdir -p "$small"
    for f in $(seq 1 2000); do head -c $((f * 7 % 8000 + 100)) "$src" >"$small/f$f"; done
    sync
}
prepare_shred_small() { make_small; }
shred_small() { shred -n 1 -z --remove=unlink "$small"/*; }
label_shred_small="shred -n 1 -z, 2,000 files"
prepare_wipe_small() { make_small; }
wipe_small() { "$cli" wipe --passes 2 --yes --quiet "$small"; }
label_wipe_small="wipe folder, 2 passes"
rounds shred_small wipe_small
