#!/usr/bin/env bash
# The window program's encryption of one file, as a user does it, on Linux and under Wine, on
# the same display (Xvfb) and the same tmpfs, in alternating pairs: kelmora (Release, Qt's xcb
# platform) against the Windows build's kelmora.exe from its portable folder (the
# windows-desktop preset, Release) under Wine. kelmora-cli and kelmora-cli.exe encrypt the
# same file in the same rounds, for comparison, and a 1-byte file, whose time taken from
# theirs leaves the body's.
#
# Each run starts the program afresh, focuses its window, types the key into the key box
# (where the focus is at start), goes back three stops with Shift+Tab to "шифровать" and
# presses Space; in the open dialog it types the source's path and Enter, in the save dialog
# the output's path. What is timed: from the Enter that accepts the save dialog (a key press
# synthesised through XTest, by the same process that then watches) to the first look at
# which the output has its final size and the window shows "Всё! Готово" (the label's green
# in its place inside the client area, found from the window's aqua background, so Wine's
# own frame needs no guessing). The looks come about every half millisecond. Two more rows
# time the same run to the output's final size alone (the difference is the sync, the
# permissions and the window being told) and to the output's creation (the dialog closing
# and the work beginning). Every output is compared with kelmora-cli's
# encryption of the same file with the same key and strength (the same bytes: the
# encryption is deterministic), and that one decrypts to the source. The other way a user
# gives the window a file, a drop from the file manager (output in "Ш Файлы" beside it), is
# the same command after its dialogs, and xdotool cannot drag one.
#
#   bench/window-wine.sh [SIZE_MIB]        default: 256 MiB
#   RUNS=9 bench/window-wine.sh            rounds (default 5), the order in a pair alternating
#   CORES=4-7 bench/window-wine.sh         both programs (and Wine's server) on these cores;
#                                          Wine is told them through WINE_CPU_TOPOLOGY, as
#                                          it does not keep taskset's choice otherwise
#   BUILD=build-mine bench/window-wine.sh  the Linux build folder (default build-release)
#   TMPFS_DIR=/some/tmpfs bench/window-wine.sh   the files there (default /dev/shm)
# The display, the watcher and xdotool run where the script runs: start it with taskset on
# other cores than CORES to keep them apart.
set -euo pipefail
cd "$(dirname "$0")/.."

size_mib=${1:-256}
runs=${RUNS:-5}
build=${BUILD:-build-release}
cores=${CORES:-}
tmpfs_dir=${TMPFS_DIR:-/dev/shm}

for tool in Xvfb xdotool wine wineserver winepath python3 cmake; do
    command -v "$tool" >/dev/null || {
        echo "window-wine: $tool is missing (apt-get install xvfb xdotool wine python3 cmake)" >&2
        exit 2
    }
done
if [[ $(stat -f -c %T "$tmpfs_dir") != tmpfs ]]; then
    echo "window-wine: $tmpfs_dir is not a tmpfs; give TMPFS_DIR" >&2
    exit 2
fi

echo "-- the Linux build ($build, Release) and the Windows package (windows-desktop)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELMORA_BUILD_TESTS=OFF \
    -DKELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target kelmora kelmora-cli >/dev/null
linux_window="$PWD/$build/app/kelmora"
linux_cli="$PWD/$build/cli/kelmora-cli"
KELMORA_WINDOWS_QT=$(scripts/windows-qt.sh | tail -n 1)
export KELMORA_WINDOWS_QT
cmake --preset windows-desktop >/dev/null
cmake --build --preset windows-desktop --target windows-package >/dev/null
portable="$PWD/build-windows-desktop/package/Kelmora"

# Both programs on the given cores: Linux through taskset, Wine through taskset and
# WINE_CPU_TOPOLOGY ("count:cpu,cpu,...").
pin=()
wine_topology=()
if [[ -n $cores ]]; then
    pin=(taskset -c "$cores")
    cpu_list=$(python3 - "$cores" <<'PY'
import sys
cpus = []
for part in sys.argv[1].split(","):
    lo, _, hi = part.partition("-")
    cpus += range(int(lo), int(hi or lo) + 1)
print(f"{len(cpus)}:{','.join(map(str, cpus))}")
PY
)
    wine_topology=("WINE_CPU_TOPOLOGY=$cpu_list")
fi

echo "-- a display (Xvfb) and a Wine prefix"
# shellcheck source=scripts/wine-desktop.sh disable=SC1091
source scripts/wine-desktop.sh
wine_desktop "$PWD/build-windows-desktop/wine-bench"
# The server of the prefix again, on the programs' cores: it does part of Wine's work, and
# its processor time is counted with the program's.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
(exec "${pin[@]}" wineserver -f -p) &
wine_server=$!

