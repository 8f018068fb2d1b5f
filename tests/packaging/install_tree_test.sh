#!/usr/bin/env bash
# The README's "By hand" install: `cmake --install BUILD` into a staging directory (DESTDIR)
# puts under the build's prefix (/usr/local unless configured otherwise) the files the README
# lists, and nothing else: the program, its manual page, the desktop entry and AppStream
# metainfo, the theme icons (the program's and the tray animation's frames), the copyright and the changelog; the installed program is the
# built one and runs far enough to say it has no X server.
#
#   tests/packaging/install_tree_test.sh BUILD_DIRECTORY
set -uo pipefail
build="$(cd "$1" && pwd)"
id=io.github.lignoscope.Lignoscope

prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")"
[ -n "$prefix" ] || { echo "FAIL: no CMAKE_INSTALL_PREFIX in $build/CMakeCache.txt"; exit 1; }
stage="$(mktemp -d /tmp/lignoscope-install.XXXXXX)"
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" >"$stage.log" 2>&1 || { cat "$stage.log"; rm -f "$stage.log"; echo "FAIL: cmake --install"; exit 1; }
rm -f "$stage.log"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expected="bin/lignoscope
share/applications/$id.desktop
share/doc/lignoscope/changelog.gz
share/doc/lignoscope/copyright
share/man/man1/lignoscope.1.gz
share/metainfo/$id.metainfo.xml
share/icons/hicolor/scalable/apps/$id.svg"
for size in 16 22 24 32 48 64 128 256; do
    expected+=$'\n'"share/icons/hicolor/${size}x${size}/apps/$id.png"
done
for size in 16 22 24 32 48 64; do
    for frame in 0 1 2; do
        expected+=$'\n'"share/icons/hicolor/${size}x${size}/status/$id-tray$frame.png"
    done
done
got="$(cd "$stage$prefix" 2>/dev/null && find . -type f | sed 's|^\./||' | sort)"
unexpected="$(comm -13 <(sort <<<"$expected") <(echo "$got"))"
lacking="$(comm -23 <(sort <<<"$expected") <(echo "$got"))"
[ -z "$lacking" ] || fail "not installed under $prefix: $(echo $lacking)"
[ -z "$unexpected" ] || fail "installed under $prefix but not listed: $(echo $unexpected)"
stray="$(cd "$stage" && find . -type f | grep -v "^\.$prefix/")"
[ -z "$stray" ] || fail "installed outside $prefix: $(echo $stray)"

program="$stage$prefix/bin/lignoscope"
if [ -x "$program" ]; then
    cmp -s "$program" "$build/lignoscope" || fail "the installed program is not the built one"
    # Waits for the program's end; ctest's TIMEOUT for this test is the guard against a hang.
    out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XAUTHORITY "$program" 2>&1)"
    status=$?
    [ "$status" -eq 1 ] && [ -n "$out" ] || fail "the installed program without X: status $status, output '$out'"
else
    fail "the installed program is not executable"
fi
gzip -t "$stage$prefix/share/man/man1/lignoscope.1.gz" 2>/dev/null || fail "the manual page is not a gzip file"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: cmake --install puts the $(wc -l <<<"$expected") files the README lists under $prefix"
