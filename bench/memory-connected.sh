#!/usr/bin/env bash
# Memory of the real program kept connected: Xvfb, trayer as the notification area, a network
# namespace with a default route, and the program's clock sped up by faketime so that a long
# stretch of connected seconds passes in a short run. The run is measured in what the program
# counts, not in wall time: at each checkpoint (the log's total changes once a minute of the
# program's clock) it prints the resident size with the real seconds elapsed and the total in the
# log, until COUNTED seconds are in the log, however fast or slow the machine. Needs root (the
# namespace).
#   bench/memory-connected.sh PROGRAM [COUNTED=2400] [RATE=20] [WRAPPER...]
# WRAPPER (e.g. "heaptrack -o /tmp/lgs") runs the program under a tool.
set -uo pipefail
program="$(readlink -f "$1")"
counted="${2:-2400}"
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
# The program proper: the process whose command is the program (under a wrapper, a child).
prog_pid() { pgrep -f -n "^$program" 2>/dev/null || echo "$APP_PID"; }
started="$(now)"
sample() {
    local rss
    rss="$(awk '/VmRSS/ { print $2 }' "/proc/$(prog_pid)/status" 2>/dev/null)"
    printf '%8s %14s %10s\n' "$(elapsed_since "$started")" "$1" "${rss:-?}"
}
printf '%8s %14s %10s\n' real_s logged_total_s rss_kb
first="$(log_line 2 2>/dev/null)"
total="$first"
sample "${total:-?}"
# A checkpoint is due every 60 of the program's seconds: 60 / RATE real seconds, stretched by
# E2E_SLACK; a program that stopped counting ends the run instead of hanging it.
while [ -z "$first" ] || [ $((total - first)) -lt "$counted" ]; do
    total="$(wait_log_total_change "$total" $((60 / rate + 1)))" || { echo "no checkpoint came: the count stopped" >&2; break; }
    [ -n "$first" ] || first="$total"
    sample "$total"
done
rm -f "$launcher"