scratch=$(mktemp -d "$tmpfs_dir/kelmora-window-bench.XXXXXX")
app_pid=
cleanup() {
    if [[ -n $app_pid ]]; then kill "$app_pid" 2>/dev/null || true; fi
    rm -rf "$scratch"
    wine_desktop_stop
}
trap cleanup EXIT
mkdir -p "$scratch/home" "$scratch/linux" "$scratch/wine"

# The watcher: XTest and the window's pixels through Xlib, from Python's ctypes.
#   origin WINDOW                 the client area's place inside WINDOW, once it is drawn
#   time WINDOW X Y FILE SIZE     presses Enter, then prints the seconds to FILE's creation,
#                                 to its SIZE and to "Всё! Готово" in the client area at X,Y
cat >"$scratch/watch.py" <<'PY'
import ctypes, os, sys, time

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]

ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XSetErrorHandler.argtypes = [ERROR_HANDLER]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = x11.XOpenDisplay(None)
# A window that goes away under a look is a failed look, not the end of the watcher.
ignore = ERROR_HANDLER(lambda d, e: 0)
x11.XSetErrorHandler(ignore)
ALL_PLANES, Z_PIXMAP = 0xFFFFFFFF, 2

def pixels(window, x, y, w, h):
    """The rectangle's pixels as 0xRRGGBB numbers, row by row, or None."""
    image = x11.XGetImage(display, window, x, y, w, h, ALL_PLANES, Z_PIXMAP)
    if not image:
        return None
    i = image.contents
    if i.bits_per_pixel != 32:
        sys.exit(f"window-wine: a display of {i.bits_per_pixel} bits per pixel")
    raw = ctypes.string_at(i.data, i.bytes_per_line * i.height)
    stride = i.bytes_per_line
    x11.XDestroyImage(image)
    return [[int.from_bytes(raw[r * stride + 4 * c:r * stride + 4 * c + 3], "little")
             for c in range(w)] for r in range(h)]

AQUA, GREEN = 0x00FFFF, 0x008000

def origin(window, width, height):
    # The client area is the aqua background: its first pixel, row by row.
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        rows = pixels(window, 0, 0, width, height)
        for y, row in enumerate(rows or []):
            if AQUA in row:
                return row.index(AQUA), y
        time.sleep(0.05)
    sys.exit("window-wine: the window shows no aqua background")

# "Всё! Готово" at 192,20 (135 x 29) of the client area: its letters in green.
DONE = (184, 16, 151, 37)

def done_shown(window, x, y):
    rows = pixels(window, x + DONE[0], y + DONE[1], DONE[2], DONE[3])
    return rows is not None and sum(row.count(GREEN) for row in rows) >= 40

def timed(window, x, y, path, size):
    enter = x11.XKeysymToKeycode(display, 0xFF0D)
    x11.XSync(display, 0)
    start = time.monotonic()
    xtst.XTestFakeKeyEvent(display, enter, 1, 0)
    xtst.XTestFakeKeyEvent(display, enter, 0, 0)
    x11.XSync(display, 0)
    created = sized = None
    while time.monotonic() - start < 600:
        now = time.monotonic()
        if sized is None:
            try:
                length = os.stat(path).st_size
                created = created or now
                if length == size:
                    sized = now
            except FileNotFoundError:
                pass
        if sized is not None and done_shown(window, x, y):
            return created - start, sized - start, now - start
        time.sleep(0.0005)
    sys.exit("window-wine: no \"Всё! Готово\" within 600 s")

command, window = sys.argv[1], int(sys.argv[2], 0)
if command == "origin":
    print(*origin(window, int(sys.argv[3]), int(sys.argv[4])))
else:
    x, y, path, size = int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], int(sys.argv[6])
    print("%.4f %.4f %.4f" % timed(window, x, y, path, size))
PY

# The visible window of that exact title, once it is up.
window_named() {
    local id
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        if [[ -n $id ]]; then
            echo "$id"
            return
        fi
        sleep 0.05
    done
    echo "window-wine: no window \"$1\"" >&2
    exit 1
}
gone() {
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    return 1
}
# Types TEXT into the window WINDOW, which gets the focus first.
type_into() {
    xdotool windowfocus --sync "$1"
    xdotool type --delay 10 "$2"
}

