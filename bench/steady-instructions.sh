#!/usr/bin/env bash
# User-space instructions per second of steady running, program, Qt baseline, floor and Qt floor,
# under callgrind (repeatable where CPU time is not): each runs on its own Xvfb with trayer; counting
# starts WARMUP_S seconds after the launch (the counters are zeroed then, so a start-up that a
# loaded machine made slow is not counted) and lasts COUNT_S seconds. Kernel work is not counted.
# Usage: bench/steady-instructions.sh [BUILD_DIR]
# Environment: WARMUP_S (15), COUNT_S (30), GEOMETRY (1920x1080x24), STATE (connected |
# disconnected, default disconnected; needs root for the network namespace), WHO (the programs,
# default "program baseline floor"; "qtfloor" is the Qt floor), KEEP=1 to keep the callgrind outputs
# for callgrind_annotate (e.g. `callgrind_annotate --inclusive=yes DIR/program.out.1`).
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
WARMUP_S="${WARMUP_S:-15}"
COUNT_S="${COUNT_S:-30}"
GEOMETRY="${GEOMETRY:-1920x1080x24}"
STATE="${STATE:-disconnected}"
WHO="${WHO:-program baseline floor}"
WORK="$(mktemp -d /tmp/lignoscope-instr-XXXXXX)"
NS="lgs-instr-$$"
PIDS=()
cleanup() {
    local p
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
    ip netns del "$NS" 2>/dev/null || true
    if [ "${KEEP:-0}" = 1 ]; then echo "callgrind outputs kept in $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

. "$ROOT/bench/netns.sh"
bench_netns_create "$NS" 10.216.0
bench_netns_state "$NS" 10.216.0 "$STATE"

n=$((200 + $$ % 300))
display() {
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "$GEOMETRY" -nolisten tcp -noreset >/dev/null 2>&1 &
    PIDS+=("$!")
    for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
    DISPLAY=":$n" trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
    PIDS+=("$!")
    sleep 0.5
    d=$n  # a global, not echoed: a command substitution would lose the PIDS it adds to
}
mkdir -p "$WORK/runtime" && chmod 700 "$WORK/runtime"

declare -A PID
for who in $WHO; do
    display; n=$((d + 1))
    case "$who" in
        program) bin="$BUILD/lignoscope" ;;
        baseline) bin="$BUILD/lignoscope_baseline" ;;
        floor) bin="$BUILD/lignoscope_floor" ;;
        qtfloor) bin="$BUILD/lignoscope_qtfloor" ;;
        *) echo "unknown program $who" >&2; exit 2 ;;
    esac
    mkdir -p "$WORK/$who"
    (cd "$WORK/$who" && exec ip netns exec "$NS" env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
        -u SESSION_MANAGER DISPLAY=":$d" XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=xcb \
        valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$WORK/$who.out" "$bin" \
        >"$WORK/$who.log" 2>&1) &
    PID[$who]=$!
    PIDS+=("$!")
done
sleep "$WARMUP_S"
# callgrind_control returns once the program has taken the command: the counters are zeroed
# right after the instrumentation is on, with nothing counted in between worth a wait.
for who in $WHO; do callgrind_control -i on "${PID[$who]}" >/dev/null 2>&1; done
for who in $WHO; do callgrind_control -z "${PID[$who]}" >/dev/null 2>&1; done
sleep "$COUNT_S"
for who in $WHO; do callgrind_control -d "${PID[$who]}" >/dev/null 2>&1; done
sleep 1
for who in $WHO; do
    total=0
    for f in "$WORK/$who.out"*; do
        v="$(awk '/^summary:/ {print $2}' "$f")"; total=$((total + ${v:-0}))
    done
    echo "$who $STATE: $((total / COUNT_S)) user-space instructions per second"
done
