#!/usr/bin/env bash
# What each set of scripts/install-deps costs on a fresh Debian 12: the number of packages apt
# would install, the archives it would fetch and the disk space they would take. Nothing is
# installed: apt-get works against a package status of its own that holds a minimal system, the
# packages of Priority required and important with what they depend on (what debootstrap
# installs), taken from this machine's package lists (run apt-get update first).
#
#   bench/install-deps-cost.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d /tmp/lignoscope-deps-cost.XXXXXX)"
trap 'rm -rf "$work"' EXIT

apt-cache dumpavail >"$work/available"
# The base system: required and important, and everything they need.
awk 'BEGIN { RS = ""; FS = "\n" }
    /\nPriority: (required|important)(\n|$)/ { sub(/^Package: /, "", $1); print $1 }' "$work/available" >"$work/priority"
: >"$work/empty"
apt-get install --simulate --no-install-recommends -o Dir::State::status="$work/empty" $(cat "$work/priority") |
    awk '/^Inst / { print $2 }' | sort -u >"$work/base"
# Its status file: each package's record from the lists, marked installed.
awk -v list="$work/base" 'BEGIN { while ((getline p < list) > 0) want[p] = 1; RS = ""; FS = "\n"; ORS = "" }
    { name = $1; sub(/^Package: /, "", name); if (!(name in want)) next
      out = ""
      for (i = 1; i <= NF; i++) {
          if ($i ~ /^(Filename|Size|MD5sum|SHA256|Description-md5):/) continue
          out = out $i "\n"
          if (i == 1) out = out "Status: install ok installed\n"
      }
      print out "\n" }' "$work/available" >"$work/status"
echo "base system: $(wc -l <"$work/base") packages (Priority required and important, with their dependencies)"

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