key=bench-key-2026  # Latin: xdotool types no Cyrillic into Wine's windows
printf '%s' "$key" >"$scratch/key"
src="$scratch/source.bin"
dd if=/dev/urandom of="$src" bs=1M count="$size_mib" status=none
reference="$scratch/reference.zor5"
"$linux_cli" encrypt --key-file "$scratch/key" --quiet -o "$reference" "$src"
"$linux_cli" decrypt --key-file "$scratch/key" --quiet -o "$scratch/back.bin" "$reference"
cmp -s "$src" "$scratch/back.bin" || { echo "window-wine: the reference does not decrypt to the source" >&2; exit 1; }
rm -f "$scratch/back.bin"
final_size=$(stat -c %s "$reference")
# A 1-byte file: kelmora-cli's start, key and end without the body.
one="$scratch/one.bin"
head -c 1 "$src" >"$one"
one_reference="$scratch/one.zor5"
"$linux_cli" encrypt --key-file "$scratch/key" --quiet -o "$one_reference" "$one"
title='Шифрование файлов 011'

# The processor time of the processes given, all their threads, in clock ticks.
cpu_ticks() {
    local pid sum=0 stat
    local -a fields
    for pid in "$@"; do
        stat=$(cat "/proc/$pid/stat")
        stat=${stat##*) }  # the fields after the name, which may hold blanks
        read -r -a fields <<<"$stat"
        sum=$((sum + fields[11] + fields[12]))  # utime and stime, fields 14 and 15
    done
    echo "$sum"
}

# window_run SIDE: one run of the window program; prints the seconds to the output's
# creation, to its final size and to "Всё! Готово", and the processor seconds of the
# program (under Wine, with Wine's server) from the Enter to the end of the watch.
window_run() {
    local side=$1 source_path out_stem out_file
    out_file="$scratch/$side/encrypted.zor5"
    rm -f "$out_file" && sync
    if [[ $side == linux ]]; then
        source_path=$src
        out_stem="$scratch/$side/encrypted"
        (cd "$scratch" && exec env HOME="$scratch/home" QT_QPA_PLATFORM=xcb "${pin[@]}" \
            "$linux_window") >/dev/null 2>&1 &
    else
        source_path=$(winepath -w "$src")
        out_stem=$(winepath -w "$scratch/$side")'\encrypted'
        (cd "$scratch" && exec env "${wine_topology[@]}" "${pin[@]}" wine "$portable/kelmora.exe") \
            >/dev/null 2>&1 &
    fi
    app_pid=$!
    local main origin open save
    main=$(window_named "$title")
    read -r -a origin <<<"$(python3 "$scratch/watch.py" origin "$main" \
        "$(xwininfo -id "$main" | awk '/Width:/ { print $2 }')" \
        "$(xwininfo -id "$main" | awk '/Height:/ { print $2 }')")"
    if [[ $side == wine && -z ${affinity_shown:-} ]]; then
        affinity_shown=1
        echo "kelmora.exe's threads may run on: $(for t in /proc/"$app_pid"/task/*; do
            printf '%s (%s)\n' "$(awk '/Cpus_allowed_list/ { print $2 }' "$t/status")" "$(cat "$t/comm")"
        done | sort | uniq -c | sed 's/^ *//' | paste -sd';' | sed 's/;/; /g')" >&2
    fi
    # The key box has the focus at start; "шифровать" is three stops back.
    type_into "$main" "$key"
    xdotool key shift+Tab shift+Tab shift+Tab space
    open=$(window_named 'Открыть')
    type_into "$open" "$source_path"
    sleep 0.3
    xdotool key Return
    # Enter may first close the completer's list of the typed name.
    gone 'Открыть' || { xdotool key Return; gone 'Открыть'; } || {
        echo "window-wine: the $side open dialog stays after Enter" >&2
        exit 1
    }
    save=$(window_named 'Сохранить как')
    xdotool windowfocus --sync "$save"
    xdotool key ctrl+a
    type_into "$save" "$out_stem"
    sleep 0.5  # every typed letter taken
    local -a counted=("$app_pid")
    [[ $side == wine ]] && counted+=("$wine_server")
    local ticks seconds
    ticks=$(cpu_ticks "${counted[@]}")
    seconds=$(python3 "$scratch/watch.py" time "$main" "${origin[0]}" "${origin[1]}" "$out_file" \
        "$final_size")
    echo "$seconds $(awk -v a="$ticks" -v b="$(cpu_ticks "${counted[@]}")" -v hz="$(getconf CLK_TCK)" \
        'BEGIN { printf "%.3f", (b - a) / hz }')"
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    gone "$title" || { echo "window-wine: the $side window stays after its end" >&2; exit 1; }
    cmp -s "$out_file" "$reference" || {
        echo "window-wine: the $side window's output differs from kelmora-cli's" >&2
        exit 1
    }
}

