#!/usr/bin/env bash
# Whole-process figures of the program against the baseline, each on its own virtual display
# (Xvfb, with trayer as the tray), run at the same time so that both see the same machine load:
#   - CPU time, context switches (every thread, voluntary + involuntary) and the X server's CPU
#     over STEADY_S seconds after a WARMUP_S-second start, in a network namespace with a default
#     route (connected) and without one (disconnected), ROUNDS times each, swapping the displays;
#   - peak resident memory (VmHWM) at the end of each run;
#   - launch to first frame (exec until the skin is on screen), LAUNCHES times each, alternating,
#     median.
# Usage: bench/measure.sh [BUILD_DIR]   (as root: the namespaces need it)
# Environment: ROUNDS (2), STEADY_S (60), WARMUP_S (5), LAUNCHES (10), GEOMETRY (1920x1080x24),
# STATES ("connected disconnected"), OUT (a file for the raw figures; default under the temp dir).
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
APP="$BUILD/lignoscope"
BASE="$BUILD/lignoscope_baseline"
PROBE="$BUILD/lignoscope_firstframe"
SKIN="$ROOT/resources/art/skin.bmp"
ROUNDS="${ROUNDS:-2}"
STEADY_S="${STEADY_S:-60}"
WARMUP_S="${WARMUP_S:-5}"
LAUNCHES="${LAUNCHES:-10}"
GEOMETRY="${GEOMETRY:-1920x1080x24}"
STATES="${STATES:-connected disconnected}"
for f in "$APP" "$BASE" "$PROBE"; do [ -x "$f" ] || { echo "missing $f (build the targets first)" >&2; exit 2; }; done

WORK="$(mktemp -d /tmp/lignoscope-measure-XXXXXX)"
OUT="${OUT:-$WORK/results.txt}"
NS="lgs-perf-$$"
PIDS=()

cleanup() {
    local p
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
    ip netns del "$NS" 2>/dev/null || true
    [ "${KEEP:-0}" = 1 ] || rm -rf "$WORK"
}
trap cleanup EXIT

# ---- displays ----------------------------------------------------------------------------------

XVFB_PID=()
start_display() {  # $1: display number
    local n="$1"
    Xvfb ":$n" -screen 0 "$GEOMETRY" -nolisten tcp -noreset >"$WORK/xvfb$n.log" 2>&1 &
    local pid=$!
    PIDS+=("$pid")
    XVFB_PID[$n]=$pid
    for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
    DISPLAY=":$n" trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 \
        >"$WORK/trayer$n.log" 2>&1 &
    PIDS+=("$!")
    sleep 0.5
}

free_display() {
    local n=$((200 + $$ % 300))
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    echo "$n"
}

DA="$(free_display)"; start_display "$DA"
DB="$(free_display)"; start_display "$DB"

# ---- network namespace: connected = a default route through a veth, disconnected = none ------

. "$ROOT/bench/netns.sh"
bench_netns_create "$NS" 10.214.0
set_state() { bench_netns_state "$NS" 10.214.0 "$1"; }

# ---- counters ----------------------------------------------------------------------------------

