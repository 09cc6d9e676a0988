#!/usr/bin/env bash
# Builds a static Qt for 64-bit Windows (MinGW-w64) from Debian's source of the same qtbase
# the Linux build uses, and installs it into a cache folder outside the clone, so that every
# clone on this machine shares one build. A stamp beside it holds the source's hash and the
# build's flags; a cache whose stamp matches is used as it is.
#
#   scripts/windows-qt.sh            prints the installed Qt's prefix (the last line of output)
#
# The cache folder is $KELMORA_WINDOWS_QT_CACHE, else /var/cache/kelmora-windows-qt when that
# may be written, else $XDG_CACHE_HOME (or ~/.cache)/kelmora-windows-qt. The source comes
# through apt from the machine's own Debian sources, read from its apt configuration.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

if [ -n "${KELMORA_WINDOWS_QT_CACHE:-}" ]; then
    cache=$KELMORA_WINDOWS_QT_CACHE
elif mkdir -p /var/cache/kelmora-windows-qt 2>/dev/null && [ -w /var/cache/kelmora-windows-qt ]; then
    cache=/var/cache/kelmora-windows-qt
else
    cache="${XDG_CACHE_HOME:-$HOME/.cache}/kelmora-windows-qt"
fi
mkdir -p "$cache"
prefix="$cache/qt"
jobs=${KELMORA_WINDOWS_QT_JOBS:-$(($(nproc) < 8 ? $(nproc) : 7))}

# The version of the Linux build's Qt: the Windows build must match its host tools.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"

# What the build leaves out: OpenGL, D-Bus, ICU, SQL and networking are unused; the tablet
# support needs wintab, which the dfsg tarball lacks. Direct2D stays: the windows platform
# plugin's DirectWrite font database is linked with it.
configure_flags=(
    -release -static -static-runtime -xplatform win32-g++ -qt-host-path /usr
    -no-opengl -no-dbus -no-icu -no-feature-sql -no-feature-network -no-feature-tabletevent
    -nomake examples -nomake tests
)

# A private deb-src list with each Debian archive this machine's apt already uses (its
# sources.list and deb822 .sources files), read afresh on every run.
debian_sources() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && uris != "" && suites != "")
                    for (u = split(uris, uri, " "); u > 0; u--)
                        for (s = split(suites, suite, " "); s > 0; s--)
                            printf "deb-src %s%s %s %s\n", signed, uri[u], suite[s], components
                types = uris = suites = components = signed = ""
            }
            /^[[:space:]]*$/ { flush(); next }
            /^#/ { next }
            { key = $1; sub(/:$/, "", key); $1 = ""; sub(/^ /, "") }
            key == "Types" { types = $0 }
            key == "URIs" { uris = $0 }
            key == "Suites" { suites = $0 }
            key == "Components" { components = $0 }
            key == "Signed-By" && $0 ~ /^\// { signed = "[signed-by=" $0 "] " }
            END { flush() }
        ' "$file"
    done
}

# Apt with only the private list and its own state, leaving the machine's lists as they are.
apt_private=(
    -o "Dir::Etc::SourceList=$cache/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$cache/apt/lists" -o "Dir::Cache::Archives=$cache/apt/archives"
    -o Debug::NoLocking=1
)

fetch_source() {
    mkdir -p "$cache/apt/lists/partial" "$cache/apt/archives/partial" "$cache/source"
    debian_sources | sort -u >"$cache/apt/sources.list"
    if [ ! -s "$cache/apt/sources.list" ]; then
        echo "windows-qt: no Debian archive found in the apt sources" >&2
        exit 1
    fi
    if ! ls "$cache/source"/qt6-base_*.dsc >/dev/null 2>&1; then
        apt-get -q "${apt_private[@]}" update >&2
        (cd "$cache/source" && apt-get -q "${apt_private[@]}" source --download-only "qt6-base=$version" >&2)
    fi
}

fetch_source
dsc=$(ls "$cache/source"/qt6-base_*.dsc | head -n 1)
orig=$(ls "$cache/source"/qt6-base_*.orig.tar.* | head -n 1)
# The source's hash as the archive signed it in the .dsc, checked against the tarball.
source_hash=$(sha256sum "$orig" | cut -d' ' -f1)
if ! grep -q "$source_hash" "$dsc"; then
    echo "windows-qt: $orig does not match $dsc" >&2
    exit 1
fi

# The stamp: source, flags, toolchain file (its comments aside) and compiler; any change
# builds afresh.
stamp=$(
    printf 'qtbase %s %s\n' "$version" "$source_hash"
    printf 'flags %s\n' "${configure_flags[*]}"
    printf 'toolchain %s\n' "$(grep -v '^[[:space:]]*\(#\|$\)' "$toolchain" | sha256sum | cut -d' ' -f1)"
    printf 'compiler %s\n' "$(x86_64-w64-mingw32-g++-posix --version | head -n 1)"
)
# Qt's translations are the same files on every system: the Linux Qt's go where a Qt for
# Windows keeps them, for the tests and the package alike.
install_translations() {
    mkdir -p "$prefix/translations"
    cp -u /usr/share/qt6/translations/qtbase_*.qm "$prefix/translations/"
}

if [ -f "$prefix/kelmora-stamp" ] && [ "$(cat "$prefix/kelmora-stamp")" = "$stamp" ]; then
    install_translations
    echo "windows-qt: using the cached Qt in $prefix" >&2
    echo "$prefix"
    exit 0
fi

echo "windows-qt: building Qt $version for Windows with $jobs jobs into $prefix" >&2
started=$(date +%s)
work="$cache/build"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$work/build"
tar -xf "$orig" -C "$work/src" --strip-components=1
(
    cd "$work/build"
    # The toolchain file is the one the programs are built with: both sides then share the
    # compiler's flags (see the toolchain file for why that matters).
    nice "$work/src/configure" -prefix "$prefix" "${configure_flags[@]}" -- \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    nice cmake --build . --parallel "$jobs"
    cmake --install .
) >"$cache/build.log" 2>&1 || {
    tail -n 60 "$cache/build.log" >&2
    echo "windows-qt: the build failed; the whole log is $cache/build.log" >&2
    exit 1
}
install_translations
printf '%s\n' "$stamp" >"$prefix/kelmora-stamp"
rm -rf "$work"
echo "windows-qt: built in $(($(date +%s) - started)) s" >&2
echo "$prefix"
