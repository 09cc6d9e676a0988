#!/usr/bin/env bash
# Builds the Windows targets with MinGW-w64 (the `windows` preset) and runs them under Wine:
# every Qt-free test suite, the golden vectors (which must pass there, not skip), the
# Windows-only cases again as an ordinary user when run as root (Wine lets root write to a
# read-only file), a kelmora-cli.exe round trip, in a pipe as well, and its stop by Ctrl-C,
# and files made by the native kelmora-cli and by kelmora-cli.exe opened by the other, in
# every form and with Cyrillic names.
#
#   scripts/windows-check.sh LINUX_BUILD_DIR     (a Linux build with kelmora-cli built in
#                                                 it: build-test after scripts/test.sh)
#
# Wine runs in a private prefix inside the build folder (or in WINEPREFIX when that is set),
# made afresh when it is missing, without a display and without its Mono and Gecko
# installers, so that a fresh clone on a machine without a desktop runs it alike.
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# != 1)); then
    echo "usage: $0 LINUX_BUILD_DIR" >&2
    exit 2
fi
if [ ! -d "$1" ]; then
    echo "windows-check: there is no build folder $1; scripts/test.sh makes build-test," \
        "or build kelmora-cli in a folder of your own and name that" >&2
    exit 2
fi
native_cli="$(cd "$1" && pwd)/cli/kelmora-cli"
if [ ! -x "$native_cli" ]; then
    echo "windows-check: no native kelmora-cli in $1; build it first" >&2
    exit 2
fi

build="$PWD/build-windows"
jobs=$(nproc)

# The test suites run through the build's emulator (CMAKE_CROSSCOMPILING_EMULATOR), which is
# given the same prefix and settings as the check's own wine calls.
export WINEPREFIX="${WINEPREFIX:-$build/wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
emulator="env;WINEPREFIX=$WINEPREFIX;WINEDEBUG=$WINEDEBUG;WINEDLLOVERRIDES=$WINEDLLOVERRIDES;wine"
export WINEARCH=win64
# Arguments and names are UTF-8 on this side; Wine converts them by the locale.
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

echo "-- configure and build (MinGW-w64)"
cmake --preset windows -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator"
cmake --build --preset windows
cli_exe="$build/cli/kelmora-cli.exe"

# One Wine server for the whole check: every program start then finds it running instead of
# starting its own. Only this prefix's server is stopped at the end.
stop_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
scratch=$(mktemp -d)
trap 'stop_wine; rm -rf "$scratch"' EXIT

echo "-- the Wine prefix ($WINEPREFIX)"
mkdir -p "$WINEPREFIX"
stop_wine
wineserver -p || true  # a server that started meanwhile serves as well
timeout 300 wine wineboot --init >/dev/null 2>&1
# Wine hides a Unix name with a leading dot; Windows hides by the attribute only.
wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1
timeout 120 wine cmd /c ver >/dev/null 2>&1 || {
    echo "windows-check: Wine does not start programs in $WINEPREFIX" >&2
    exit 1
}

echo "-- the test suites under Wine"
# A Wine start that fails under heavy load ends a test at once with no output; such a
# test gets one more start. A test that fails on its own fails twice.
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:2

echo "-- the golden vectors ran under Wine and agree with Linux"
golden=$(cd "$build/tests" && timeout 300 wine ./core_tests.exe --gtest_filter='GoldenVectors.*' 2>&1) || {
    echo "$golden" >&2
    exit 1
}
if ! grep -q '^\[       OK \] GoldenVectors.EncryptedBytesAreFrozen' <<<"$golden"; then
    echo "$golden" >&2
    echo "windows-check: the golden vectors did not run to the end under Wine" >&2
    exit 1
fi

if [ "$(id -u)" -eq 0 ]; then
    echo "-- the Windows-only cases as an ordinary user (a read-only attribute stops writes)"
    user=nobody
    home="$scratch/$user"
    mkdir -p "$home"
    chmod 755 "$scratch"
    chown "$user:" "$home"
    run_as_user=(setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups --)
    # The test program is linked statically: a copy runs wherever the user may reach it; the
    # kelmora-cli.exe it starts goes beside it, as the build folder may be closed to the user.
    cp "$build/tests/windows/windows_tests.exe" "$cli_exe" "$home/"
    chown "$user:" "$home/windows_tests.exe" "$home/kelmora-cli.exe"
    as_user=$(cd "$home" && env HOME="$home" WINEPREFIX="$home/wine" "${run_as_user[@]}" \
        sh -c 'timeout 300 wine wineboot --init >/dev/null 2>&1
               wine reg add "HKCU\\Software\\Wine" /v ShowDotFiles /d Y /f >/dev/null 2>&1
               timeout 600 wine windows_tests.exe 2>&1; status=$?
               wineserver -w; exit $status') || {
        echo "$as_user" >&2
        exit 1
    }
    if ! grep -q '^\[       OK \] Attributes.ReadOnlyFileIsReadButNeverOverwritten' <<<"$as_user"; then
        echo "$as_user" >&2
        echo "windows-check: the read-only cases did not run as $user" >&2
        exit 1
    fi
    grep -E '^\[  (PASSED|SKIPPED) ' <<<"$as_user"
fi

# Runs kelmora-cli under Wine (`win`) or natively (`linux`) in the current folder.
kelmora() {
    local side=$1
    shift
    if [ "$side" = win ]; then
        timeout 300 wine "$cli_exe" "$@"
    else
        timeout 300 "$native_cli" "$@"
    fi
}

