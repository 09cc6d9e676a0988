#!/usr/bin/env bash
# Draws the README's pictures of the Windows build: the portable kelmora.exe run under Wine
# on a display of its own, with Wine's window frames, captured as the screen shows them:
#   docs/windows-main-window.png    the main window with a key typed
#   docs/windows-open-dialog.png    Qt's open-file dialog, in Russian, after "шифровать"
#
#   scripts/windows-screenshots.sh      (after scripts/windows-desktop-check.sh has built
#                                        the package)
set -euo pipefail
cd "$(dirname "$0")/.."

portable="$PWD/build-windows-desktop/package/Kelmora"
if [ ! -x "$portable/kelmora.exe" ]; then
    echo "windows-screenshots: no $portable/kelmora.exe; run scripts/windows-desktop-check.sh first" >&2
    exit 2
fi
for tool in Xvfb xdotool xclip xwd convert; do
    command -v "$tool" >/dev/null || {
        echo "windows-screenshots: $tool is missing (apt-get install xvfb xdotool xclip x11-apps imagemagick)" >&2
        exit 2
    }
done

source scripts/wine-desktop.sh
wine_desktop

# The window with the given title, once it is up.
window() {
    local id
    for _ in $(seq 200); do
        id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ] && {
            echo "$id"
            return
        }
        sleep 0.1
    done
    echo "windows-screenshots: no window \"$1\"" >&2
    exit 1
}
capture() {
    sleep 1  # drawn to the end
    xwd -silent -id "$1" | convert xwd:- "$2"
    echo "wrote $2"
}

documents="$(winepath -u "$(wine cmd /c echo '%USERPROFILE%' 2>/dev/null | tr -d '\r')")/Documents"
mkdir -p "$documents"
head -c 40000 /dev/zero >"$documents/Отчёт за квартал.pdf"
(cd "$documents" && exec wine "$portable/kelmora.exe") >/dev/null 2>&1 &

main=$(window 'Шифрование файлов 011')
# Positions inside the main window, its frame included (520 x 314 inside).
# Pasted: xdotool types no Cyrillic into Wine's windows, but Wine takes the X clipboard.
printf '%s' 'Зимний вечер у камина, 1987 — ключ для примера' | xclip -selection clipboard 2>/dev/null
xdotool mousemove --window "$main" 200 220 click 1
xdotool key ctrl+v
capture "$main" docs/windows-main-window.png

xdotool mousemove --window "$main" 458 60 click 1
dialog=$(window 'Открыть')
capture "$dialog" docs/windows-open-dialog.png