# cli_run SIDE FILE REFERENCE: the seconds of kelmora-cli's encryption of FILE, whole
# process; its output must be REFERENCE's bytes.
cli_run() {
    local side=$1 file=$2 expected=$3 out_file t0 t1
    out_file="$scratch/$side/encrypted.zor5"
    rm -f "$out_file" && sync
    if [[ $side == linux ]]; then
        t0=$EPOCHREALTIME
        "${pin[@]}" "$linux_cli" encrypt --key-file "$scratch/key" --quiet -o "$out_file" "$file"
    else
        local -a paths
        mapfile -t paths < <(winepath -w "$scratch/key" "$out_file" "$file")
        t0=$EPOCHREALTIME
        env "${wine_topology[@]}" "${pin[@]}" wine "$portable/kelmora-cli.exe" encrypt \
            --key-file "${paths[0]}" --quiet -o "${paths[1]}" "${paths[2]}" </dev/null >/dev/null 2>&1
    fi
    t1=$EPOCHREALTIME
    cmp -s "$out_file" "$expected" || {
        echo "window-wine: the $side kelmora-cli's output differs from the reference" >&2
        exit 1
    }
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }'
}

# Minimum and median of the numbers given.
min_median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.3f %.3f", v[1], m }'
}
# A row; the label padded by its letters, not its bytes.
printf_row() { printf '%s%*s %7s %7s %7s %7s\n' "$1" $((50 - ${#1})) "" "${@:2}"; }

# One start of each before the timed rounds: Wine's first start fills its caches.
echo "-- a first run of each, untimed"
window_run linux >/dev/null
window_run wine >/dev/null

declare -A t=()
echo "-- $runs rounds"
for ((r = 0; r < runs; r++)); do
    if ((r % 2 == 0)); then order=(linux wine); else order=(wine linux); fi
    for side in "${order[@]}"; do
        read -r t["made,$side,$r"] t["size,$side,$r"] t["done,$side,$r"] t["cpu,$side,$r"] \
            <<<"$(window_run "$side")"
        t["cli,$side,$r"]=$(cli_run "$side" "$src" "$reference")
        t["one,$side,$r"]=$(cli_run "$side" "$one" "$one_reference")
        t["body,$side,$r"]=$(awk -v a="${t[cli,$side,$r]}" -v b="${t[one,$side,$r]}" \
            'BEGIN { printf "%.4f", a - b }')
    done
    echo "round $((r + 1)): window ${t[done,linux,$r]} s on Linux, ${t[done,wine,$r]} s under Wine" >&2
done

row() {
    local what=$1 label=$2 side lo mid
    local -a v=() q=()
    for side in linux wine; do
        v=()
        for ((r = 0; r < runs; r++)); do v[r]=${t[$what,$side,$r]}; done
        read -r lo mid <<<"$(min_median "${v[@]}")"
        if [[ $side == linux ]]; then
            printf_row "$label, Linux" "$lo" "$mid" "" ""
        else
            q=()
            for ((r = 0; r < runs; r++)); do
                q[r]=$(awk -v a="${t[$what,wine,$r]}" -v b="${t[$what,linux,$r]}" 'BEGIN { printf "%.4f", a / b }')
            done
            # shellcheck disable=SC2046
            printf_row "$label, Wine" "$lo" "$mid" $(min_median "${q[@]}" | awk '{ printf "%.2f %.2f", $1, $2 }')
        fi
    done
}

echo
echo "The window program's encryption of a $size_mib MiB file, $(uname -sm), $(getconf _NPROCESSORS_ONLN) cores,"
echo "$(awk -F: '/model name/ { print $2; exit }' /proc/cpuinfo | sed 's/^ *//'), $runs rounds,"
echo "programs on cores ${cores:-any}${wine_topology[*]:+ (${wine_topology[*]})}, files on tmpfs ($tmpfs_dir), $(wine --version), load $(cut -d' ' -f1 /proc/loadavg)"
printf_row "" "min s" "med s" "min x" "med x"
row "done" "window, Enter to \"Всё! Готово\""
row size "window, Enter to the output's full size"
row made "window, Enter to the output's creation"
row cpu "window, processor seconds"
row cli "kelmora-cli, whole process"
row one "kelmora-cli, whole process, 1-byte file"
row body "kelmora-cli, the body (less the 1-byte run)"
echo "(x: Wine's seconds over Linux's, round by round; under Wine the processor seconds"
echo "include Wine's server)"
