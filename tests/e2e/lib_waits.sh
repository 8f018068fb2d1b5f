# Waits for events (sourced by lib.sh). Each runs its check now and again at each event of its
# source until the check succeeds (check_at_each_event, scripts/lib/events.sh); its limit, in
# seconds stretched by E2E_SLACK, only guards against a hang. Its status is the check's.

# wait_window_event [--quiet] [--properties] [--or-end PID] WINDOW LIMIT CHECK...: runs CHECK
# now, and again each time the window is drawn, moved, mapped or unmapped (x_events, on
# EVENTS_DISPLAY if set), until it succeeds. With --quiet the check counts only if nothing
# happened while it ran: what it saw is what stays on the screen. With --properties a change of
# one of the window's properties is an event too, and with --or-end the end of the process PID.
wait_window_event() {
    local quiet=0 properties=() owner=""
    while :; do
        case "$1" in
            --quiet) quiet=1 ;;
            --properties) properties=(-p) ;;
            --or-end) owner="$2"; shift ;;
            *) break ;;
        esac
        shift
    done
    local win="$1" limit="$2" deadline fd pid status=1
    shift 2
    build_helper x_events -lX11 -lXdamage
    deadline="$(deadline_in "$(stretched "$limit")")"
    if [ -z "$owner" ]; then
        exec {fd}< <(DISPLAY="${EVENTS_DISPLAY:-$DISPLAY}" exec "$WORK/x_events" "${properties[@]}" "$win" 2>>"$WORK/x_events.log")
    else
        exec {fd}< <(
            DISPLAY="${EVENTS_DISPLAY:-$DISPLAY}" "$WORK/x_events" "${properties[@]}" "$win" 2>>"$WORK/x_events.log" &
            events=$!
            # The process is no child of this one: tail looks for it five times a second.
            tail -s 0.2 --pid="$owner" -f /dev/null 2>/dev/null &
            ended=$!
            trap 'kill $events $ended 2>/dev/null; exit' TERM
            wait -n "$events" "$ended"
            echo ended
            kill "$events" "$ended" 2>/dev/null
        )
    fi
    pid=$!
    if read_line_until "$fd" "$deadline" '^ready$'; then
        check_at_each_event "$fd" "$deadline" "$quiet" "$@" && status=0
    fi
    kill "$pid" 2>/dev/null
    exec {fd}<&-
    return "$status"
}

# The same for anything drawn or moved anywhere on the screen: the root window's damage covers
# every window on it.
wait_screen_event() {
    local options=()
    while [[ "$1" == --* ]]; do
        [ "$1" = --or-end ] && { options+=("$1"); shift; }
        options+=("$1")
        shift
    done
    wait_window_event "${options[@]}" root "$@"
}

# Waits until the window $1 is destroyed, for up to $2 seconds (stretched). x_events ends when
# its window goes (or at once when it is already gone): a last look then tells.
wait_window_gone() {
    local win="$1"
    window_gone() { ! xwininfo -id "$win" >/dev/null 2>&1; }
    window_gone || wait_window_event "$win" "$2" window_gone || window_gone
}

# Runs the check given after the name and the limit now, and again at each signal from the
# owner of the D-Bus name $1 on the session bus (and when the name gets or loses its owner),
# until it succeeds, for up to $2 seconds (stretched); its status.
wait_dbus_event() {
    local name="$1" limit="$2" deadline fd pid line left status=1
    shift 2
    deadline="$(deadline_in "$(stretched "$limit")")"
    exec {fd}< <(exec stdbuf -oL gdbus monitor --session --dest "$name" 2>>"$WORK/gdbus-monitor.log")
    pid=$!
    # Its second line, whether the name has an owner, comes once its match rule is in place.
    if left="$(seconds_until "$deadline")" && read -r -t "$left" line <&"$fd" &&
        left="$(seconds_until "$deadline")" && read -r -t "$left" line <&"$fd"; then
        check_at_each_event "$fd" "$deadline" 0 "$@" && status=0
    fi
    kill "$pid" 2>/dev/null
    exec {fd}<&-
    return "$status"
}

# Waits until a line of the file $2 matches the extended pattern $3, for up to $1 seconds
# (stretched), reading the file as it grows; gives up when the process $4, if given, has ended.
wait_for_line() { wait_line_in_file "$(stretched "$1")" "${@:2}"; }
