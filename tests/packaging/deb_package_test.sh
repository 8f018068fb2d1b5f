#!/usr/bin/env bash
# Builds the Debian package from a build directory (cpack -G DEB, into a temporary directory)
# and checks it: its name, its control fields (dependencies computed by dpkg-shlibdeps), every
# file with its mode and owner, the stripped program, the manual page, the copyright and the
# changelog, and lintian's verdict (no error, no warning). Skipped (77) where dpkg-deb, lintian
# or dpkg-shlibdeps is missing.
#
#   tests/packaging/deb_package_test.sh BUILD_DIRECTORY VERSION
set -uo pipefail
build="$(cd "$1" && pwd)"
version="$2"

for tool in dpkg-deb lintian dpkg-shlibdeps cpack readelf; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps installs dpkg-dev, lintian and binutils)"
        exit 77
    fi
done

out="$(mktemp -d /tmp/lignoscope-deb.XXXXXX)"
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! (cd "$out" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out") >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    echo "FAIL: cpack -G DEB"
    exit 1
fi
deb="$out/lignoscope_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$out"; echo "FAIL: no $(basename "$deb")"; exit 1; }

# ---- control fields ----
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lignoscope ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
# From dpkg-shlibdeps: the C and C++ run-times and the three Qt libraries the program links.
depends="$(field Depends)"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -Eq "(^|, )${lib//+/\\+} \(>= [^)]+\)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "no Maintainer or Description"

# ---- every file, its mode and its owner ----
id=io.github.lignoscope.Lignoscope
expected_files="./usr/bin/lignoscope -rwxr-xr-x
./usr/share/applications/$id.desktop -rw-r--r--
./usr/share/doc/lignoscope/changelog.gz -rw-r--r--
./usr/share/doc/lignoscope/copyright -rw-r--r--
./usr/share/man/man1/lignoscope.1.gz -rw-r--r--
./usr/share/metainfo/$id.metainfo.xml -rw-r--r--
./usr/share/icons/hicolor/scalable/apps/$id.svg -rw-r--r--"
for size in 16 22 24 32 48 64 128 256; do
    expected_files+=$'\n'"./usr/share/icons/hicolor/${size}x${size}/apps/$id.png -rw-r--r--"
done
for size in 16 22 24 32 48 64; do
    for frame in 0 1 2; do
        expected_files+=$'\n'"./usr/share/icons/hicolor/${size}x${size}/status/$id-tray$frame.png -rw-r--r--"
    done
done
listing="$(dpkg-deb -c "$deb")"
got_files="$(awk '$1 !~ /^d/ { print $6, $1 }' <<<"$listing" | sort)"
diff <(sort <<<"$expected_files") <(echo "$got_files") >"$out/files.diff" || { fail "files differ (expected <, got >):"; cat "$out/files.diff"; }
awk '$2 != "root/root" { print }' <<<"$listing" | grep -q . && fail "entries not owned by root: $(awk '$2 != "root/root"' <<<"$listing")"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print }' <<<"$listing" | grep -q . && fail "directories not 0755: $(awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' <<<"$listing")"

root="$out/root"
dpkg-deb -x "$deb" "$root"

# ---- the program: no symbol table, no debugging sections ----
sections="$(readelf -S --wide "$root/usr/bin/lignoscope")"
grep -Eq ' \.(symtab|debug_[a-z]+) ' <<<"$sections" && fail "the program is not stripped"

# ---- manual page and changelog: gzip -9 with no name and no time stamp (gzip -9n) ----
for gz in usr/share/man/man1/lignoscope.1.gz usr/share/doc/lignoscope/changelog.gz; do
    header="$(od -An -tx1 -N9 "$root/$gz" | tr -d ' \n')"
    # magic 1f8b, deflate 08, flags 00 (no name), time 00000000, extra flags 02 (best compression)
    [ "$header" = 1f8b08000000000002 ] || fail "$gz is not gzip -9n: header $header"
done
man="$(gzip -dc "$root/usr/share/man/man1/lignoscope.1.gz")"
for text in '^\.TH LIGNOSCOPE 1 ' '^\.SH FILES' '^\.SH SIGNALS' 'decompte_internet\.log' '/proc/net/route' \
            '/proc/net/ipv6_route' '/sys/class/net/' '/flags' '/type' '/statistics/rx_bytes' 'SIGTERM' 'SIGHUP'; do
    grep -q -- "$text" <<<"$man" || fail "the manual page lacks $text"
done
first="$(gzip -dc "$root/usr/share/doc/lignoscope/changelog.gz" | head -1)"
[[ "$first" == "lignoscope ($version) "* ]] || fail "the changelog's last entry is not $version: $first"

# ---- copyright: machine-readable, GPL-3.0-or-later ----
copyright="$root/usr/share/doc/lignoscope/copyright"
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file names no GPL-3+ licence"
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright file does not point to the GPL text"

# ---- lintian: no error, no warning ----
# lintian leaves a database of the ELF files it read in its temporary directory (mldbm-elf-*):
# this test's own, removed at the end.
verdict="$(TMPDIR="$out" lintian --no-cfg "$deb" 2>&1 | grep -v 'running with root privileges is not recommended')"
grep -E '^[EW]: ' <<<"$verdict" && fail "lintian reports errors or warnings"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: $(basename "$deb"): $(grep -c . <<<"$got_files") files, Depends: $depends; lintian: no error, no warning"
