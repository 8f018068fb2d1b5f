# The program (sourced by lib.sh): its start and its end, its main window and the crawl, its icon
# in the notification area.

APP_PID=""
APP_STATUS=""
MAIN_WIN=""
# Further "NAME=value" settings for the program's environment.
APP_EXTRA_ENV=()

# ---- its start and its end --------------------------------------------------------------------

# Starts the program in the working directory (and the network namespace, if any) on the
# scenario's display, and waits for its main window.
start_app() {
    local -a cmd=(env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u SESSION_MANAGER
        DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY" XDG_RUNTIME_DIR="$WORK/runtime"
        QT_QPA_PLATFORM=xcb "${APP_EXTRA_ENV[@]}" "$E2E_APP")
    if [ "$NETNS" = 1 ]; then
        cmd=(ip netns exec "$NS" "${cmd[@]}")
    fi
    (cd "$WORK" && exec "${cmd[@]}") >"$WORK/program.log" 2>&1 &
    APP_PID=$!
    wait_for_main_window
}

# Whether the program is still running (one that has ended but is not yet reaped is not).
app_running() { [ -n "$APP_PID" ] && process_alive "$APP_PID"; }

# Waits until the program has ended (up to $1 seconds, stretched); reaps it and keeps its exit
# status in APP_STATUS.
wait_app_exit() {
    wait_exit "$APP_PID" "$(stretched "$1")" || return 1
    APP_STATUS="$EXIT_STATUS"
}

# Ends the program the way the system does (SIGTERM) if it still runs, and checks that it went
# promptly and cleanly: no crash, no sanitizer report.
stop_app_and_check() {
    if app_running; then
        kill -TERM "$APP_PID" 2>/dev/null
        if ! wait_exit "$APP_PID" "$(stretched 3)"; then
            fail "the program did not end within $((3 * E2E_SLACK)) s of SIGTERM"
            kill -KILL "$APP_PID" 2>/dev/null
            wait_exit "$APP_PID" 3
        fi
        APP_STATUS="$EXIT_STATUS"
    elif [ -n "$APP_PID" ] && [ -z "$APP_STATUS" ]; then
        wait_exit "$APP_PID" 1
        APP_STATUS="$EXIT_STATUS"
    fi
    [ -n "$APP_STATUS" ] && [ "$APP_STATUS" != 0 ] && [ "$APP_STATUS" != 137 ] &&
        fail "the program exited with status $APP_STATUS"
    if [ -f "$WORK/program.log" ] &&
        grep -Eq 'ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:' "$WORK/program.log"; then
        fail "sanitizer report in the program's output: $(grep -E -m 1 'Sanitizer|runtime error:' "$WORK/program.log")"
    fi
    APP_PID=""
}

# ---- the main window ----------------------------------------------------------------------------

# The main window: the program's top-level window of class lignoscope that covers the skin's
# bounding box (SKIN_BOX_W x SKIN_BOX_H), viewable. Looked for at each drawing on the screen, and
# given up as soon as the program has ended.
wait_for_main_window() {
    main_window_or_end() {
        app_running || return 0
        local w info
        for w in $(xdotool search --class '^lignoscope$' 2>/dev/null); do
            info="$(xwininfo -id "$w" 2>/dev/null)" || continue
            grep -q "Width: $SKIN_BOX_W\$" <<<"$info" && grep -q "Height: $SKIN_BOX_H\$" <<<"$info" &&
                grep -q 'Map State: IsViewable' <<<"$info" && { MAIN_WIN="$w"; return 0; }
        done
        return 1
    }
    MAIN_WIN=""
    wait_screen_event --or-end "$APP_PID" 10 main_window_or_end
    [ -n "$MAIN_WIN" ] && return 0
    app_running || fatal "the program ended at start (see $WORK/program.log): $(tail -n 5 "$WORK/program.log" | tr '\n' ' ')"
    fatal "the program's window did not appear within $((10 * E2E_SLACK)) s"
}

# Reads a window's geometry and state into GX GY GW GH GMAP GOVERRIDE (GX/GY absolute). For the
# main window GX/GY are the form's Left and Top (the native window starts at the skin's
# bounding box); GW/GH are always the native window's size.
win_geom() {
    local info
    info="$(xwininfo -id "$1" 2>/dev/null)" || { GMAP=gone; return 1; }
    GX="$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")"
    GY="$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")"
    if [ -n "$MAIN_WIN" ] && [ "$1" = "$MAIN_WIN" ]; then
        GX=$((GX - SKIN_BOX_L))
        GY=$((GY - SKIN_BOX_T))
    fi
    GW="$(awk '/^  Width:/ { print $2 }' <<<"$info")"
    GH="$(awk '/^  Height:/ { print $2 }' <<<"$info")"
    GMAP="$(awk '/Map State/ { print $3 }' <<<"$info")"
    GOVERRIDE="$(awk '/Override Redirect State/ { print $4 }' <<<"$info")"
    return 0
}

main_left() { win_geom "$MAIN_WIN" && echo "$GX"; }
main_top() { win_geom "$MAIN_WIN" && echo "$GY"; }

# Waits until the main window's $1 (a variable win_geom sets: GY, GMAP, ...) is $2, looking each
# time it moves, is drawn, mapped or unmapped, up to $3 seconds (stretched).
wait_main_geom() {
    local field="$1" want="$2"
    main_geom_is() { win_geom "$MAIN_WIN" && [ "${!field}" = "$want" ]; }
    wait_window_event "$MAIN_WIN" "$3" main_geom_is
}

