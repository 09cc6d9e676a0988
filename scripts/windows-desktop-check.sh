#!/usr/bin/env bash
# Builds the window program for Windows (the windows-desktop preset: MinGW-w64, Release,
# warnings as errors) against the static Qt that scripts/windows-qt.sh builds or finds in its
# cache, and checks it under Wine on a display of its own (Xvfb):
#   - every window suite, on Qt's windows platform plugin;
#   - the package: the portable folder and its zip hold what they should;
#   - the installer, run silently, puts the program, its Start-menu entry and its
#     uninstall entry in place; the installed program starts, shows its window and closes;
#     the uninstaller, run silently, leaves the user's files and registry as they were.
#
#   scripts/windows-desktop-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

qt=$(scripts/windows-qt.sh | tail -n 1)
export KELMORA_WINDOWS_QT=$qt
build="$PWD/build-windows-desktop"

source scripts/wine-desktop.sh
# Wine keeps the QT_ variables of this side from its programs and gives them the WINEQT_
# ones under the plain name: Qt Test writes to standard output, not to a debugger.
export WINEQT_FORCE_STDERR_LOGGING=1

echo "-- configure and build (MinGW-w64, Qt in $qt)"
cmake --preset windows-desktop >/dev/null
mapfile -t suites < <(ctest --test-dir "$build" -N -L '^window$' | sed -n 's/^ *Test *#[0-9]*: //p')
if ((${#suites[@]} == 0)); then
    echo "windows-desktop-check: no window suites configured" >&2
    exit 1
fi
cmake --build --preset windows-desktop --target kelmora kelmora-cli windows-package "${suites[@]}"

echo "-- a display (Xvfb) and the Wine prefix"
# The prefix must match the preset's emulator (CMAKE_CROSSCOMPILING_EMULATOR).
wine_desktop "$build/wine"
scratch=$wine_desktop_scratch

# One after the other: they share one desktop, where a window another suite activates
# takes the focus away.
echo "-- the window suites under Wine (${#suites[@]})"
ctest --test-dir "$build" --output-on-failure -L '^window$' --timeout 600

echo "-- the portable folder and its zip"
package="$build/package"
zip=$(ls "$package"/kelmora-*-windows-x64.zip)
installer=$(ls "$package"/kelmora-*-windows-x64-setup.exe)
expected="Kelmora/README.txt
Kelmora/kelmora-cli.exe
Kelmora/kelmora.exe
Kelmora/kelmora.ico
Kelmora/qt.conf
Kelmora/translations/qtbase_ru.qm"
listed=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort)
if [ "$listed" != "$expected" ]; then
    printf 'windows-desktop-check: the zip holds\n%s\n' "$listed" >&2
    exit 1
fi

# The user's side of the prefix: every file below the user's folder, and HKEY_CURRENT_USER.
windows_folder() { winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')"; }
profile=$(windows_folder USERPROFILE)
user_state() {
    (cd "$profile" && find . -path ./Temp -prune -o -path ./AppData/Local/Temp -prune -o -print | LC_ALL=C sort)
    wine reg export HKCU "$(winepath -w "$scratch/hkcu.reg")" /y >/dev/null 2>&1
    # Wine's own per-session entries change on every start.
    iconv -f UTF-16LE -t UTF-8 "$scratch/hkcu.reg" | tr -d '\r' |
        grep -v -e '^"ShellState"=' -e '^\[Software\\\\Wine\\\\' | grep -v '^$'
}
wineboot_restart() { timeout 300 wine wineboot --restart >/dev/null 2>&1; }

echo "-- the installer, silently, for this user only"
# The user's folder for programs is one of Windows' own known folders, and the user's list
# of uninstall entries one of its own keys; a fresh Wine prefix has neither until asked.
mkdir -p "$(windows_folder LOCALAPPDATA)/Programs"
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /f >/dev/null 2>&1
wineboot_restart
user_state >"$scratch/before"
timeout 300 wine "$installer" /S
install=$(windows_folder LOCALAPPDATA)/Programs/Kelmora
shortcut="$(windows_folder APPDATA)/Microsoft/Windows/Start Menu/Programs/Kelmora.lnk"
for file in kelmora.exe kelmora-cli.exe qt.conf kelmora.ico README.txt translations/qtbase_ru.qm uninstall.exe; do
    cmp "$install/$file" "$(dirname "$zip")/Kelmora/$file" 2>/dev/null || [ "$file" = uninstall.exe ] || {
        echo "windows-desktop-check: the installer did not put $file in $install" >&2
        exit 1
    }
done
[ -f "$install/uninstall.exe" ] && [ -f "$shortcut" ] || {
    echo "windows-desktop-check: no uninstaller or no Start-menu entry after the install" >&2
    exit 1
}
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelmora'
wine reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 || {
    echo "windows-desktop-check: no uninstall entry in $uninstall_key" >&2
    exit 1
}

echo "-- the installed program starts, shows its main window and closes"
(cd "$install" && exec wine ./kelmora.exe) >"$scratch/program.log" 2>&1 &
program=$!
title='Шифрование файлов 011'
for _ in $(seq 300); do
    xdotool search --name "^$title\$" >/dev/null 2>&1 && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
if ! xdotool search --name "^$title\$" >/dev/null 2>&1; then
    cat "$scratch/program.log" >&2
    echo "windows-desktop-check: the installed kelmora.exe showed no window \"$title\"" >&2
    exit 1
fi
wine taskkill /im kelmora.exe >/dev/null 2>&1
status=0
timeout 60 tail --pid="$program" -f /dev/null || status=$?
wait "$program" || status=$?
if [ "$status" -ne 0 ]; then
    cat "$scratch/program.log" >&2
    echo "windows-desktop-check: kelmora.exe ended with status $status when asked to close" >&2
    exit 1
fi

echo "-- the uninstaller, silently, leaves nothing behind"
timeout 300 wine "$install/uninstall.exe" /S
# The uninstaller runs from a copy of itself in the temporary folder: wait for it to end.
for _ in $(seq 300); do
    [ ! -e "$install" ] && [ ! -e "$shortcut" ] && break
    sleep 0.1
done
# Its copy is removed at the next start, as on Windows.
wineboot_restart
user_state >"$scratch/after"
if ! diff "$scratch/before" "$scratch/after" >&2; then
    echo "windows-desktop-check: the uninstall left the above behind" >&2
    exit 1
fi

echo "windows-desktop-check: all passed"