HZ="$(getconf CLK_TCK)"
# "cpu_ticks run_ns switches" of a process, every thread summed.
counters() {
    local pid="$1" ticks ns=0 sw=0 t v
    ticks="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
    for t in /proc/"$pid"/task/*; do
        v="$(awk '{print $1}' "$t/schedstat" 2>/dev/null || echo 0)"; ns=$((ns + v))
        v="$(awk '/ctxt_switches/ {s += $2} END {print s + 0}' "$t/status" 2>/dev/null || echo 0)"; sw=$((sw + v))
    done
    echo "$ticks $ns $sw"
}
hwm_kb() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; }
rss_kb() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }

launch() {  # $1: display, $2: working dir, $3: state or "", rest: command
    local n="$1" dir="$2" state="$3"
    shift 3
    local -a pre=()
    [ -n "$state" ] && pre=(ip netns exec "$NS")
    (cd "$dir" && exec "${pre[@]}" env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u SESSION_MANAGER \
        DISPLAY=":$n" XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=xcb "$@" >>"$WORK/programs.log" 2>&1) &
    LAUNCHED=$!
}

mkdir -p "$WORK/runtime" && chmod 700 "$WORK/runtime"
echo "# $(date -u +%FT%TZ) $(uname -r) geometry=$GEOMETRY steady=${STEADY_S}s rounds=$ROUNDS" >"$OUT"

# ---- steady state ------------------------------------------------------------------------------

for state in $STATES; do
    set_state "$state"
    for round in $(seq "$ROUNDS"); do
        if [ $((round % 2)) = 1 ]; then da="$DA"; db="$DB"; else da="$DB"; db="$DA"; fi
        dir="$(mktemp -d "$WORK/app-XXXXXX")"
        launch "$da" "$dir" "$state" "$APP"; app=$LAUNCHED
        launch "$db" "$WORK" "$state" "$BASE"; base=$LAUNCHED
        sleep "$WARMUP_S"
        read -r a_t0 a_n0 a_s0 <<<"$(counters "$app")"
        read -r b_t0 b_n0 b_s0 <<<"$(counters "$base")"
        read -r xa_t0 _ _ <<<"$(counters "${XVFB_PID[$da]}")"
        read -r xb_t0 _ _ <<<"$(counters "${XVFB_PID[$db]}")"
        sleep "$STEADY_S"
        read -r a_t1 a_n1 a_s1 <<<"$(counters "$app")"
        read -r b_t1 b_n1 b_s1 <<<"$(counters "$base")"
        read -r xa_t1 _ _ <<<"$(counters "${XVFB_PID[$da]}")"
        read -r xb_t1 _ _ <<<"$(counters "${XVFB_PID[$db]}")"
        a_hwm="$(hwm_kb "$app")"; b_hwm="$(hwm_kb "$base")"
        a_rss="$(rss_kb "$app")"; b_rss="$(rss_kb "$base")"
        kill "$app" "$base"; wait "$app" "$base" 2>/dev/null || true
        for who in app base; do
            if [ "$who" = app ]; then t=$((a_t1 - a_t0)); n=$((a_n1 - a_n0)); s=$((a_s1 - a_s0)); h=$a_hwm; r=$a_rss; x=$((xa_t1 - xa_t0))
            else t=$((b_t1 - b_t0)); n=$((b_n1 - b_n0)); s=$((b_s1 - b_s0)); h=$b_hwm; r=$b_rss; x=$((xb_t1 - xb_t0)); fi
            awk -v who="$who" -v st="$state" -v rd="$round" -v t="$t" -v n="$n" -v s="$s" -v h="$h" -v r="$r" \
                -v x="$x" -v hz="$HZ" -v secs="$STEADY_S" 'BEGIN {
                printf "steady %s %s round=%d cpu_ms=%.0f cpu_pct=%.3f sched_ms=%.1f switches_per_s=%.2f hwm_kb=%d rss_kb=%d xserver_cpu_ms=%.0f\n",
                    who, st, rd, t * 1000 / hz, t * 100 / hz / secs, n / 1e6, s / secs, h, r, x * 1000 / hz }' | tee -a "$OUT"
        done
    done
done

# ---- launch to first frame ---------------------------------------------------------------------

for i in $(seq "$LAUNCHES"); do
    for who in app base; do
        if [ "$who" = app ]; then cmd="$APP"; else cmd="$BASE"; fi
        dir="$(mktemp -d "$WORK/launch-XXXXXX")"
        line="$(cd "$dir" && env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u SESSION_MANAGER DISPLAY=":$DA" \
            XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=xcb "$PROBE" "$SKIN" -- "$cmd" 2>>"$WORK/programs.log" || true)"
        echo "launch $who $i $line" | tee -a "$OUT"
        sleep 0.3
    done
done

# ---- summary -----------------------------------------------------------------------------------

awk '
function median(a, n,   i, j, t) { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
function field(name,   i, kv) { for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == name) return kv[2] } return "" }
$1 == "steady" { k = $2 " " $3; cpu[k] += field("sched_ms"); sw[k] += field("switches_per_s"); hwm[k] = hwm[k] > field("hwm_kb") ? hwm[k] : field("hwm_kb")
    xs[k] += field("xserver_cpu_ms"); cnt[k]++; states[$3] = 1 }
$1 == "launch" { f = field("first_frame_ms"); if (f > 0) { if ($2 == "app") la[++na] = f; else lb[++nb] = f } }
END {
    print ""
    printf "%-13s %-9s %12s %10s %12s %10s %14s\n", "state", "program", "cpu_ms", "switch/s", "peak_rss_kb", "x_cpu_ms", "ratio_cpu"
    for (s in states) {
        a = "app " s; b = "base " s
        ca = cpu[a] / cnt[a]; cb = cpu[b] / cnt[b]
        printf "%-13s %-9s %12.1f %10.2f %12d %10.0f %14s\n", s, "program", ca, sw[a] / cnt[a], hwm[a], xs[a] / cnt[a], sprintf("%.2f", cb > 0 ? ca / cb : 0)
        printf "%-13s %-9s %12.1f %10.2f %12d %10.0f %14s\n", s, "baseline", cb, sw[b] / cnt[b], hwm[b], xs[b] / cnt[b], ""
        printf "%-13s peak memory ratio %.3f\n", s, hwm[a] / hwm[b]
    }
    if (na && nb) { ma = median(la, na); mb = median(lb, nb)
        printf "launch to first frame, median of %d: program %.1f ms, baseline %.1f ms, ratio %.2f\n", na, ma, mb, ma / mb }
}' "$OUT" | tee -a "$OUT.summary"
echo "raw figures: $OUT"
