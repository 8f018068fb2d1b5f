#!/usr/bin/env bash
# Runs the micro-benchmarks on real routing tables of both kinds: in a network namespace with a
# default route through a veth (connected) and without one (disconnected), then the callgrind
# instruction counts of the same calls (disconnected and connected monitor tick, motion tick,
# route read).
# Usage: bench/micro.sh [BUILD_DIR]   (as root: the namespace needs it)
# Environment: REPS (benchmark repetitions, 5), CG_TICKS (calls counted under callgrind, 50).
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
BENCH="$BUILD/lignoscope_bench"
REPS="${REPS:-5}"
CG_TICKS="${CG_TICKS:-50}"
[ -x "$BENCH" ] || { echo "missing $BENCH" >&2; exit 2; }

NS="lgs-micro-$$"
WORK="$(mktemp -d /tmp/lignoscope-micro-XXXXXX)"
cleanup() { ip netns del "$NS" 2>/dev/null || true; rm -rf "$WORK"; }
trap cleanup EXIT

. "$ROOT/bench/netns.sh"
bench_netns_create "$NS" 10.215.0

run() { ip netns exec "$NS" env -u DISPLAY QT_QPA_PLATFORM=offscreen "$@"; }

for state in disconnected connected; do
    bench_netns_state "$NS" 10.215.0 "$state"
    echo "== $state: routing tables"
    ip netns exec "$NS" cat /proc/net/route
    echo "== $state: Google Benchmark, $REPS repetitions"
    filter='RouteTablesRead|MotionTick'
    [ "$state" = connected ] && filter="$filter|MonitorTick/Connected" || filter="$filter|MonitorTick/Disconnected"
    run "$BENCH" --benchmark_filter="$filter" --benchmark_repetitions="$REPS" \
        --benchmark_report_aggregates_only=true 2>/dev/null
    echo "== $state: callgrind, instructions per call ($CG_TICKS calls)"
    for c in route-read monitor-tick motion-tick motion-tick-whole-skin; do
        run valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$WORK/cg.$c.$state" \
            "$BENCH" --callgrind "$c" "$CG_TICKS" >/dev/null 2>"$WORK/cg.$c.$state.log" || true
        total="$(awk '/Collected :/ {print $4}' "$WORK/cg.$c.$state.log")"
        [ -n "$total" ] || { echo "$c $state: not run (see the benchmark's --callgrind cases)"; continue; }
        echo "$c $state: $((total / CG_TICKS)) instructions per call"
    done
done
