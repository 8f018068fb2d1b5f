#!/usr/bin/env bash
# What an animated tray icon costs the panel that shows it. On Xvfb with a private session bus,
# xfce4-panel (its status tray plugin is a StatusNotifierItem host) is measured over a window of
# SECONDS in four runs, one after the other in the same panel:
#   panel alone      nothing in the tray: the floor (first and last);
#   program          PROGRAM connected (a network namespace with a default route), so that its
#                    icon shows a new frame each second;
#   plain            lignoscope_plaintray: a plain QSystemTrayIcon cycling through the same three
#                    16x16 frames once a second, the bar to compare with;
#   plain, program's sizes   the same with each frame offered at the sizes the program offers
#                    its pictures at (lignoscope_plaintray --panel-sizes), to tell their share.
# For each: the CPU time a second (schedstat of every thread, and the clock ticks of utime + stime
# beside it) of the panel's whole process tree (xfce4-panel and the plugin's wrapper-2.0), of
# xfconfd, of the X server, of the bus daemon and of the tray program itself, and the D-Bus
# traffic of the window (dbus-monitor): NewIcon signals a second, the other signals and the calls.
# Needs root (the namespace).
#   bench/panel-cpu.sh PROGRAM [SECONDS=60]
# Environment:
#   PANEL_CPU_PLAIN      the plain tray program (default: lignoscope_plaintray beside PROGRAM)
#   PANEL_CPU_DATA_DIR   a directory put first in XDG_DATA_DIRS for the panel and both programs,
#                        e.g. an installed tree's share directory, so that its icon theme is seen
#   PANEL_CPU_ICON_SIZE  the panel's icon size (default 24, in a panel 8 pixels taller)
#   PANEL_CPU_ROUNDS     how many times the program and the two plain runs are measured in turn
#                        (default 1); the summary takes the median of each
#   E2E_KEEP=1           keeps the working directory (bus.log: every signal and call of the runs)
set -uo pipefail
if [ -z "${E2E_ON_PRIVATE_BUS:-}" ]; then
    [ $# -ge 1 ] || { echo "usage: $0 PROGRAM [SECONDS=60]" >&2; exit 2; }
    E2E_APP="$(readlink -f "$1")"
    export E2E_APP
    export PANEL_CPU_SECONDS="${2:-60}"
    PANEL_CPU_PLAIN="$(readlink -f "${PANEL_CPU_PLAIN:-$(dirname "$E2E_APP")/lignoscope_plaintray}")"
    export PANEL_CPU_PLAIN
    [ -x "$PANEL_CPU_PLAIN" ] || { echo "no plain tray program at $PANEL_CPU_PLAIN (build lignoscope_plaintray)" >&2; exit 2; }
fi
source "$(dirname "$0")/../tests/e2e/lib.sh"
source "$(dirname "$0")/../tests/e2e/lib_panel.sh"
panel_run_on_private_bus panel-cpu

window="$PANEL_CPU_SECONDS"
icon_size="${PANEL_CPU_ICON_SIZE:-24}"
rounds="${PANEL_CPU_ROUNDS:-1}"
if [ -n "${PANEL_CPU_DATA_DIR:-}" ]; then
    # Inherited by the panel (start_xfce_panel) and by both programs.
    XDG_DATA_DIRS="$(readlink -f "$PANEL_CPU_DATA_DIR"):${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
    export XDG_DATA_DIRS
fi

e2e_begin panel-cpu
require_netns
start_display 1024x600x24
start_xfce_panel "$icon_size" "$((icon_size + 8))"
log "XDG_DATA_DIRS=${XDG_DATA_DIRS:-(unset)}"

# ---- what is measured -------------------------------------------------------------------------

# Clock ticks of user and system time of the process $1, every thread, ended ones included.
proc_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat" 2>/dev/null; }

# The process $1 and all its descendants.
tree_pids() {
    local child
    echo "$1"
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do tree_pids "$child"; done
}

# What the group $1 has used so far in the process $2: "T group pid ticks" (utime + stime), and
# "S group pid/tid ns" for each thread (time on a CPU, from schedstat).
usage_lines() {
    local task
    echo "T $1 $2 $(proc_ticks "$2")"
    for task in /proc/"$2"/task/*; do
        echo "S $1 $2/${task##*/} $(cut -d' ' -f1 "$task/schedstat" 2>/dev/null)"
    done
}

