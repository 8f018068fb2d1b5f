#!/usr/bin/env bash
# Memory of the real program kept connected: Xvfb, trayer as the notification area, a network
# namespace with a default route, and the program's clock sped up by faketime so that a long
# stretch of connected seconds passes in a short run. Prints the resident size every
# `step` real seconds with the simulated seconds elapsed and the total in the log (the
# checkpoints write it once a minute: the connected seconds the program really counted, on a
# loaded machine fewer than the simulated ones). Needs root (the namespace).
#   bench/memory-connected.sh PROGRAM [REAL_SECONDS=120] [RATE=20] [WRAPPER...]
# WRAPPER (e.g. "heaptrack -o /tmp/lgs") runs the program under a tool.
set -uo pipefail
program="$(readlink -f "$1")"
real="${2:-120}"
rate="${3:-20}"
shift $(($# < 3 ? $# : 3))
wrapper=("$@")
launcher="$(mktemp /tmp/lignoscope-memory-launch.XXXXXX)"
cat >"$launcher" <<LAUNCH
#!/bin/sh
# libfaketime itself rather than faketime(1), which forks: the program must get the signals.
export LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1 FAKETIME="+0 x$rate"
exec ${wrapper[*]} "$program"
LAUNCH
chmod +x "$launcher"
E2E_APP="$launcher"
source "$(dirname "$0")/../tests/e2e/lib.sh"
e2e_begin memory-connected
require_netns
start_display 1024x600x24
start_tray
connect
# As start_app, without waiting for the window (on a loaded machine under faketime it may take
# longer than the scenarios allow).
(cd "$WORK" && exec ip netns exec "$NS" env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    -u SESSION_MANAGER DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" XDG_RUNTIME_DIR="$WORK/runtime" \
    QT_QPA_PLATFORM=xcb "$E2E_APP") >"$WORK/program.log" 2>&1 &
APP_PID=$!
step=10
# The program proper: the process whose command is the program (under a wrapper, a child).
prog_pid() { pgrep -f -n "^$program" 2>/dev/null || echo "$APP_PID"; }
printf '%8s %12s %14s %10s\n' real_s simulated_s logged_total_s rss_kb
for ((t = 0; t <= real; t += step)); do
    rss="$(awk '/VmRSS/ { print $2 }' "/proc/$(prog_pid)/status" 2>/dev/null)"
    total="$(sed -n 2p "$WORK/decompte_internet.log" 2>/dev/null | tr -d '\r')"
    printf '%8d %12d %14s %10s\n' "$t" $((t * rate)) "${total:-?}" "${rss:-?}"
    [ "$t" -lt "$real" ] && sleep "$step"
done
rm -f "$launcher"
