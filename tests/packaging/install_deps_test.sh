#!/usr/bin/env bash
# scripts/install-deps run by a user without root: with no sudo, with a sudo that wants a password
# nobody can type, with a password-less sudo, and with nothing missing. dpkg-query, sudo, apt-get
# and id are stand-ins on a PATH of their own, so nothing is installed. As root the script runs
# as "nobody" (setpriv); as any other user, as that user.
#
#   tests/packaging/install_deps_test.sh scripts/install-deps
set -uo pipefail
script="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    if ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
        echo "SKIP: running as root without setpriv or the user nobody"
        exit 77
    fi
    as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
fi

work="$(mktemp -d /tmp/lignoscope-install-deps.XXXXXX)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$script" "$work/install-deps"
mkdir "$work/bin"
# Only these tools are on the PATH, so a sudo installed on this machine is not seen.
for tool in bash sh env grep cat true; do ln -s "$(type -P "$tool")" "$work/bin/$tool"; done

# dpkg-query: everything is installed except the packages named in FAKE_MISSING.
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/bin/sh
package=$3
for m in $FAKE_MISSING; do [ "$m" = "$package" ] && exit 1; done
printf 'install ok installed'
FAKE
# apt-get: records how it was called.
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_CALLS"
FAKE
# sudo: "nopasswd" runs the command; "password" wants a password, which it can only read on a
# terminal, so it fails with sudo's own words. Every call is recorded.
cat >"$work/bin/sudo.fake" <<'FAKE'
#!/bin/sh
echo "sudo $*" >>"$FAKE_CALLS"
if [ "$FAKE_SUDO" = nopasswd ]; then
    [ "$1" = -n ] && shift
    exec "$@"
fi
if [ "$1" = -n ]; then echo "sudo: a password is required" >&2; exit 1; fi
echo "sudo: a terminal is required to read the password; either use the -S option to read from standard input or configure an askpass helper" >&2
exit 1
FAKE
# id: the real one, except for the group list, which FAKE_GROUPS gives.
cat >"$work/bin/id" <<FAKE
#!/bin/sh
if [ "\$1" = -nG ] && [ -n "\$FAKE_GROUPS" ]; then echo "\$FAKE_GROUPS"; exit 0; fi
exec $(command -v id) "\$@"
FAKE
chmod 755 "$work"/bin/*

failures=0
fail() { echo "FAIL [$name]: $*"; failures=$((failures + 1)); }

# name | packages missing | sudo (none, password, nopasswd) | groups | expected status | expected line in the output
cases=(
  "nothing missing|||users|0|install-deps: all packages present"
  "no sudo|cmake xvfb|none|users|1|    su -c 'apt-get update && apt-get install --no-install-recommends cmake xvfb'"
  "sudo wants a password, not a sudoer|trayer|password|users|1|    su -c 'apt-get update && apt-get install --no-install-recommends trayer'"
  "sudo wants a password, a sudoer|xdotool openbox|password|users sudo|1|    sudo sh -c 'apt-get update && apt-get install --no-install-recommends xdotool openbox'"
  "password-less sudo|xdotool openbox|nopasswd|users|0|"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name missing sudo groups status line <<<"$row"
    before=$failures
    rm -f "$work/bin/sudo" "$work/calls" "$work/out"
    [ "$sudo" = password ] || [ "$sudo" = nopasswd ] && ln -s sudo.fake "$work/bin/sudo"
    : >"$work/calls"
    chmod 666 "$work/calls"
    "${as_user[@]}" env -i PATH="$work/bin" HOME=/ FAKE_MISSING="$missing" FAKE_SUDO="$sudo" \
        FAKE_GROUPS="$groups" FAKE_CALLS="$work/calls" \
        bash "$work/install-deps" </dev/null >"$work/out" 2>&1
    got=$?
    [ "$got" -eq "$status" ] || fail "exit status $got, expected $status"
    if [ -n "$line" ] && ! grep -qxF -- "$line" "$work/out"; then fail "no line: $line"; fi
    if [ -n "$missing" ] && [ "$status" -ne 0 ]; then
        grep -qxF "install-deps: missing packages: $missing" "$work/out" || fail "the missing packages are not named"
        # Never a sudo that could prompt, and never an installation that cannot work.
        grep -v '^sudo -n true$' "$work/calls" | grep -q . && fail "called: $(cat "$work/calls")"
        grep -q 'terminal is required' "$work/out" && fail "sudo asked for a password"
    fi
    if [ "$sudo" = nopasswd ]; then
        grep -qxF "apt-get install -y -qq --no-install-recommends $missing" "$work/calls" || fail "apt-get not called through sudo: $(cat "$work/calls")"
    fi
    [ "$failures" -eq "$before" ] || { echo "--- output:"; cat "$work/out"; echo "--- calls:"; cat "$work/calls"; }
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS: install-deps without root (${#cases[@]} cases)"
