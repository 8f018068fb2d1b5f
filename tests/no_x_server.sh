#!/usr/bin/env bash
# Without a reachable X server the program says so in French and ends with status 1, touching
# nothing: only WAYLAND_DISPLAY set (a Wayland session without XWayland), nothing set at all, and
# a DISPLAY where no server answers.
# Usage: no_x_server.sh PATH-TO-LIGNOSCOPE
set -uo pipefail
app="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$(mktemp -d /tmp/lignoscope-nox.XXXXXX)"
trap 'rm -rf "$work"' EXIT
failed=0
free_display=$((900 + $$ % 90))
while [ -e "/tmp/.X11-unix/X$free_display" ] || [ -e "/tmp/.X$free_display-lock" ]; do free_display=$((free_display + 1)); done

# name | environment
cases=(
    "only WAYLAND_DISPLAY|WAYLAND_DISPLAY=wayland-lignoscope-test"
    "nothing|"
    "a DISPLAY where no server answers|DISPLAY=:$free_display"
)
for entry in "${cases[@]}"; do
    name="${entry%%|*}"
    vars="${entry#*|}"
    dir="$work/$((RANDOM))"
    mkdir -p "$dir"
    # shellcheck disable=SC2086
    (cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XAUTHORITY $vars \
        timeout -k 5 60 "$app" >"$work/out" 2>"$work/err")
    status=$?
    message="$(cat "$work/err")"
    if [ "$status" = 1 ] && grep -q "serveur X" "$work/err" && grep -q "XWayland" "$work/err" &&
        [ -z "$(ls -A "$dir")" ]; then
        echo "ok: $name: status 1, \"$(head -n 1 "$work/err")\""
    else
        echo "FAIL: $name: status $status, files: $(ls -A "$dir" | tr '\n' ' '), message: $message"
        failed=1
    fi
done
exit "$failed"
