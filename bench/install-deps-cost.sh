#!/usr/bin/env bash
# What each set of scripts/install-deps costs on a fresh Debian 12: the number of packages apt
# would install, the archives it would fetch and the disk space they would take. Nothing is
# installed: apt-get plans against the package status of a new debootstrap system (the default
# variant, what a Debian 12 container or a minimal installation starts from), with this machine's
# package lists (run apt-get update first).
#
#   bench/install-deps-cost.sh [BASE]
#
# BASE is that system: a directory or a tarball of it. By default the one that
# shared/tools/fresh-debian keeps (/var/cache/fresh-debian/bookworm-base.tar); without it, the
# package set that `debootstrap --print-debs` names, marked installed from this machine's lists.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
base=${1:-/var/cache/fresh-debian/bookworm-base.tar}
work="$(mktemp -d /tmp/lignoscope-deps-cost.XXXXXX)"
trap 'rm -rf "$work"' EXIT

if [ -d "$base" ]; then
    cp "$base/var/lib/dpkg/status" "$work/status"
elif [ -f "$base" ]; then
    tar -xOf "$base" ./var/lib/dpkg/status >"$work/status"
else
    command -v debootstrap >/dev/null || { echo "no base system at $base and no debootstrap to name one" >&2; exit 1; }
    mirror=$(grep -rhoE '^(URIs:|deb) +[a-z]+://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null |
             awk '{print $2}' | head -n 1)
    debootstrap --print-debs bookworm "$work/target" "$mirror" | tr ' ' '\n' | sed '/^$/d' | sort -u >"$work/base"
    # Its status file: each package's record from the lists, marked installed.
    apt-cache dumpavail >"$work/available"
    awk -v list="$work/base" 'BEGIN { while ((getline p < list) > 0) want[p] = 1; RS = ""; FS = "\n"; ORS = "" }
        { name = $1; sub(/^Package: /, "", name); if (!(name in want) || seen[name]++) next
          out = ""
          for (i = 1; i <= NF; i++) {
              if ($i ~ /^(Filename|Size|MD5sum|SHA256|Description-md5):/) continue
              out = out $i "\n"
              if (i == 1) out = out "Status: install ok installed\n"
          }
          print out "\n" }' "$work/available" >"$work/status"
fi
echo "base system: $(grep -c '^Status: install ok installed' "$work/status") packages (debootstrap's default variant)"

# apt-get prints the figures and stops at its question (--assume-no).
for set in run test; do
    apt-get install --no-install-recommends --assume-no -o Dir::State::status="$work/status" \
        $(bash "$root/scripts/install-deps" --list --$set) >"$work/$set.out" 2>&1 || true
    count="$(awk '/newly installed/ { print $3 }' "$work/$set.out")"
    archives="$(sed -n 's|^Need to get \([^/]*/\)\?\(.*\) of archives\.$|\2|p' "$work/$set.out")"
    disk="$(sed -n 's/^After this operation, \(.*\) of additional disk space will be used\.$/\1/p' "$work/$set.out")"
    [ -n "$count" ] || { echo "apt-get could not plan the --$set set:" >&2; cat "$work/$set.out" >&2; exit 1; }
    echo "install-deps --$set: $count packages, $archives to download, $disk on disk"
done
