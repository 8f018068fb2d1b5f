#!/usr/bin/env bash
# Memory, open files and the log's total of the real program kept connected: Xvfb, trayer as the
# notification area, a network namespace with a default route, and the program's clock sped up
# RATE times by libfaketime, so that a long stretch of connected seconds passes in a short run.
# The run is measured in what the program counts, not in wall time: at each checkpoint (the log
# is rewritten once a minute of the program's clock) it prints the real seconds elapsed, the
# total in the log, how many ticks the count trails the sped-up clock by, the resident size and
# the open files, until COUNTED seconds are in the log, however fast or slow the machine. Then
# it ends the program with SIGTERM, as the end of a session does (the connection in progress is
# recorded), and gives a verdict on each of: the resident size at the end within 1024 KB of its
# size after the first hour counted; the same open files at the end as then; the log's final
# total against the ticks the program's one-second timer fired, counted apart (below). Needs
# root (the namespace).
#   bench/memory-connected.sh PROGRAM [COUNTED=2400] [RATE=20] [WRAPPER...]
# RATE is a whole number. WRAPPER (e.g. "heaptrack -o /tmp/lgs") runs the program under a tool.
set -uo pipefail
program="$(readlink -f "$1")"
counted="${2:-2400}"
rate="${3:-20}"
shift $(($# < 3 ? $# : 3))
wrapper=("$@")
E2E_APP="$program"
source "$(dirname "$0")/../tests/e2e/lib.sh"
e2e_begin memory-connected
# libfaketime keeps its clock's start in /dev/shm under the id of the process it starts in (the
# launcher's, which the program or the wrapper keeps), and removes it when that process ends
# normally. One still running here is about to be stopped, perhaps killed: its files go now.
LAUNCHED_PID=""
bench_end() {
    local status=$?
    if [ -n "$LAUNCHED_PID" ] && process_alive "$LAUNCHED_PID"; then
        rm -f "/dev/shm/faketime_shm_$LAUNCHED_PID" "/dev/shm/sem.faketime_sem_$LAUNCHED_PID"
    fi
    (exit "$status")
    e2e_end
}
trap bench_end EXIT
# In the working directory, which goes with the run however it ends.
launcher="$WORK/launch"
cat >"$launcher" <<LAUNCH
#!/bin/sh
# libfaketime itself rather than faketime(1), which forks: the program must get the signals.
export LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1 FAKETIME="+0 x$rate"
exec ${wrapper[*]} "$program"
LAUNCH
chmod +x "$launcher"
require_netns
start_display 1024x600x24
start_tray
connect

# Each rewrite of the log is an event, which tells too how many ticks the program's one-second
# timer had fired by then, counted apart from the program's own count: each tick's probe opens
# the flags of the interface that carries the default route, once (log_writes.c, run inside the
# namespace, whose sysfs shows that interface).
log_file="$(log_path)"
build_helper log_writes
exec {log_events}< <(exec ip netns exec "$NS" "$WORK/log_writes" "$WORK" "$LOG_FILE_NAME" \
    /sys/class/net/v0/flags 2>>"$WORK/log_writes.log")
log_events_pid=$!
E2E_EXTRA_PIDS+=($!)
read_line_until "$log_events" "$(deadline_in "$(stretched 5)")" '^ready$' ||
    fatal "log_writes does not watch the log and the interface (see $WORK/log_writes.log)"

# As start_app, without waiting for the window (on a loaded machine under faketime it may take
# longer than the scenarios allow).
(cd "$WORK" && exec ip netns exec "$NS" env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
    -u SESSION_MANAGER DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" XDG_RUNTIME_DIR="$WORK/runtime" \
    QT_QPA_PLATFORM=xcb "$launcher") >"$WORK/program.log" 2>&1 {log_events}<&- &
APP_PID=$!
LAUNCHED_PID="$APP_PID"
started_us="${EPOCHREALTIME/./}"

# The program proper: the process running the program's file, the one started (the launcher
# and ip exec it in place) or, under a wrapper, one below it. Never looked up by name: other
# copies of the same file may run on the machine.
PROG_PID=""
find_prog_pid() {
    local pid
    [ -n "$PROG_PID" ] && [ -e "/proc/$PROG_PID" ] && return 0
    for pid in "$APP_PID" $(descendants "$APP_PID"); do
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$program" ] && { PROG_PID="$pid"; return 0; }
    done
    return 1
}

# The log's total and the real time it was written (the file's modification time, in
# microseconds), both read through one descriptor: the same file, even if a rewrite replaces it
# meanwhile. Sets LOG_TOTAL and LOG_WRITTEN_US.
read_log() {
    local fd lines written
    exec {fd}<"$log_file" 2>/dev/null || return 1
    written="$(stat -L -c '%.6Y' "/dev/fd/$fd" 2>/dev/null)"
    mapfile -t -u "$fd" lines
    exec {fd}<&-
    LOG_TOTAL="${lines[1]:-}"
    LOG_TOTAL="${LOG_TOTAL%$'\r'}"
    LOG_WRITTEN_US="${written/./}"
    [[ "$LOG_TOTAL" =~ ^[0-9]+$ ]] && [ -n "$LOG_WRITTEN_US" ]
}

# The program's resident size (KB) and open descriptors, into RSS_KB and FDS. A descriptor
# held only inside a tick (the probe's reads, a rewrite of the log: at a high RATE the ticks
# come every few milliseconds) is no leak: the fewest of three readings.
read_process() {
    local key value unit fds reading
    RSS_KB="?" FDS="?"
    find_prog_pid || return 1
    while read -r key value unit; do
        [ "$key" = VmRSS: ] && RSS_KB="$value"
    done <"/proc/$PROG_PID/status" 2>/dev/null
    for reading in 1 2 3; do
        fds=("/proc/$PROG_PID/fd/"*)
        [ -e "${fds[0]}" ] || continue
        [ "$FDS" = "?" ] || [ "${#fds[@]}" -lt "$FDS" ] && FDS="${#fds[@]}"
    done
}

# The count against the sped-up clock. The anchor is the first log the run sees: the one the
# program makes at start-up (total 0, written as its one-second timer starts: the connection's
# surcharge of 10 s comes with the first tick) or, if the run saw only a later one, that
# checkpoint (written at a tick). By the time a log was written (LOG_WRITTEN_US), the clock has
# run RATE times the real time since the anchor: that many one-second ticks are due; BEHIND is
# the ticks due minus those in the log, the ticks lost so far (the loop fell behind and Qt
# dropped late ticks).
ANCHOR_US="" ANCHOR_TOTAL="" SURCHARGE_DUE=0
fake_seconds_since_anchor() { echo $(((LOG_WRITTEN_US - ANCHOR_US) * rate / 1000000)); }
behind() {
    local due
    due="$(fake_seconds_since_anchor)"
    [ "$due" -gt 0 ] && due=$((due + SURCHARGE_DUE))
    echo $((due - (LOG_TOTAL - ANCHOR_TOTAL)))
}

seconds() { printf '%d.%02d' $(($1 / 1000000)) $(($1 % 1000000 / 10000)); }
sample() {
    read_process
    printf '%8s %14s %9s %10s %5s\n' "$(seconds $((${EPOCHREALTIME/./} - started_us)))" "$LOG_TOTAL" \
        "$(behind)" "$RSS_KB" "$FDS"
}

# Waits for the next rewrite of the log (up to $1 seconds, stretched) and reads it; rewrites
# that came meanwhile are one change. WRITTEN_TICKS: the ticks fired by the last of them.
WRITTEN_TICKS=""
next_log() {
    local line
    read -r -t "$(stretched "$1")" line <&"$log_events" || return 1
    WRITTEN_TICKS="${line#written }"
    while read -r -t 0 <&"$log_events" && read -r line <&"$log_events"; do WRITTEN_TICKS="${line#written }"; done
    read_log
}

# The first log: made by the program at start-up (a cold start of Qt on a loaded machine may
# take long), or already a checkpoint.
if ! next_log 30; then
    app_running || fatal "the program ended at start (see $WORK/program.log): $(tail -n 5 "$WORK/program.log" | tr '\n' ' ')"
    fatal "no log came within $((30 * E2E_SLACK)) s of the start"
fi
ANCHOR_US="$LOG_WRITTEN_US" ANCHOR_TOTAL="$LOG_TOTAL"
[ "$LOG_TOTAL" = 0 ] && SURCHARGE_DUE=10
first="$LOG_TOTAL"
log "x$rate; the sped-up clock counted from the log written at the $([ "$SURCHARGE_DUE" = 10 ] && echo "program's start" || echo "checkpoint seen first, total $first")"
printf '%8s %14s %9s %10s %5s\n' real_s logged_total_s behind_s rss_kb fds
sample
# The first hour counted is the reference for memory and open files; before it (a run shorter
# than an hour) the first sample is.
hour_rss="$RSS_KB" hour_fds="$FDS" hour_total="$LOG_TOTAL" largest_rss=0
# A checkpoint is due every 60 of the program's seconds: 60 / RATE real seconds, stretched by
# E2E_SLACK; a program that stopped counting ends the run instead of hanging it.
while [ $((LOG_TOTAL - first)) -lt "$counted" ]; do
    next_log $((60 / rate + 1)) || { fail "no checkpoint came: the count stopped at $LOG_TOTAL"; break; }
    sample
    [[ "$RSS_KB" =~ ^[0-9]+$ ]] && [ "$RSS_KB" -gt "$largest_rss" ] && largest_rss="$RSS_KB"
    if [ $((hour_total - first)) -lt 3600 ] && [ $((LOG_TOTAL - first)) -ge 3600 ]; then
        hour_rss="$RSS_KB" hour_fds="$FDS" hour_total="$LOG_TOTAL"
    fi
done
read_process
end_rss="$RSS_KB" end_fds="$FDS"
[[ "$end_rss" =~ ^[0-9]+$ ]] && [ "$end_rss" -gt "$largest_rss" ] && largest_rss="$end_rss"
last_total="$LOG_TOTAL"

# The end of a session: SIGTERM to the program itself, which records the connection in
# progress and ends. Then the ticks it fired are all counted.
find_prog_pid && kill -TERM "$PROG_PID"
wait_app_exit 10 || fail "the program did not end within $((10 * E2E_SLACK)) s of SIGTERM"
stop_app_and_check
# The ticks fired by the last rewrite (the end's), and in all: a tick due as the end is being
# recorded may still run in the same pass of the event loop, after the log's last rewrite.
kill -TERM "$log_events_pid" 2>/dev/null
ticks="$WRITTEN_TICKS" all_ticks="" line=""
while read -r -t "$(stretched 3)" line <&"$log_events"; do
    case "$line" in
        "written "*) ticks="${line#written }" ;;
        "end "*) all_ticks="${line#end }"; break ;;
    esac
done
read_log || fail "no total in the log after the end: $(od -c "$log_file" | head -n 3 | tr -s ' ')"
log "ended by SIGTERM: log total $LOG_TOTAL (last checkpoint seen $last_total), $(seconds $((LOG_WRITTEN_US - ANCHOR_US))) s of real time after the anchor"

# Verdicts.
if [ $((hour_total - first)) -ge 3600 ]; then
    reference="after the first hour ($((hour_total - first)) s counted)"
else
    reference="at the first sample (the run counted less than an hour)"
fi
if [[ "$hour_rss$end_rss" =~ ^[0-9]+$ ]]; then
    growth=$((end_rss - hour_rss))
    verdict="resident size $hour_rss KB $reference, $end_rss KB at the end ($((LOG_TOTAL - first)) s counted): ${growth#-} KB $([ "$growth" -lt 0 ] && echo less || echo more), largest $largest_rss KB"
    [ "${growth#-}" -le 1024 ] && ok "memory flat: $verdict (at most 1024 KB apart)" || fail "memory not flat: $verdict (more than 1024 KB apart)"
else
    fail "memory: the resident size could not be read ($hour_rss, $end_rss)"
fi
verdict="$hour_fds open files $reference, $end_fds at the end"
[ "$hour_fds" = "$end_fds" ] && [ "$end_fds" != "?" ] && ok "open files flat: $verdict" || fail "open files not flat: $verdict"
# The log was made with 0 in this new directory, and every tick was connected: the total must
# be the surcharge and one second for each tick fired before its last rewrite, exactly.
if [[ "$ticks$all_ticks" =~ ^[0-9]+$ ]]; then
    verdict="log total $LOG_TOTAL, expected 10 + $ticks ticks fired = $((10 + ticks))"
    [ "$all_ticks" != "$ticks" ] && verdict="$verdict ($((all_ticks - ticks)) more ran after the end was recorded)"
    [ "$LOG_TOTAL" = $((10 + ticks)) ] && ok "log total right: $verdict" || fail "log total wrong: $verdict"
else
    fail "log total: the ticks fired were not counted ('$ticks', '$all_ticks'; see $WORK/log_writes.log)"
fi
# The pace, from the sped-up clock: the ticks due since the anchor against those in the log.
# Allowed either way: the tick in progress at the end (its phase against the real clock is not
# known), and 10 ms of real time (RATE x 0.01 s of the program's clock) for the two write times,
# which the file system keeps to its own clock tick (4 ms at 250 Hz) and which follow the
# timer's start, a tick or the signal by a few milliseconds.
due=$(($(fake_seconds_since_anchor) + SURCHARGE_DUE))
lost=$((due - (LOG_TOTAL - ANCHOR_TOTAL)))
tolerance=$((1 + (rate * 10 + 999) / 1000))
pace="$(LC_ALL=C awk -v n=$((LOG_TOTAL - ANCHOR_TOTAL - SURCHARGE_DUE)) -v us=$((LOG_WRITTEN_US - ANCHOR_US)) -v r="$rate" \
    'BEGIN { if (us > 0) printf "%.3f counted seconds a real second, %.4f %% of x%d", n * 1e6 / us, n * 1e8 / us / r, r }')"
verdict="the sped-up clock gave $due s to count from the anchor, the log $((LOG_TOTAL - ANCHOR_TOTAL)) ($pace)"
if [ "${lost#-}" -le "$tolerance" ]; then
    ok "kept pace: $verdict; no tick lost (within $tolerance)"
else
    tick_us=$((1000000 / rate))
    log "fell behind: $verdict; $lost ticks lost (beyond $tolerance): late ticks Qt dropped, the loop having been held up for more than a second of its clock ($((tick_us / 1000)).$((tick_us % 1000 / 100)) ms of real time)"
fi