# Every regular file below a folder with its SHA-256, by name.
tree_sums() {
    (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

work="$scratch/files"
mkdir -p "$work"
printf '%s' 'секрет ключа Ёё' >"$work/key.txt"
plain_name='Сводка за год.отчёт'
head -c $((3 * 12288 + 517)) /dev/urandom >"$work/plain"

echo "-- kelmora-cli.exe: a round trip by key file and by standard input"
mkdir "$work/alone"
cp "$work/plain" "$work/alone/$plain_name"
(
    cd "$work/alone"
    kelmora win encrypt -q --key-file ../key.txt --strength 3 "$plain_name"
    kelmora win decrypt -q --key-stdin --strength 3 -o 'назад' "Ш Файлы/Сводка за год.zor5" <../key.txt
    cmp "$plain_name" 'назад'
)

echo "-- kelmora-cli.exe: Ctrl-C stops a run at its next block (the console's control handler)"
(
    cd "$work/alone"
    truncate -s 256M large.bin
    wine "$cli_exe" encrypt --key-file ../key.txt -o stopped.zor5 large.bin 2>stop.err &
    run=$!
    # Once the output exists the run is under way, its handler in place.
    for _ in $(seq 500); do
        [ -e stopped.zor5 ] && break
        sleep 0.01
    done
    kill -INT "$run"
    status=0
    wait "$run" || status=$?
    # The output cut short goes, and is named.
    if [ "$status" -ne 130 ] || [ -e stopped.zor5 ] ||
        ! grep -q 'Незавершённый файл удалён: "stopped.zor5"' stop.err; then
        cat stop.err >&2
        echo "windows-check: Ctrl-C ended kelmora-cli.exe with status $status" >&2
        exit 1
    fi
    rm -f large.bin stopped.zor5
)

echo "-- files made on one side open on the other: binary, text and digit forms"
declare -A folder_of=([binary]='Ш Файлы' [text]='ШТ Файлы' [digits]='ШЦТ Файлы')
declare -A extension_of=([binary]=.zor5 [text]=.txt [digits]=.txt)
declare -A back_of=([binary]='Д Файлы' [text]='ДТ Файлы' [digits]='ДЦТ Файлы')
for form in binary text digits; do
    for side in linux win; do
        mkdir -p "$work/$form/$side"
        cp "$work/plain" "$work/$form/$side/$plain_name"
        (cd "$work/$form/$side" && kelmora "$side" encrypt -q --key-file ../../key.txt --form "$form" "$plain_name")
    done
    encrypted="${folder_of[$form]}/Сводка за год${extension_of[$form]}"
    # Both sides name and write the encrypted file alike, byte for byte.
    diff <(tree_sums "$work/$form/linux") <(tree_sums "$work/$form/win")
    # Each side decrypts what the other made (the form by its marker, without --form).
    (cd "$work/$form/linux" && kelmora win decrypt -q --key-file ../../key.txt "$encrypted")
    (cd "$work/$form/win" && kelmora linux decrypt -q --key-file ../../key.txt "$encrypted")
    for side in linux win; do
        cmp "$work/plain" "$work/$form/$side/${folder_of[$form]}/${back_of[$form]}/$plain_name"
    done
    echo "   $form: the same bytes and names on both sides"
done

echo "-- kelmora-cli.exe in a pipe: the bytes of a file without an extension, both ways"
# Random bytes hold line feeds, CR LF pairs and Ctrl-Z, which a text-mode stream would change.
mkdir "$work/pipe"
cp "$work/plain" "$work/pipe/plain"
for form in binary text digits; do
    (
        cd "$work/pipe"
        kelmora linux encrypt -q --key-file ../key.txt --form "$form" -o "file.$form" plain
        kelmora win encrypt -q --key-file ../key.txt --form "$form" - -o - <plain >"stream.$form"
        cmp "file.$form" "stream.$form"
        kelmora win decrypt -q --key-file ../key.txt - -o - <"stream.$form" | cmp plain -
    )
    echo "   $form: the stream's bytes are the file's, and come back whole"
done

echo "-- folder trees made on one side open on the other"
tree="$work/tree/Папка Ёж"
mkdir -p "$tree/Вложенная папка/глубже" "$tree/пустая"
cp "$work/plain" "$tree/Отчёт.docx"
head -c 1 /dev/urandom >"$tree/один байт.bin"
head -c $((1 << 20)) /dev/urandom >"$tree/Вложенная папка/большой файл.dat"
printf 'строка\r\n' >"$tree/Вложенная папка/глубже/заметка.txt"
for from in linux win; do
    to=$([ "$from" = linux ] && echo win || echo linux)
    (
        cd "$work/tree"
        mkdir "$from-enc" "$to-dec"
        kelmora "$from" encrypt -q --key-file ../key.txt -o "$from-enc" 'Папка Ёж'
        kelmora "$to" decrypt -q --key-file ../key.txt -o "$to-dec" "$from-enc/Папка Ёж"
        diff -r 'Папка Ёж' "$to-dec/Папка Ёж"
    )
    echo "   encrypted on $from, decrypted on $to: the same tree"
done
diff <(tree_sums "$work/tree/linux-enc") <(tree_sums "$work/tree/win-enc")

echo "windows-check: all passed"