# Every group measured; $1 is the program's pid or empty.
snapshot() {
    local pid
    for pid in $(tree_pids "$PANEL_PID"); do usage_lines panel "$pid"; done
    usage_lines xfconfd "$XFCONFD_PID"
    usage_lines xserver "$XVFB_PID"
    usage_lines bus "$BUS_PID"
    [ -n "$1" ] && usage_lines program "$1"
}

# CPU a second of each group between two snapshots over $3 seconds: "group ms_sched ms_ticks
# threads_lost". The table uses schedstat's nanoseconds: utime and stime are sampled at each
# clock tick (10 ms), too coarse for a panel busy a millisecond or two a second (over 60 s, some
# 12 ticks, give or take 3). A thread or process born meanwhile counts from zero; a thread that
# ended meanwhile is lost to schedstat (counted in threads_lost), not to the ticks of its process.
cpu_rates() {
    awk -v secs="$3" -v hz="$(getconf CLK_TCK)" '
        FNR == NR { start[$1 " " $3] = $4; next }
        $4 != "" {
            k = $1 " " $3; seen[k] = 1; group[$2] = 1
            d = $4 - (k in start ? start[k] : 0)
            if ($1 == "S") ns[$2] += d; else ticks[$2] += d
        }
        END {
            while ((getline line < ARGV[1]) > 0) {
                split(line, f, " ")
                if (f[1] == "S" && !((f[1] " " f[3]) in seen)) lost[f[2]]++
            }
            for (g in group)
                printf "%s %.2f %.2f %d\n", g, ns[g] / 1e6 / secs, ticks[g] * 1000 / hz / secs, lost[g]
        }' "$1" "$2"
}

# The session bus's traffic, every message with its time, for the whole run.
BUS_LOG="$WORK/bus.log"
# Signals and calls only: the replies carry the icon's pixels, which the monitor would spend its
# time printing.
stdbuf -oL dbus-monitor --session "type='signal'" "type='method_call'" >"$BUS_LOG" 2>>"$WORK/dbus-monitor.log" &
E2E_EXTRA_PIDS+=("$!")
# Its first line, the bus daemon's answer, comes once it listens.
wait_for_line 10 "$BUS_LOG" . "$!" || fatal "dbus-monitor did not start (see $WORK/dbus-monitor.log)"

# Messages of the bus log sent from $1 to $2 (epoch seconds), one "kind interface.member sender
# destination" a line; the bus daemon's own traffic and the monitor's left out.
bus_messages() {
    awk -v from="$1" -v to="$2" '/^(signal|method call|method return|error) / {
            kind = $1 == "method" ? $1 "_" $2 : $1
            t = ""; iface = ""; member = ""; sender = ""; dest = ""
            for (i = 1; i <= NF; i++) {
                if ($i ~ /^time=/) t = substr($i, 6)
                else if ($i ~ /^sender=/) sender = substr($i, 8)
                else if ($i ~ /^destination=/) dest = substr($i, 13)
                else if ($i ~ /^interface=/) { iface = substr($i, 11); sub(/;$/, "", iface) }
                else if ($i ~ /^member=/) member = substr($i, 8)
            }
            if (t + 0 < from || t + 0 > to) next
            if (sender == "org.freedesktop.DBus" || iface == "org.freedesktop.DBus.Monitoring") next
            print kind, iface "." member, sender, dest
        }' "$BUS_LOG"
}

# The unique bus name of the item the watcher lists for the process $1, once it is listed (the
# watcher lists an item by its unique name or by a well-known name, with its object path).
item_owner() {
    local name owner
    for name in $(watcher_items | grep -o "[:.A-Za-z0-9_-]*/[A-Za-z0-9_/]*" | sed 's|/.*||'); do
        owner="$name"
        [ "${name#:}" = "$name" ] && owner="$(bus_call GetNameOwner "$name" | grep -o ":[0-9.]*")"
        [ "$(bus_call GetConnectionUnixProcessID "$owner" | grep -o '[0-9]\+' | tail -n 1)" = "$1" ] &&
            { echo "$owner"; return 0; }
    done
    return 1
}

# A call to the bus daemon: the method $1 with the name $2.
bus_call() {
    gdbus call --session --timeout "$(stretched 5)" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method "org.freedesktop.DBus.$1" "$2" 2>/dev/null
}

new_icons_from() { grep -c "sender=$1 .*member=NewIcon$" "$BUS_LOG"; }