# Waits until the main window's Top is $1 (up to $2 seconds).
wait_main_top() { wait_main_geom GY "$1" "$2"; }
wait_main_map_state() { wait_main_geom GMAP "$1" "$2"; }

# ---- the crawl: the program's own clock ----------------------------------------------------------

# The crawl: waits until the main window has moved $1 pixels to the right (up to $2 seconds,
# stretched), then checks that it never went faster than one pixel a tick of 100 ms over the
# widest clock bracket of the two readings, and that it kept hanging at Top $3. How far it got
# below that pace says nothing about the program: a busy machine delays ticks. Sets CRAWL_FROM
# and CRAWL_TO (the two Lefts).
check_crawl() {
    local want="$1" limit="$2" top="$3" t0 t1 took high
    t0="$(now)"
    win_geom "$MAIN_WIN"
    CRAWL_FROM="$GX"
    crawled_enough() { win_geom "$MAIN_WIN" && [ $((GX - CRAWL_FROM)) -ge "$want" ]; }
    if ! wait_window_event "$MAIN_WIN" "$limit" crawled_enough; then
        fail "Left stayed at $CRAWL_FROM..$GX: not $want pixels of crawl in $limit s (x$E2E_SLACK)"
        return
    fi
    t1="$(now)"
    CRAWL_TO="$GX"
    took="$(LC_ALL=C awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }')"
    high="$(awk -v s="$took" 'BEGIN { print int(s * 10) + 2 }')"
    [ $((CRAWL_TO - CRAWL_FROM)) -le "$high" ] && ok "Left $CRAWL_FROM -> $CRAWL_TO in $took s (never faster than a pixel a tick)" ||
        fail "Left $CRAWL_FROM -> $CRAWL_TO in $took s: faster than a pixel every 100 ms (at most $high)"
    [ "$GY" = "$top" ] && ok "still hanging at Top $top" || fail "Top became $GY while crawling"
}

# The window crawls a pixel at each tick of its 100 ms timer: a clock of the program's own, which
# a loaded machine slows down as much as the rest of the program. Waits until it has crawled $1
# pixels more (a wrap back to the left edge counts as the one tick it is), looking each time the
# window moves, up to $2 seconds (stretched).
wait_crawl_ticks() {
    local want="$1" limit="$2"
    start_crawl_count || return 1
    crawled_ticks() { count_crawl && [ "$CRAWL_TICKS" -ge "$want" ]; }
    wait_window_event "$MAIN_WIN" "$limit" crawled_ticks
}

# The ticks the main window has crawled since start_crawl_count, in CRAWL_TICKS: count_crawl
# reads its place and adds the pixels it moved right (a wrap back to the left edge counts as the
# one tick it is).
start_crawl_count() {
    CRAWL_TICKS=0
    win_geom "$MAIN_WIN" || return 1
    CRAWL_LAST="$GX"
}
count_crawl() {
    win_geom "$MAIN_WIN" || return 1
    if [ "$GX" -gt "$CRAWL_LAST" ]; then
        CRAWL_TICKS=$((CRAWL_TICKS + GX - CRAWL_LAST))
    elif [ "$GX" -lt "$CRAWL_LAST" ]; then
        CRAWL_TICKS=$((CRAWL_TICKS + 1 + GX))
    fi
    CRAWL_LAST="$GX"
}

# Waits until the one-second timer has ticked at least once more, and what the tick drew is on
# the screen (up to $1 seconds, stretched, default 3), when a tick leaves nothing to wait for
# (a disconnected one): 15 pixels of crawl. Ticks are at most 5 % early, so the 14 intervals
# between the first and the last of them take more than a second and its 5 %; the one-second
# tick, due by then, comes first in the loop's pass (it was due first), and its drawing in the
# passes of the last ticks.
wait_one_second_tick() { wait_crawl_ticks 15 "${1:-3}"; }

# ---- its icon in the notification area --------------------------------------------------------

# The program's icon in the notification area: a window of class lignoscope inside trayer's
# panel. Sets TRAY_WIN TRAY_X TRAY_Y TRAY_W TRAY_H; fails when there is none.
find_tray_icon() {
    local line
    TRAY_WIN=""
    line="$(xwininfo -tree -id "$TRAY_PANEL" 2>/dev/null | grep '("lignoscope" "lignoscope")' | head -n 1)"
    [ -n "$line" ] || return 1
    TRAY_WIN="$(awk '{ print $1 }' <<<"$line")"
    win_geom "$TRAY_WIN" || return 1
    TRAY_X="$GX" TRAY_Y="$GY" TRAY_W="$GW" TRAY_H="$GH"
    return 0
}

# Waits until the icon is in the notification area and viewable (up to 5 seconds, stretched),
# looking at each drawing on the screen.
wait_tray_icon() {
    tray_icon_shown() { find_tray_icon && [ "$GMAP" = IsViewable ]; }
    wait_screen_event 5 tray_icon_shown
}

# Waits until the program's icon has left trayer's panel (up to 3 seconds, stretched): the X
# server takes a client's windows away once it has seen the client go, a moment after it ended.
wait_tray_icon_gone() {
    find_tray_icon || return 0
    wait_window_gone "$TRAY_WIN" 3
}
