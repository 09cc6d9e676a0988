#!/usr/bin/env bash
# Makes the Debian package from an existing build directory (Release or RelWithDebInfo),
# unpacks it into a temporary root and checks what a user would get: the files are where
# the desktop looks for them, the installed programs run (kelmora-cli --version, an
# encrypt-decrypt round trip, the window program starts, and prints and exits on --help and
# --version), the manual page and the bash, zsh and fish completions know every option that
# kelmora-cli --help names and each shell offers alike, and appstreamcli,
# desktop-file-validate and lintian accept the result (lintian errors fail, the rest is
# shown).
#
#   scripts/package-check.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# != 1)); then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
if [ ! -f "$1/CMakeCache.txt" ]; then
    echo "package-check: $1 is not a configured build directory" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
case $build_type in
    Release | RelWithDebInfo) ;;
    *)
        echo "package-check: $build is a \"$build_type\" build; the package is made from a" \
            "Release or RelWithDebInfo build" >&2
        exit 2
        ;;
esac

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# The package, in BUILD_DIR/package so that it can be looked at afterwards.
cmake --build "$build"
rm -rf "$build/package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build/package" >"$build/package.log" ||
    { cat "$build/package.log" >&2; exit 1; }
debs=("$build"/package/kelmora_*.deb)
if ((${#debs[@]} != 1)) || [ ! -f "${debs[0]}" ]; then
    echo "package-check: expected one kelmora_*.deb in $build/package" >&2
    exit 1
fi
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
echo "package: $deb"
dpkg-deb -f "$deb" Package Version Section Maintainer Depends Recommends

# The libraries' packages were found: the window program needs Qt Widgets, both need libc.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libstdc++6 libqt6widgets6; do
    [[ ", $depends," == *", $package "* ]] || fail "Depends does not name $package: $depends"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
usr=$root/usr

# Every file a desktop, man, the shells or dpkg look for.
expected=(
    bin/kelmora
    bin/kelmora-cli
    share/applications/kelmora.desktop
    share/metainfo/org.kelmora.Kelmora.metainfo.xml
    share/icons/hicolor/scalable/apps/kelmora.svg
    share/icons/hicolor/16x16/apps/kelmora.png
    share/icons/hicolor/48x48/apps/kelmora.png
    share/icons/hicolor/256x256/apps/kelmora.png
    share/man/man1/kelmora.1.gz
    share/man/man1/kelmora-cli.1.gz
    share/man/ru/man1/kelmora.1.gz
    share/man/ru/man1/kelmora-cli.1.gz
    share/bash-completion/completions/kelmora-cli
    share/zsh/vendor-completions/_kelmora-cli
    share/fish/vendor_completions.d/kelmora-cli.fish
    share/doc/kelmora/copyright
    share/doc/kelmora/changelog.gz
)
for path in "${expected[@]}"; do
    [ -f "$usr/$path" ] || fail "the package has no /usr/$path"
done
cli=$usr/bin/kelmora-cli

echo "== installed kelmora-cli"
if ! reported=$("$cli" --version); then
    fail "kelmora-cli --version exited with $?"
elif [ "$reported" != "kelmora-cli $version" ]; then
    fail "kelmora-cli --version says \"$reported\", the package is $version"
fi

work=$root/work
mkdir "$work"
# Every byte value, then some text, so that no byte is left out of the round trip.
for ((i = 0; i < 256; i++)); do printf '%b' "\\0$(printf %03o "$i")"; done >"$work/plain"
printf 'Проверка пакета\n%.0s' {1..40} >>"$work/plain"
key='ключ пакета 42'
for strength in 0 5; do
    encrypted=$work/plain.$strength.zor5
    decrypted=$work/plain.$strength.back
    if ! printf %s "$key" | "$cli" encrypt --quiet --strength "$strength" --key-stdin \
        -o "$encrypted" "$work/plain"; then
        fail "encrypt at strength $strength exited with $?"
        continue
    fi
    if cmp -s "$work/plain" "$encrypted"; then
        fail "encrypt at strength $strength wrote the plain bytes"
    fi
    if ! printf %s "$key" | "$cli" decrypt --quiet --strength "$strength" --key-stdin \
        -o "$decrypted" "$encrypted"; then
        fail "decrypt at strength $strength exited with $?"
        continue
    fi
    cmp "$work/plain" "$decrypted" || fail "the round trip at strength $strength changed the bytes"
done

echo "== installed kelmora starts"
# Without a display: it must still be running when it is told to stop.
status=0
HOME=$work XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen \
    timeout 3 "$usr/bin/kelmora" >"$work/kelmora.log" 2>&1 || status=$?
if ((status != 124)); then
    cat "$work/kelmora.log" >&2
    fail "kelmora ended by itself with status $status within 3 seconds"
fi

echo "== installed kelmora --help and --version print and exit"
# Without any display: a program that went on to open its window would fail here.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 10)
if ! reported=$("${no_display[@]}" "$usr/bin/kelmora" --version 2>&1); then
    fail "kelmora --version exited with $?: $reported"
elif [ "$reported" != "kelmora $version" ]; then
    fail "kelmora --version says \"$reported\", the package is $version"
fi
if ! usage=$("${no_display[@]}" "$usr/bin/kelmora" --help 2>&1); then
    fail "kelmora --help exited with $?: $usage"
elif ! grep -q -- '--version' <<<"$usage" || ! grep -q '^Использование: kelmora' <<<"$usage"; then
    fail "kelmora --help does not print its usage: $usage"
fi

echo "== manual page and completions against kelmora-cli --help"
# An option is a word that starts with "-" after a blank, a comma, "|" or "[".
help_options=$("$cli" --help | grep -oE -- '(^|[ ,|[])--?[a-z][a-z-]*' |
    grep -oE -- '--?[a-z][a-z-]*' | sort -u)
[ -n "$help_options" ] || fail "no options found in kelmora-cli --help"
rendered() { LC_ALL=C.UTF-8 MANWIDTH=200 MANPAGER=cat man -l "$1" 2>/dev/null; }
manual=$(rendered "$usr/share/man/man1/kelmora-cli.1.gz")
manual_ru=$(rendered "$usr/share/man/ru/man1/kelmora-cli.1.gz")
completion=$usr/share/bash-completion/completions/kelmora-cli
zsh_functions=$usr/share/zsh/vendor-completions
fish_completion=$usr/share/fish/vendor_completions.d/kelmora-cli.fish
for option in $help_options; do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$manual" ||
        fail "the manual page does not name $option"
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$manual_ru" ||
        fail "the Russian manual page does not name $option"
    for file in "$completion" "$zsh_functions/_kelmora-cli" "$fish_completion"; do
        grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" "$file" ||
            fail "the completion $(basename "$file") does not know $option"
    done
done
for status in 0 1 2 3 130; do
    grep -qE "^ +$status( |$)" <<<"$manual" ||
        fail "the manual page does not explain exit status $status"
    grep -qE "^ +$status( |$)" <<<"$manual_ru" ||
        fail "the Russian manual page does not explain exit status $status"
done

echo "== completion in bash, zsh and fish"
# Each case: the command line up to the cursor, then what the completion offers, in each
# shell alike.
completion_cases=(
    'kelmora-cli |encrypt decrypt wipe'
    'kelmora-cli -|--help -h --version'
    'kelmora-cli de|decrypt'
    'kelmora-cli wipe -|--passes --verify --yes --quiet -q --help -h --version'
    'kelmora-cli decrypt --k|--key-file --key-stdin'
    'kelmora-cli encrypt --k|--keep-extension --key-file --key-stdin'
    'kelmora-cli encrypt --key-stdin --k|--keep-extension'
    'kelmora-cli decrypt --key-file=k --key|'
    'kelmora-cli encrypt --strength |0 1 2 3 4 5'
    'kelmora-cli encrypt --strength=|0 1 2 3 4 5'
    'kelmora-cli decrypt --form |binary text digits'
    'kelmora-cli encrypt --form=d|digits'
    'kelmora-cli wipe --passes |2 4 6 8 10'
    'kelmora-cli wipe --st|'
    'kelmora-cli encrypt -q --qu|'
    'kelmora-cli encrypt -- --|'
)
# What each shell's completion offers at the end of a command line, one a line.
offers_bash() {
    local line=$1
    (
        cd "$work"
        # shellcheck disable=SC1090,SC1091
        source /usr/share/bash-completion/bash_completion
        # shellcheck disable=SC1090
        source "$completion"
        # The words as bash hands them over, with "=" a word of its own.
        COMP_LINE=$line
        COMP_POINT=${#line}
        read -ra COMP_WORDS <<<"${line//=/ = }"
        [[ $line == *' ' ]] && COMP_WORDS+=('')
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMPREPLY=()
        _kelmora_cli kelmora-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf '%s\n' "${COMPREPLY[@]}"
    )
}
zsh_offers=$PWD/scripts/zsh-completion-offers.zsh
offers_zsh() {
    (cd "$work" && timeout 20 zsh -f "$zsh_offers" "$zsh_functions" "$1")
}
offers_fish() {
    (cd "$work" && line=$1 completion=$fish_completion timeout 20 fish --no-config \
        -c 'source $completion; complete --do-complete="$line"' | cut -f1)
}
# The offers as one line: bash's in its order, the others' sorted (zsh and fish sort them
# as they show them); fish repeats "--name=" before each value, the others do not.
normalized() {
    if [ "$1" = bash ]; then
        sed '/^$/d' | paste -sd ' '
    else
        sed -E 's/^--[a-z-]+=//; /^$/d' | LC_ALL=C sort -u | paste -sd ' '
    fi
}

for shell in bash zsh fish; do
    if ! command -v "$shell" >/dev/null ||
        { [ "$shell" = bash ] && [ ! -f /usr/share/bash-completion/bash_completion ]; }; then
        fail "$shell (or bash-completion) is not installed: its completion is not checked"
        continue
    fi
    for case in "${completion_cases[@]}"; do
        line=${case%%|*}
        want=$(tr ' ' '\n' <<<"${case#*|}" | normalized "$shell")
        got=$("offers_$shell" "$line" | normalized "$shell")
        [ "$got" = "$want" ] || fail "$shell: completing \"$line\" offers \"$got\", not \"$want\""
    done
done

echo "== appstreamcli validate"
appstreamcli validate --no-net "$usr/share/metainfo/org.kelmora.Kelmora.metainfo.xml" ||
    fail "appstreamcli validate refused the metainfo file"
# The installed tree as a whole: the desktop file the metainfo launches is there.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree refused the tree"

echo "== desktop-file-validate"
desktop-file-validate "$usr/share/applications/kelmora.desktop" ||
    fail "desktop-file-validate refused kelmora.desktop"

echo "== lintian"
lintian --display-info --fail-on error "$deb" || fail "lintian found errors"

if ((failures > 0)); then
    echo "package-check: $failures check(s) failed" >&2
    exit 1
fi
echo "package-check: all checks passed for $deb"