# Waits until the item of the process $1 is listed and has sent three NewIcon signals: a tray
# icon that animates. Sets OWNER.
wait_animating() {
    OWNER=""
    wait_dbus_event org.kde.StatusNotifierWatcher 30 eval 'OWNER="$(item_owner '"$1"')"' || return 1
    # Each signal the item sends wakes the check, which counts the NewIcon lines in the bus log.
    wait_dbus_event "$OWNER" 30 eval '[ "$(new_icons_from "$OWNER")" -ge 3 ]'
}

# The bus daemon answers for its own name with its process.
BUS_PID="$(bus_call GetConnectionUnixProcessID org.freedesktop.DBus | grep -o '[0-9]\+' | tail -n 1)"
[ -n "$BUS_PID" ] || fatal "the bus daemon's process is unknown"

# The sizes of the pictures the item $1 publishes (its IconPixmap, which the host fetches again
# with the other properties at each NewIcon), their pixel bytes, and its IconName.
item_icon() {
    local all sizes
    all="$(gdbus call --session --timeout "$(stretched 5)" --dest "$1" --object-path /StatusNotifierItem \
        --method org.freedesktop.DBus.Properties.GetAll org.kde.StatusNotifierItem 2>/dev/null)"
    sizes="$(grep -o '(\(int32 \)\?[0-9]\+, [0-9]\+, \[' <<<"$all" | grep -o '[0-9]\+, [0-9]\+' | tr -d ' ' | tr ',' 'x' | xargs)"
    printf 'IconPixmap %s (%s bytes of pixels); IconName "%s"\n' "$sizes" \
        "$(tr ' ' '\n' <<<"$sizes" | awk -Fx '{ n += $1 * $2 * 4 } END { print n + 0 }')" \
        "$(grep -o "'IconName': <'[^']*'>" <<<"$all" | sed "s/.*<'//; s/'>//")"
}

RESULTS="$WORK/results.txt"
: >"$RESULTS"

# Measures the window for the run named $1 (the program's pid in $2, its bus name in $3). An
# animated item's window is counted in its frames: it ends at the item's $window-th NewIcon signal
# after the start (a second each, as long as the program keeps up), so a slow machine stretches
# the window instead of cutting frames off it, and the rates are over the time it really took.
# The panel alone has no event to count: its window is $window seconds of idling.
measure() {
    local name="$1" pid="${2:-}" owner="${3:-}" from to elapsed rates messages frames
    log "$name: measuring ${window} $([ -n "$owner" ] && echo frames || echo s) (load average $(cut -d' ' -f1-3 /proc/loadavg))"
    [ -n "$owner" ] && frames="$(($(new_icons_from "$owner") + window))"
    snapshot "$pid" >"$WORK/start.txt"
    from="$(now)"
    if [ -n "$owner" ]; then
        wait_dbus_event "$owner" "$window" eval '[ "$(new_icons_from "$owner")" -ge '"$frames"' ]' ||
            fatal "$name: the item stopped animating before $window frames"
    else
        sleep "$window"
    fi
    to="$(now)"
    snapshot "$pid" >"$WORK/end.txt"
    elapsed="$(awk -v a="$from" -v b="$to" 'BEGIN { print b - a }')"
    rates="$(cpu_rates "$WORK/start.txt" "$WORK/end.txt" "$elapsed")"
    messages="$(bus_messages "$from" "$to")"
    local new_icons=0
    [ -n "$owner" ] && new_icons="$(grep -c "^signal org.kde.StatusNotifierItem.NewIcon $owner " <<<"$messages")"
    printf '%s|%s|%s\n' "$name" "$(awk '{ printf "%s %s %s %s ", $1, $2, $3, $4 }' <<<"$rates")" \
        "$(awk -v w="$elapsed" -v n="$new_icons" 'BEGIN { printf "%.2f", n / w }')" >>"$RESULTS"
    log "$name: ms a second (schedstat, clock ticks, threads ended meanwhile): $(sort <<<"$rates" | awk '{ printf "%s %s %s %s; ", $1, $2, $3, $4 }')"
    log "$name: processes of the panel: $(for p in $(tree_pids "$PANEL_PID"); do ps -o comm= -p "$p"; done | sort | uniq -c | xargs)"
    log "$name: messages a second on the bus, by kind:"
    sort <<<"$messages" | awk '{ print $1, $2 }' | uniq -c | sort -rn |
        awk -v w="$elapsed" '$1 / w >= 0.05 { printf "      %6.2f  %s %s\n", $1 / w, $2, $3 }'
}

# ---- the runs ---------------------------------------------------------------------------------

