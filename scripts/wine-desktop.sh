# A Windows desktop under Wine for the window program, sourced by the scripts that run it:
#   source scripts/wine-desktop.sh
#   wine_desktop [PREFIX]    starts a display of its own (Xvfb) and the Wine prefix PREFIX
#                            (else a fresh one, removed at the end), both ended when the
#                            calling script exits
# The prefix shows a window program as Windows would:
#   - Wine's own TrueType fonts in the Windows font folder, where Wine looks for them: the
#     dialog font "MS Shell Dlg" is then Tahoma, as Wine maps it (without it Qt's font
#     dialog finds a family without styles and crashes), and the caption buttons are drawn
#     in Marlett;
#   - the windows managed and framed by Wine itself: on a display without a window manager
#     that is what activates a window when it is shown or asked to be, as Windows does.

export WINEDEBUG=-all
# No Mono or Gecko installers; and no menu entries of this machine's desktop made from a
# Start-menu entry, which Wine would write outside its prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
export LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME

wine_desktop_scratch=
wine_desktop_xvfb=
wine_desktop_stop() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    if [ -n "$wine_desktop_xvfb" ]; then kill "$wine_desktop_xvfb" 2>/dev/null || true; fi
    rm -rf "$wine_desktop_scratch"
}

wine_desktop() {
    wine_desktop_scratch=$(mktemp -d)
    export WINEPREFIX=${1:-$wine_desktop_scratch/wine}
    trap wine_desktop_stop EXIT
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$wine_desktop_scratch/display" \
        2>/dev/null &
    wine_desktop_xvfb=$!
    for _ in $(seq 100); do
        [ -s "$wine_desktop_scratch/display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(cat "$wine_desktop_scratch/display")"

    mkdir -p "$WINEPREFIX"
    wineserver -k 2>/dev/null || true  # a server of this prefix from an earlier run
    wineserver -w 2>/dev/null || true
    wineserver -p || true              # one server for every program started
    timeout 300 wine wineboot --init >/dev/null 2>&1
    local fonts
    fonts="$(winepath -u 'C:\windows\Fonts' 2>/dev/null)"
    mkdir -p "$fonts"
    cp -u /usr/share/wine/fonts/*.ttf "$fonts/"
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
}
