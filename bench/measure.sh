#!/usr/bin/env bash
# Whole-process figures of the program against the Qt baseline, the plain-xcb floor and the Qt
# floor (the floor's job on Qt's event loop), each on its own virtual display (Xvfb, with trayer as
# the tray), run at the same time so that all see the same machine load:
#   - CPU time, context switches (every thread, voluntary + involuntary) and the X server's CPU
#     over STEADY_S seconds after a WARMUP_S-second start, in a network namespace with a default
#     route (connected) and without one (disconnected), ROUNDS times each, rotating the displays;
#   - peak resident memory (VmHWM) at the end of each run;
#   - launch to first frame (exec until the skin is on screen), LAUNCHES times each, alternating,
#     median.
# Usage: bench/measure.sh [BUILD_DIR]   (as root: the namespaces need it)
# Environment: ROUNDS (2), STEADY_S (60), WARMUP_S (5), LAUNCHES (10), GEOMETRY (1920x1080x24),
# STATES ("connected disconnected"), OUT (a file for the raw figures; default under the temp dir),
# BASELINE (1; 0 leaves the Qt baseline out: the program and the floors alone, on a less loaded
# machine), QTFLOOR (1; 0 leaves the Qt floor out), CPU_TARGET (1.5) and SWITCH_TARGET (1.2), the
# ratios to the floor the summary checks.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
APP="$BUILD/lignoscope"
BASE="$BUILD/lignoscope_baseline"
FLOOR="$BUILD/lignoscope_floor"
QTFLOOR_BIN="$BUILD/lignoscope_qtfloor"
PROBE="$BUILD/lignoscope_firstframe"
SKIN="$ROOT/resources/art/skin.bmp"
ROUNDS="${ROUNDS:-2}"
STEADY_S="${STEADY_S:-60}"
WARMUP_S="${WARMUP_S:-5}"
LAUNCHES="${LAUNCHES:-10}"
GEOMETRY="${GEOMETRY:-1920x1080x24}"
STATES="${STATES:-connected disconnected}"
BASELINE="${BASELINE:-1}"
CPU_TARGET="${CPU_TARGET:-1.5}"
SWITCH_TARGET="${SWITCH_TARGET:-1.2}"
QTFLOOR="${QTFLOOR:-1}"
WHO="app"
needed=("$APP" "$FLOOR")
if [ "$BASELINE" = 1 ]; then WHO="$WHO base"; needed+=("$BASE"); fi
if [ "$QTFLOOR" = 1 ]; then WHO="$WHO qtfloor"; needed+=("$QTFLOOR_BIN"); fi
WHO="$WHO floor"
[ "$LAUNCHES" -gt 0 ] && needed+=("$PROBE")
for f in "${needed[@]}"; do [ -x "$f" ] || { echo "missing $f (build the targets first)" >&2; exit 2; }; done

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

# One display a program; each round moves every program to the next display.
DISPLAYS=()
for _ in $WHO; do n="$(free_display)"; start_display "$n"; DISPLAYS+=("$n"); done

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
        declare -A pid disp
        i=0
        for who in $WHO; do
            disp[$who]="${DISPLAYS[$(((i + round) % ${#DISPLAYS[@]}))]}"
            i=$((i + 1))
            case "$who" in
                app) dir="$(mktemp -d "$WORK/app-XXXXXX")"; launch "${disp[$who]}" "$dir" "$state" "$APP" ;;
                base) launch "${disp[$who]}" "$WORK" "$state" "$BASE" ;;
                qtfloor) launch "${disp[$who]}" "$WORK" "$state" "$QTFLOOR_BIN" ;;
                floor) launch "${disp[$who]}" "$WORK" "$state" "$FLOOR" ;;
            esac
            pid[$who]=$LAUNCHED
        done
        sleep "$WARMUP_S"
        declare -A t0 n0 s0 x0 t1 n1 s1 x1 hwm rss
        for who in $WHO; do
            read -r t0[$who] n0[$who] s0[$who] <<<"$(counters "${pid[$who]}")"
            read -r x0[$who] _ _ <<<"$(counters "${XVFB_PID[${disp[$who]}]}")"
        done
        sleep "$STEADY_S"
        for who in $WHO; do
            read -r t1[$who] n1[$who] s1[$who] <<<"$(counters "${pid[$who]}")"
            read -r x1[$who] _ _ <<<"$(counters "${XVFB_PID[${disp[$who]}]}")"
            hwm[$who]="$(hwm_kb "${pid[$who]}")"; rss[$who]="$(rss_kb "${pid[$who]}")"
        done
        kill "${pid[@]}"; wait "${pid[@]}" 2>/dev/null || true
        for who in $WHO; do
            t=$((t1[$who] - t0[$who])); n=$((n1[$who] - n0[$who])); s=$((s1[$who] - s0[$who])); x=$((x1[$who] - x0[$who]))
            awk -v who="$who" -v st="$state" -v rd="$round" -v t="$t" -v n="$n" -v s="$s" -v h="${hwm[$who]}" -v r="${rss[$who]}" \
                -v x="$x" -v hz="$HZ" -v secs="$STEADY_S" 'BEGIN {
                printf "steady %s %s round=%d cpu_ms=%.0f cpu_pct=%.3f sched_ms=%.1f switches_per_s=%.2f hwm_kb=%d rss_kb=%d xserver_cpu_ms=%.0f\n",
                    who, st, rd, t * 1000 / hz, t * 100 / hz / secs, n / 1e6, s / secs, h, r, x * 1000 / hz }' | tee -a "$OUT"
        done
    done