# The program connected, until its item has left the panel again.
measure_program() {
    seed_log "01/02/2003 04:05:06" 1234
    APP_EXTRA_ENV=(DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
    start_app
    park_mouse
    connect
    ip -n "$NS" route show default | grep -q . || fatal "no default route in the namespace"
    wait_animating "$APP_PID" || fatal "the program's icon did not animate: $(watcher_items)"
    ok "program: connected, its icon animates (bus name $OWNER)"
    log "program: $(item_icon "$OWNER")"
    measure "program" "$APP_PID" "$OWNER"
    disconnect
    stop_app_and_check
    wait_dbus_event org.kde.StatusNotifierWatcher 30 eval '! watcher_items | grep -q "StatusNotifierItem"' ||
        fatal "the program's item stays in the panel: $(watcher_items)"
}

# The plain tray program with the arguments after $1, measured as the run $1.
measure_plain() {
    local name="$1" pid
    shift
    (cd "$WORK" && exec env -u WAYLAND_DISPLAY -u SESSION_MANAGER DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" \
        XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=xcb "$PANEL_CPU_PLAIN" "$@") >"$WORK/plain.log" 2>&1 &
    pid=$!
    E2E_EXTRA_PIDS+=("$pid")
    wait_animating "$pid" || fatal "$name: the tray icon did not animate: $(watcher_items)"
    ok "$name: the tray icon animates (bus name $OWNER)"
    log "$name: $(item_icon "$OWNER")"
    measure "$name" "$pid" "$OWNER"
    stop_pid "$pid"
    wait_dbus_event org.kde.StatusNotifierWatcher 30 eval '! watcher_items | grep -q "StatusNotifierItem"' ||
        fatal "$name: its item stays in the panel: $(watcher_items)"
}

# The panel alone first and last (whether hosting items left it busier); the three others in
# rounds, so that a slow spell of the machine weighs on each of them alike.
measure "panel alone"
for ((round = 1; round <= rounds; round++)); do
    measure_program
    measure_plain "plain QSystemTrayIcon"
    measure_plain "plain, program's sizes" --panel-sizes
done
measure "panel alone"

# ---- the tables -------------------------------------------------------------------------------

echo
echo "CPU in ms a second over ${window} s windows (schedstat, every thread); panel: xfce4-panel and its plugin's"
echo "wrapper-2.0 (icon size ${icon_size}); ticks: the panel's utime + stime, for comparison"
awk -F'|' '
    { n = split($2, f, " "); line = ""
      for (i = 1; i + 3 <= n; i += 4) { v[f[i]] = f[i + 1]; t[f[i]] = f[i + 2] }
      printf "%-24s %7.2f %7.2f %7.2f %7.2f %7.2f %8s %9s\n", $1, v["panel"], t["panel"], v["xfconfd"], v["xserver"], v["bus"],
          ("program" in v) ? sprintf("%.2f", v["program"]) : "-", $1 == "panel alone" ? "-" : $3
      delete v; delete t }
    BEGIN { printf "%-24s %7s %7s %7s %7s %7s %8s %9s\n", "window", "panel", "ticks", "xfconfd", "Xvfb", "bus", "program", "NewIcon/s" }
' "$RESULTS"
echo
echo "The panel's CPU, median of each run's windows; x plain: over the plain QSystemTrayIcon's; above"
echo "floor: less the panel alone (mean of the first and last), and that over the plain one's"
awk -F'|' '
    { n = split($2, f, " "); for (i = 1; i + 3 <= n; i += 4) if (f[i] == "panel") p = f[i + 1]
      if (!($1 in count)) order[++kinds] = $1
      vals[$1, ++count[$1]] = p; delete f }
    function median(k,    n, i, j, a, x) {
        n = count[k]; for (i = 1; i <= n; i++) a[i] = vals[k, i]
        for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
        floor = 0; for (i = 1; i <= count["panel alone"]; i++) floor += vals["panel alone", i]; floor /= count["panel alone"]
        plain = median("plain QSystemTrayIcon")
        printf "%-24s %8s %8s %7s %15s\n", "run", "windows", "panel", "x plain", "above floor"
        for (k = 1; k <= kinds; k++) {
            name = order[k]; m = name == "panel alone" ? floor : median(name)
            ratio = plain > 0 ? sprintf("%.2f", m / plain) : "-"
            above = plain > floor ? sprintf("%.2f (x%.2f)", m - floor, (m - floor) / (plain - floor)) : sprintf("%.2f", m - floor)
            printf "%-24s %8d %8.2f %7s %15s\n", name, count[name], m, ratio, (name == "panel alone" ? "-" : above)
        }
    }' "$RESULTS"
echo
