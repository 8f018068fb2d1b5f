#!/usr/bin/env bash
# The desktop metadata as `cmake --install` puts it in place: appstreamcli (pedantic, offline)
# on the installed tree, desktop-file-validate on the desktop entry, the theme icon that the
# entry names at every size, and the entry GNOME Shell and KWin find for the program's windows. Skipped (77) where neither validator is installed.
#
#   tests/packaging/desktop_metadata_test.sh BUILD_DIRECTORY
set -uo pipefail
build="$1"
id=io.github.lignoscope.Lignoscope

have_appstream=false have_desktop=false
command -v appstreamcli >/dev/null && have_appstream=true
command -v desktop-file-validate >/dev/null && have_desktop=true
if ! $have_appstream && ! $have_desktop; then
    echo "SKIP: neither appstreamcli (appstream) nor desktop-file-validate (desktop-file-utils) is installed"
    exit 77
fi

root="$(mktemp -d /tmp/lignoscope-metadata.XXXXXX)"
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$root.log" 2>&1 || { cat "$root.log"; rm -f "$root.log"; exit 1; }
rm -f "$root.log"
share="$root/usr/share"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if $have_appstream; then
    # The one pedantic note allowed: the id keeps the capital of the application's name, as
    # reverse-DNS ids commonly do (it names the desktop entry and the icon too).
    out="$(appstreamcli validate-tree --pedantic --no-net "$root" 2>&1)"
    status=$?
    unexpected="$(grep -E '^ *[EWIP]: ' <<<"$out" | grep -v ': cid-contains-uppercase-letter ')"
    [ "$status" -eq 0 ] || fail "appstreamcli validate-tree exited with $status"
    [ -z "$unexpected" ] || fail "appstreamcli reports: $unexpected"
    [ "$status" -eq 0 ] && [ -z "$unexpected" ] || echo "$out"
else
    echo "NOTE: appstreamcli not installed, AppStream check skipped"
fi

desktop="$share/applications/$id.desktop"
if $have_desktop; then
    out="$(desktop-file-validate "$desktop" 2>&1)"
    status=$?
    [ "$status" -eq 0 ] && [ -z "$out" ] || fail "desktop-file-validate ($status): $out"
else
    echo "NOTE: desktop-file-validate not installed, desktop entry check skipped"
fi

# The icon the entry and the metainfo name, in the hicolor theme at each size and as SVG.
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo does not launch $id.desktop"
for size in 16 22 24 32 48 64 128 256; do
    png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$png" ] || { fail "no icon at $size pixels"; continue; }
    if command -v identify >/dev/null; then
        got="$(identify -format '%wx%h' "$png")"
        [ "$got" = "${size}x${size}" ] || fail "the $size-pixel icon is $got"
    fi
done
[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"

# The program's windows as Qt makes them, started by the entry's Exec: WM_CLASS is the program
# file's name twice, and the program names the entry in _KDE_NET_WM_DESKTOP_FILE. GNOME Shell and
# KWin must both find the installed entry, and its icon, for such a window (e2e.accessibility reads
# the real windows' properties).
program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
[ -f "$root/usr/bin/$program" ] || fail "the entry's Exec ($program) is not the installed program"
if command -v python3 >/dev/null; then
    got="$(printf 'WM_CLASS = "%s", "%s"\n_KDE_NET_WM_DESKTOP_FILE = "%s"\n' "$program" "$program" "$id" |
        python3 "$(dirname "$0")/window_desktop_entry.py" "$share/applications")"
    expected="gnome $id.desktop $id
kwin $id.desktop $id"
    [ "$got" = "$expected" ] || fail "the program's windows are given: $(tr '\n' ';' <<<"$got") (expected the entry $id.desktop and the icon $id for both)"
else
    echo "NOTE: python3 not installed, the windows' desktop entry not checked"
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS: desktop entry, metainfo and icons"
