#!/usr/bin/env bash
# The package's checks, run by ctest from the build folder:
#   package_test.sh build BUILD OUT VERSION   make the .deb into OUT and unpack it into OUT/root
#   package_test.sh files OUT VERSION         the file list, the control fields, the menu entry
#                                             and the AppStream data as installed
#   package_test.sh lintian OUT               lintian on the package: no error
#   package_test.sh first-start OUT yes|no    the installed quorbook's first start, fresh HOME
#   package_test.sh check-only-offscreen OUT  the check's answer is not taken on another platform
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

deb_of() {
    local debs=("$1"/quorbook_*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one quorbook_*.deb in $1"
    echo "${debs[0]}"
}

build() {
    local build=$1 out=$2 version=$3
    rm -rf "$out"
    mkdir -p "$out"
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
        { cat "$out/cpack.log"; fail "cpack"; }
    local deb expected
    deb=$(deb_of "$out")
    expected="quorbook_${version}_$(dpkg --print-architecture).deb"
    [ "$(basename "$deb")" = "$expected" ] || fail "package named $(basename "$deb"), not $expected"
    dpkg -x "$deb" "$out/root"
    dpkg -c "$deb"
}

files() {
    local out=$1 version=$2 root=$1/root deb
    deb=$(deb_of "$out")
    local expected=(
        usr/bin/quorbook usr/bin/quorconf usr/bin/quordata
        usr/share/quorbook/help/index.html usr/share/quorbook/help/help.css
        usr/share/applications/quorbook.desktop
        usr/share/icons/hicolor/scalable/apps/quorbook.svg
        usr/share/icons/hicolor/48x48/apps/quorbook.png
        usr/share/icons/hicolor/128x128/apps/quorbook.png
        usr/share/metainfo/com.brevantinc.quorbook.metainfo.xml
        usr/share/man/man1/quorbook.1.gz usr/share/man/man1/quordata.1.gz
        usr/share/doc/quorbook/copyright usr/share/doc/quorbook/changelog.gz
    )
    for f in "${expected[@]}"; do
        [ -f "$root/$f" ] || fail "the package lacks /$f"
    done
    for b in quorbook quorconf quordata; do
        [ -x "$root/usr/bin/$b" ] || fail "/usr/bin/$b is not executable"
        file "$root/usr/bin/$b" | grep -q "stripped" || fail "/usr/bin/$b is not a program"
        file "$root/usr/bin/$b" | grep -q "not stripped" && fail "/usr/bin/$b is not stripped"
    done
    for size in 48 128; do
        file "$root/usr/share/icons/hicolor/${size}x${size}/apps/quorbook.png" |
            grep -q "PNG image data, $size x $size" || fail "the ${size} px icon is not ${size} x ${size} PNG"
    done
    # Every help topic of the source goes in.
    local topics
    topics=$(find "$root/usr/share/quorbook/help" -name '*.html' | wc -l)
    [ "$topics" -ge 8 ] || fail "only $topics help topics installed"

    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    # Read from the programs: the libraries they link, with versions.
    for lib in libqt6widgets6 libqt6core6 libsodium23 libc6; do
        grep -Eq "(^|, )$lib \(>= " <<<"$depends" || fail "Depends lacks $lib with its version"
    done
    grep -Eq "(^|, )libqt6sql6-sqlite(,|$)" <<<"$depends" || fail "Depends lacks the SQLite driver"

    desktop-file-validate "$root/usr/share/applications/quorbook.desktop"
    appstreamcli validate --no-net --explain "$root/usr/share/metainfo/com.brevantinc.quorbook.metainfo.xml"
    grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/com.brevantinc.quorbook.metainfo.xml" ||
        fail "the AppStream releases lack $version"
    grep -q '<launchable type="desktop-id">quorbook.desktop</launchable>' \
        "$root/usr/share/metainfo/com.brevantinc.quorbook.metainfo.xml" || fail "no launchable"
    # Each binary the AppStream data provides is in the package.
    grep -o '<binary>[^<]*</binary>' "$root/usr/share/metainfo/com.brevantinc.quorbook.metainfo.xml" |
        sed 's/<[^>]*>//g' | while read -r b; do
        [ -x "$root/usr/bin/$b" ] || fail "provided binary $b is not in /usr/bin"
    done
    # The menu entry names an installed program and icon.
    grep -qx 'Exec=quorbook' "$root/usr/share/applications/quorbook.desktop" || fail "Exec"
    grep -qx 'Icon=quorbook' "$root/usr/share/applications/quorbook.desktop" || fail "Icon"
    for page in quorbook quordata; do
        LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" \
            >"$out/$page.txt" 2>"$out/$page.err" || fail "man $page"
        [ ! -s "$out/$page.err" ] || { cat "$out/$page.err"; fail "man $page warns"; }
        grep -q "$version" "$out/$page.txt" || fail "man $page lacks the version"
    done
}

run_lintian() {
    local deb
    deb=$(deb_of "$1")
    # Errors fail the check; warnings are printed for the note.
    lintian --fail-on error --tag-display-limit 0 "$deb"
}

first_start() {
    local out=$1 answer=$2 home
    home=$(mktemp -d "$out/home.XXXXXX")
    local log=$home/out.txt rc=0
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" LANG=C.UTF-8 \
        QT_QPA_PLATFORM=offscreen QUORBOOK_OFFSCREEN_CHECK="$answer" \
        timeout 60 "$out/root/usr/bin/quorbook" >"$log" 2>"$home/err.txt" || rc=$?
    cat "$log"
    local data=$home/.local/share/Quorbook ini=$home/.config/Quorbook/QuorConnect.ini
    grep -qF "question: Quorbook has no data folder set up for you yet. Create a new, empty data folder \"$data\"" "$log" ||
        fail "the first start did not offer $data"
    [ "$(grep -c '^question:' "$log")" -eq 1 ] || fail "more than one question"
    if [ "$answer" = yes ]; then
        [ $rc -eq 0 ] || fail "exit code $rc"
        for t in Control Accts Detail Charts AccTemp DetTemp; do
            [ -s "$data/$t.ADT" ] || fail "$data/$t.ADT was not made"
        done
        [ "$(find "$data" -maxdepth 1 -name '*.ADT' | wc -l)" -eq 6 ] || fail "not six table files"
        [ "$(cat "$ini")" = "$(printf '[Connect]\nDataDir=%s' "$data")" ] || fail "ini: $(cat "$ini")"
        grep -qx "page: Accounts" "$log" || fail "the Accounts page is not shown"
        grep -qx "data folder: $data" "$log" || fail "another data folder opened"
        grep -q "^information: Welcome to Quorbook!" "$log" || fail "no welcome"
        ! grep -q '^error:' "$log" || fail "an error was shown"
    else
        [ $rc -eq 1 ] || fail "exit code $rc, not 1"
        grep -qxF 'error: "QuorConnect.ini" file not found. This file must be present in the Quorbook folder (or in the folder that this program is running from). Contact Support for assistance.' "$log" ||
            fail "declining did not show the file-not-found message"
        grep -qx "ended: 1" "$log" || fail "the program did not end"
        [ ! -e "$data" ] && [ ! -e "$ini" ] || fail "declining made a folder or an ini"
    fi
    rm -rf "$home"
}

# On any platform but offscreen the check's variable changes nothing: the first start's box
# waits for a user (here on the minimal platform, where nobody can answer it) and nothing is made.
check_only_offscreen() {
    local out=$1 home rc=0
    home=$(mktemp -d "$out/home.XXXXXX")
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" LANG=C.UTF-8 \
        QT_QPA_PLATFORM=minimal QUORBOOK_OFFSCREEN_CHECK=yes \
        timeout 4 "$out/root/usr/bin/quorbook" >"$home/out.txt" 2>"$home/err.txt" || rc=$?
    cat "$home/out.txt"
    [ $rc -eq 124 ] || fail "the program did not wait for its box (exit code $rc)"
    [ ! -s "$home/out.txt" ] || fail "the box was answered off the offscreen platform"
    [ ! -e "$home/.local/share/Quorbook" ] && [ ! -e "$home/.config/Quorbook" ] ||
        fail "a folder or ini was made without an answer"
    rm -rf "$home"
}

case "${1:-}" in
build) build "$2" "$3" "$4" ;;
files) files "$2" "$3" ;;
lintian) run_lintian "$2" ;;
first-start) first_start "$2" "$3" ;;
check-only-offscreen) check_only_offscreen "$2" ;;
*) fail "usage: $0 build|files|lintian|first-start ..." ;;
esac
