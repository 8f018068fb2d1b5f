#!/usr/bin/env bash
# scripts/install-deps run by a user without root: with no sudo, with a sudo that wants a password
# nobody can type, with a password-less sudo, and with nothing missing; for the program's set
# (--run), which must name and install only its own packages, and for the tests' set (--test, the
# default), which holds it. dpkg-query, sudo, apt-get and id are stand-ins on a PATH of their own,
# so nothing is installed. As root the script runs as "nobody" (setpriv); as any other user, as
# that user.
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
name="the sets"
fail() { echo "FAIL [$name]: $*"; failures=$((failures + 1)); }

# The two sets as the script lists them: the program's inside the tests', and a package of each
# for the cases below.
run_set="$(env -i PATH="$work/bin" bash "$work/install-deps" --list --run)"
test_set="$(env -i PATH="$work/bin" bash "$work/install-deps" --list --test)"
run_only_in_test="$(grep -vxF -f <(echo "$run_set") <<<"$test_set")"
[ -n "$run_set" ] && [ -n "$run_only_in_test" ] || fail "the sets are not two: --run lists $(wc -l <<<"$run_set"), --test $(wc -l <<<"$test_set")"
[ "$(head -n "$(wc -l <<<"$run_set")" <<<"$test_set")" = "$run_set" ] || fail "--test does not hold every package of --run"
for p in cmake qt6-base-dev xvfb trayer xdotool imagemagick; do
    grep -qxF "$p" <<<"$run_set" || fail "--run lacks $p"
done
for p in valgrind libgtest-dev clang weston lintian; do
    grep -qxF "$p" <<<"$run_set" && fail "--run holds $p, which only the tests need"
    grep -qxF "$p" <<<"$test_set" || fail "--test lacks $p"
done
[ "$(env -i PATH="$work/bin" bash "$work/install-deps" --list)" = "$test_set" ] || fail "no option is not --test"
env -i PATH="$work/bin" bash "$work/install-deps" --bogus >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown option is not refused with status 2"

# name | option | packages missing | sudo (none, password, nopasswd) | groups | expected status |
# the missing packages it must name and install | expected line in the output
cases=(
  "nothing missing|--test|||users|0||install-deps: all packages present"
  "no sudo|--test|cmake xvfb|none|users|1|cmake xvfb|    su -c 'apt-get update && apt-get install --no-install-recommends cmake xvfb'"
  "sudo wants a password, not a sudoer|--test|trayer|password|users|1|trayer|    su -c 'apt-get update && apt-get install --no-install-recommends trayer'"
  "sudo wants a password, a sudoer||xdotool openbox|password|users sudo|1|xdotool openbox|    sudo sh -c 'apt-get update && apt-get install --no-install-recommends xdotool openbox'"
  "password-less sudo|--test|xdotool openbox|nopasswd|users|0|xdotool openbox|"
  "the program's set: only test packages missing|--run|valgrind weston|none|users|0||install-deps: all packages present"
  "the program's set names only its own|--run|cmake valgrind xvfb clang|none|users|1|cmake xvfb|    su -c 'apt-get update && apt-get install --no-install-recommends cmake xvfb'"
  "the tests' set names both|--test|cmake valgrind xvfb clang|none|users|1|cmake valgrind xvfb clang|    su -c 'apt-get update && apt-get install --no-install-recommends cmake xvfb valgrind clang'"
  "the program's set through sudo|--run|trayer lintian|nopasswd|users|0|trayer|"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name option missing sudo groups status named line <<<"$row"
    before=$failures
    rm -f "$work/bin/sudo" "$work/calls" "$work/out"
    [ "$sudo" = password ] || [ "$sudo" = nopasswd ] && ln -s sudo.fake "$work/bin/sudo"
    : >"$work/calls"
    chmod 666 "$work/calls"
    "${as_user[@]}" env -i PATH="$work/bin" HOME=/ FAKE_MISSING="$missing" FAKE_SUDO="$sudo" \
        FAKE_GROUPS="$groups" FAKE_CALLS="$work/calls" \
        bash "$work/install-deps" ${option:+"$option"} </dev/null >"$work/out" 2>&1
    got=$?
    [ "$got" -eq "$status" ] || fail "exit status $got, expected $status"
    if [ -n "$line" ] && ! grep -qxF -- "$line" "$work/out"; then fail "no line: $line"; fi
    # The packages are named in the order of the set.
    in_set_order="$(for p in $( [ "$option" = --run ] && echo "$run_set" || echo "$test_set"); do
        [[ " $named " == *" $p "* ]] && printf '%s ' "$p"; done)"
    in_set_order="${in_set_order% }"
    if [ -n "$named" ] && [ "$status" -ne 0 ]; then
        grep -qxF "install-deps: missing packages: $in_set_order" "$work/out" || fail "the missing packages are not named as: $in_set_order"
        # Never a sudo that could prompt, and never an installation that cannot work.
        grep -v '^sudo -n true$' "$work/calls" | grep -q . && fail "called: $(cat "$work/calls")"
        grep -q 'terminal is required' "$work/out" && fail "sudo asked for a password"
    fi
    if [ -z "$named" ]; then
        grep -q 'apt-get' "$work/calls" && fail "apt-get called with nothing to install: $(cat "$work/calls")"
    elif [ "$sudo" = nopasswd ]; then
        grep -qxF "apt-get install -y -qq --no-install-recommends $in_set_order" "$work/calls" || fail "apt-get not called through sudo for $in_set_order: $(cat "$work/calls")"
    fi
    [ "$failures" -eq "$before" ] || { echo "--- [$name] output:"; cat "$work/out"; echo "--- calls:"; cat "$work/calls"; }
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS: install-deps without root (${#cases[@]} cases)"