done

# ---- launch to first frame ---------------------------------------------------------------------

for i in $(seq "$LAUNCHES"); do
    for who in $WHO; do
        case "$who" in app) cmd="$APP" ;; base) cmd="$BASE" ;; qtfloor) cmd="$QTFLOOR_BIN" ;; floor) cmd="$FLOOR" ;; esac
        dir="$(mktemp -d "$WORK/launch-XXXXXX")"
        line="$(cd "$dir" && env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u SESSION_MANAGER DISPLAY=":${DISPLAYS[0]}" \
            XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=xcb "$PROBE" "$SKIN" -- "$cmd" 2>>"$WORK/programs.log" || true)"
        echo "launch $who $i $line" | tee -a "$OUT"
        sleep 0.3
    done
done

# ---- summary -----------------------------------------------------------------------------------

awk -v cpu_target="$CPU_TARGET" -v switch_target="$SWITCH_TARGET" '
function median(a, n,   i, j, t) { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
function field(name,   i, kv) { for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == name) return kv[2] } return "" }
$1 == "steady" { k = $2 " " $3; cpu[k] += field("sched_ms"); sw[k] += field("switches_per_s"); hwm[k] = hwm[k] > field("hwm_kb") ? hwm[k] : field("hwm_kb")
    xs[k] += field("xserver_cpu_ms"); cnt[k]++; states[$3] = 1 }
$1 == "launch" { f = field("first_frame_ms"); if (f > 0) { n[$2]++; l[$2, n[$2]] = f } }
END {
    print ""
    printf "%-13s %-9s %10s %10s %12s %10s   %s\n", "state", "program", "cpu_ms", "switch/s", "peak_rss_kb", "x_cpu_ms", "ratios to the floor: cpu switches x_cpu"
    for (s in states) {
        f = "floor " s; cf = cpu[f] / cnt[f]; sf = sw[f] / cnt[f]; xf = xs[f] / cnt[f]
        split("app base qtfloor floor", who, " ")
        for (i = 1; i <= 4; i++) {
            k = who[i] " " s
            if (!cnt[k]) continue
            c = cpu[k] / cnt[k]; w = sw[k] / cnt[k]; x = xs[k] / cnt[k]
            rc = cf > 0 ? c / cf : 0; rw = sf > 0 ? w / sf : 0; rx = xf > 0 ? x / xf : 0
            printf "%-13s %-9s %10.1f %10.2f %12d %10.0f   %.2f %.2f %.2f\n", s, who[i], c, w, hwm[k], x, rc, rw, rx
        }
        if (hwm["base " s] > 0) printf "%-13s peak memory program / baseline %.3f\n", s, hwm["app " s] / hwm["base " s]
        k = "app " s
        if (cnt[k] && cf > 0 && sf > 0)
            printf "%-13s program / floor: CPU %.2f (target %s: %s), switches %.2f (target %s: %s)\n", s,
                cpu[k] / cnt[k] / cf, cpu_target, cpu[k] / cnt[k] / cf <= cpu_target ? "met" : "missed",
                sw[k] / cnt[k] / sf, switch_target, sw[k] / cnt[k] / sf <= switch_target ? "met" : "missed"
        q = "qtfloor " s
        if (cnt[k] && cnt[q] && cpu[q] > 0)
            printf "%-13s Qt floor / floor: CPU %.2f; program / Qt floor: CPU %.2f, switches %.2f\n", s,
                cpu[q] / cnt[q] / cf, (cpu[k] / cnt[k]) / (cpu[q] / cnt[q]), (sw[k] / cnt[k]) / (sw[q] / cnt[q])
    }
    for (w in n) { delete a; for (i = 1; i <= n[w]; i++) a[i] = l[w, i]; m[w] = median(a, n[w]) }
    if (n["app"] && !n["base"]) printf "launch to first frame, median of %d: program %.1f ms, floor %.1f ms\n", n["app"], m["app"], m["floor"]
    if (n["app"] && n["base"]) printf "launch to first frame, median of %d: program %.1f ms, baseline %.1f ms, floor %.1f ms, program / baseline %.2f\n", n["app"], m["app"], m["base"], m["floor"], m["app"] / m["base"]
}' "$OUT" | tee -a "$OUT.summary"
echo "raw figures: $OUT"
