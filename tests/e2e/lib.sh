# Shared routines of the end-to-end scenarios. A scenario sources this file, calls e2e_begin,
# then starts a display, the tray, the program, and checks what a user would see.
#
# Each scenario gets its own temporary working directory, its own Xvfb display (with its own
# authorization cookie), trayer as the notification area, and runs the program inside a network
# namespace of its own, where adding or deleting a default route connects or disconnects the
# machine. Whatever happens, the EXIT trap stops every process the scenario started and deletes
# the namespace; on failure the screenshots, the program's output and the log file are kept.
#
# Environment: E2E_APP (the program), E2E_FAILURES (where failure evidence goes),
# E2E_WM (empty, or "openbox" or "xfwm4" to run under a window manager), E2E_NO_NETNS=1 to run
# without a network namespace (as where none can be made), E2E_KEEP=1 to keep the working
# directory with its screenshots.

set -uo pipefail

E2E_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
E2E_SOURCE_ROOT="$(cd "$E2E_DIR/../.." && pwd)"
SKIN_REGION_HEADER="$E2E_SOURCE_ROOT/tools/artgen/SkinRegion.h"

# Colours of the pointer's tip marker.
MARKER_GREEN="0 128 0"
MARKER_RED="255 0 0"

E2E_NAME=""
WORK=""
FAILED=0
SHOT_SEQ=0
LAST_SHOT=""
XVFB_PID=""
WESTON_PID=""
TRAYER_PID=""
WM_PID=""
APP_PID=""
APP_STATUS=""
NS=""
NETNS=0
SCREEN_W=0
SCREEN_H=0
MAIN_WIN=""
TRAY_PANEL=""
# Further processes a scenario started (a D-Bus watcher, ...), stopped at the end like the others.
E2E_EXTRA_PIDS=()
# Further "NAME=value" settings for the program's environment.
APP_EXTRA_ENV=()

log() { printf '  %s\n' "$*"; }
ok() { printf '  ok: %s\n' "$*"; }
skip_note() { printf '  SKIP: %s\n' "$*"; }

# A failed check: recorded, and the scenario goes on with the next one.
fail() {
    printf '  FAIL: %s\n' "$*"
    FAILED=1
}

# A failed step after which nothing else can be checked.
fatal() {
    fail "$@"
    exit 1
}

now() { date +%s.%N; }
elapsed_since() { LC_ALL=C awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

# Every wait for something to happen returns as soon as it has; its limit only guards against a
# hang. A loaded machine (two busy cores, a slow disk) can take many times the usual time to
# start a display or draw a window, so the limits are stretched by E2E_SLACK (default 10): a
# passing run takes no longer, a failing one only waits longer to say so.
E2E_SLACK="${E2E_SLACK:-10}"
# True once $2 seconds (stretched) have passed since $1.
past() { LC_ALL=C awk -v e="$(elapsed_since "$1")" -v l="$2" -v k="$E2E_SLACK" 'BEGIN { exit !(e > l * k) }'; }
# $1 seconds, stretched. (These numbers are computed and printed in the C locale: bash, timeout
# and sleep read them with a decimal point whatever the caller's locale.)
stretched() { LC_ALL=C awk -v l="$1" -v k="$E2E_SLACK" 'BEGIN { print l * k }'; }

# Builds the X helper tests/e2e/$1.c into $WORK once; the arguments after the name are its
# libraries (libx11-dev, libxdamage-dev).
build_helper() {
    local name="$1"
    shift
    [ -x "$WORK/$name" ] && return 0
    cc -o "$WORK/$name" "$E2E_DIR/$name.c" "$@" 2>"$WORK/cc-$name.log" ||
        fatal "the helper $name does not build: $(head -n 3 "$WORK/cc-$name.log")"
}

source "$E2E_DIR/../../scripts/lib/events.sh"

# Runs the check given after the window and the limit now, and again each time the window is
# drawn or moved (x_events, on EVENTS_DISPLAY if set), until it succeeds, for up to $2 seconds
# (stretched); its status. With --quiet the check counts only if nothing was drawn while it ran:
# what it saw is what stays on the screen.
wait_window_event() {
    local quiet=0
    [ "$1" = --quiet ] && { quiet=1; shift; }
    local win="$1" limit="$2" deadline fd pid line left status=1
    shift 2
    build_helper x_events -lX11 -lXdamage
    deadline="$(deadline_in "$(stretched "$limit")")"
    exec {fd}< <(DISPLAY="${EVENTS_DISPLAY:-$DISPLAY}" exec "$WORK/x_events" "$win" 2>>"$WORK/x_events.log")
    pid=$!
    if left="$(seconds_until "$deadline")" && read -r -t "$left" line <&"$fd" && [ "$line" = ready ]; then
        check_at_each_event "$fd" "$deadline" "$quiet" "$@" && status=0
    fi
    kill "$pid" 2>/dev/null
    exec {fd}<&-
    return "$status"
}

# The same for anything drawn or moved anywhere on the screen: the root window's damage covers
# every window on it.
wait_screen_event() {
    wait_window_event "$(xwininfo -root 2>/dev/null | awk '/Window id:/ { print $4 }')" "$@"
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
# (stretched), reading the file as it grows; gives up at once when the process $4, if given,
# has ended. Its status.
wait_for_line() {
    local limit="$1" file="$2" pattern="$3" owner="${4:-}" fd pid status
    exec {fd}< <(exec tail -n +1 -F ${owner:+--pid="$owner"} "$file" 2>/dev/null)
    pid=$!
    timeout "$(stretched "$limit")" grep -q -m 1 -E -- "$pattern" <&"$fd"
    status=$?
    kill "$pid" 2>/dev/null
    exec {fd}<&-
    return "$status"
}

e2e_begin() {
    E2E_NAME="$1"
    [ -n "${E2E_WM:-}" ] && E2E_NAME="$E2E_NAME-under-$E2E_WM"
    : "${E2E_APP:?E2E_APP must name the program}"
    : "${E2E_FAILURES:=$(dirname "$E2E_APP")/e2e-failures}"
    [ -x "$E2E_APP" ] || { echo "FAIL $E2E_NAME: $E2E_APP is not an executable" >&2; exit 1; }
    read -r SKIN_BOX_L SKIN_BOX_T SKIN_BOX_R SKIN_BOX_B < <(skin_box)
    SKIN_BOX_W=$((SKIN_BOX_R - SKIN_BOX_L))
    SKIN_BOX_H=$((SKIN_BOX_B - SKIN_BOX_T))
    WORK="$(mktemp -d "/tmp/lignoscope-e2e.$E2E_NAME.XXXXXX")"
    mkdir -m 700 "$WORK/runtime"
    trap e2e_end EXIT
    trap 'exit 143' TERM INT HUP
    echo "== $E2E_NAME (working directory $WORK)"
}

# ---- the end of a scenario -------------------------------------------------------------------

stop_pid() {
    local pid="$1" i
    [ -n "$pid" ] || return 0
    kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null
    for i in $(seq 1 30); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# Ends the program the way the system does (SIGTERM) if it still runs, and checks that it went
# promptly and cleanly: no crash, no sanitizer report.
stop_app_and_check() {
    local i
    if app_running; then
        kill -TERM "$APP_PID" 2>/dev/null
        for i in $(seq 1 $((30 * E2E_SLACK))); do
            app_running || break
            sleep 0.1
        done
        if app_running; then
            kill -KILL "$APP_PID" 2>/dev/null
            fail "the program did not end within $((3 * E2E_SLACK)) s of SIGTERM"
        fi
    fi
    if [ -n "$APP_PID" ] && [ -z "$APP_STATUS" ]; then
        wait "$APP_PID" 2>/dev/null
        APP_STATUS=$?
    fi
    [ -n "$APP_STATUS" ] && [ "$APP_STATUS" != 0 ] && [ "$APP_STATUS" != 137 ] &&
        fail "the program exited with status $APP_STATUS"
    if [ -f "$WORK/program.log" ] &&
        grep -Eq 'ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:' "$WORK/program.log"; then
        fail "sanitizer report in the program's output: $(grep -E -m 1 'Sanitizer|runtime error:' "$WORK/program.log")"
    fi
    APP_PID=""
}

e2e_end() {
    local status=$?
    trap - EXIT TERM INT HUP
    [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && FAILED=1
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        import -window root "$WORK/at-end.png" 2>/dev/null
        xwininfo -root -tree >"$WORK/windows.txt" 2>&1
    fi
    [ "$status" -ne 77 ] && stop_app_and_check
    if [ "$FAILED" -ne 0 ] && [ -n "$WORK" ]; then
        local dest="$E2E_FAILURES/$E2E_NAME"
        rm -rf "$dest"
        mkdir -p "$dest"
        cp "$WORK"/*.png "$WORK"/*.log "$WORK"/*.txt "$dest/" 2>/dev/null
        echo "  evidence kept in $dest"
    fi
    stop_pid "$APP_PID"
    local extra
    for extra in "${E2E_EXTRA_PIDS[@]}"; do stop_pid "$extra"; done
    stop_pid "$WM_PID"
    stop_pid "$TRAYER_PID"
    stop_pid "$XVFB_PID"
    stop_pid "$WESTON_PID"
    [ -n "$NS" ] && ip netns del "$NS" 2>/dev/null
    if [ "${E2E_KEEP:-0}" = 1 ]; then
        echo "  working directory kept: $WORK"
    elif [ -n "$WORK" ]; then
        rm -rf "$WORK"
    fi
    # A check that failed before the rest was found impossible here still fails the scenario.
    if [ "$FAILED" -ne 0 ]; then
        echo "FAIL $E2E_NAME"
        exit 1
    fi
    if [ "$status" -eq 77 ]; then
        echo "SKIP $E2E_NAME"
        exit 77
    fi
    echo "PASS $E2E_NAME"
    exit 0
}

# ---- the display, the tray, the window manager ------------------------------------------------

# Starts Xvfb on a free display number with its own cookie; sets DISPLAY and XAUTHORITY.
start_display() {
    local geometry="${1:-1024x600x24}" n first tries
    export XAUTHORITY="$WORK/Xauthority"
    : >"$XAUTHORITY"
    local cookie
    cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
    first=$((100 + $$ % 400))
    for tries in $(seq 0 60); do
        n=$((first + tries))
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        xauth -q -f "$XAUTHORITY" add ":$n" . "$cookie" 2>/dev/null
        Xvfb ":$n" -nolisten tcp -noreset -auth "$XAUTHORITY" -screen 0 "$geometry" >"$WORK/xvfb.log" 2>&1 &
        XVFB_PID=$!
        export DISPLAY=":$n"
        local i
        for i in $(seq 1 $((50 * E2E_SLACK))); do
            if ! kill -0 "$XVFB_PID" 2>/dev/null; then break; fi
            if xdpyinfo >/dev/null 2>&1; then
                read -r SCREEN_W SCREEN_H < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
                log "display $DISPLAY ${SCREEN_W}x${SCREEN_H}"
                return 0
            fi
            sleep 0.1
        done
        stop_pid "$XVFB_PID"
        XVFB_PID=""
    done
    fatal "no Xvfb display could be started (see $WORK/xvfb.log)"
}

# Starts trayer as the notification area and waits for its panel window.
start_tray() {
    trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true \
        --transparent false >"$WORK/trayer.log" 2>&1 &
    TRAYER_PID=$!
    local i
    for i in $(seq 1 $((50 * E2E_SLACK))); do
        TRAY_PANEL="$(xdotool search --classname '^panel$' 2>/dev/null | head -n 1)"
        if [ -n "$TRAY_PANEL" ] && xprop -id "$TRAY_PANEL" WM_CLASS 2>/dev/null | grep -q '"trayer"'; then
            # trayer takes the notification-area selection right after it maps its panel
            sleep 0.3
            return 0
        fi
        sleep 0.1
    done
    fatal "trayer did not come up (see $WORK/trayer.log)"
}

# Starts the window manager named by E2E_WM, if any, and waits until it manages the screen.
start_wm() {
    [ -n "${E2E_WM:-}" ] || return 0
    case "$E2E_WM" in
        openbox) openbox --sm-disable >"$WORK/wm.log" 2>&1 & ;;
        # XFCE's window manager, without its compositor (Xvfb has no GL, and the scenarios
        # compare what is on the screen) and without a session manager, with a home of its own
        # (it makes its directories there).
        xfwm4)
            mkdir -p "$WORK/wm-home"
            env HOME="$WORK/wm-home" XDG_CONFIG_HOME="$WORK/wm-home/config" XDG_CACHE_HOME="$WORK/wm-home/cache" \
                XDG_DATA_HOME="$WORK/wm-home/data" XDG_RUNTIME_DIR="$WORK/runtime" \
                xfwm4 --compositor=off --sm-client-disable >"$WORK/wm.log" 2>&1 &
            ;;
        *) fatal "unknown window manager $E2E_WM" ;;
    esac
    WM_PID=$!
    local i
    for i in $(seq 1 $((50 * E2E_SLACK))); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            log "window manager $E2E_WM running"
            return 0
        fi
        kill -0 "$WM_PID" 2>/dev/null || break
        sleep 0.1
    done
    fatal "window manager $E2E_WM did not start (see $WORK/wm.log)"
}

# ---- weston with Xwayland ---------------------------------------------------------------------

# weston on its X11 backend inside the Xvfb display start_display opened (its headless backend
# has no seat, and Xwayland 22 crashes at the first pointer event without one), with Xwayland
# and without its top panel (the panel takes the pointer over its whole strip even where an X
# window is drawn above it). $1 x $2 pixels a monitor, $3 monitors side by side. Afterwards
# DISPLAY is Xwayland's, HOST_DISPLAY the Xvfb one, WESTON_WIN the window there that weston draws
# its (first) output into, SOCKET weston's Wayland socket, and xdotool drives the pointer on the host display (weston passes it on as a user's would); its searches
# still look at Xwayland's windows. Exits with SKIP (77) when weston or Xwayland cannot start.
start_weston() {
    local width="$1" height="$2" outputs="$3" tool xdisplay=""
    for tool in weston weston-screenshooter weston-eventdemo Xwayland; do
        command -v "$tool" >/dev/null || { echo "  SKIP: $tool is not installed (scripts/install-deps installs weston and xwayland)"; exit 77; }
    done
    # Xwayland puts its socket in /tmp/.X11-unix, which weston does not create.
    if [ ! -d /tmp/.X11-unix ]; then
        mkdir -m 1777 /tmp/.X11-unix 2>/dev/null || { echo "  SKIP: /tmp/.X11-unix is missing and cannot be made"; exit 77; }
    fi
    HOST_DISPLAY="$DISPLAY"
    SOCKET="lignoscope-e2e-$$"
    export XDG_RUNTIME_DIR="$WORK/runtime"
    printf '[shell]\npanel-position=none\n' >"$WORK/weston.ini"
    weston --backend=x11-backend.so --use-pixman --width="$width" --height="$height" --output-count="$outputs" \
        --xwayland --config="$WORK/weston.ini" --socket="$SOCKET" --debug >"$WORK/weston.log" 2>&1 &
    WESTON_PID=$!
    # weston names Xwayland's display in its log once it listens (or it has ended).
    wait_for_line 10 "$WORK/weston.log" 'xserver listening on display' "$WESTON_PID"
    xdisplay="$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston.log" | head -n 1)"
    [ -n "$xdisplay" ] || { echo "  SKIP: weston with Xwayland did not start: $(tail -n 3 "$WORK/weston.log" | tr '\n' ' ')"; exit 77; }
    export DISPLAY="$xdisplay"
    WESTON_WIN="$(DISPLAY="$HOST_DISPLAY" xwininfo -root -children | awk '/"Weston Compositor/ { print $1; exit }')"
    xdotool() {
        if [ "${1:-}" = search ]; then
            command xdotool "$@"
        else
            DISPLAY="$HOST_DISPLAY" command xdotool "$@"
        fi
    }
    # Xwayland starts at the first X client, which waits for it (a few seconds).
    timeout "$(stretched 15)" xdpyinfo >/dev/null 2>&1 || { echo "  SKIP: Xwayland did not answer on $DISPLAY: $(tail -n 3 "$WORK/weston.log" | tr '\n' ' ')"; exit 77; }
    # weston's X11 backend passes the host pointer on as motion relative to the last place it
    # saw, so its own pointer may start anywhere (often the top-left corner) and then miss every
    # target by that offset. weston keeps its pointer inside its outputs: a move to one corner of
    # the host screen and then to the opposite one pins it to the host pointer.
    local host_w host_h
    read -r host_w host_h < <(DISPLAY="$HOST_DISPLAY" xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
    xdotool mousemove 0 0
    xdotool mousemove $((host_w - 1)) $((host_h - 1))
}

# ---- the network namespace --------------------------------------------------------------------

# Creates the scenario's network namespace: lo up, a veth pair v0/v1 both up, 10.213.0.1/24 on
# v0 and the gateway 10.213.0.2 on v1, no default route (disconnected). Sets NETNS=1 on success.
setup_netns() {
    NETNS=0
    if [ "${E2E_NO_NETNS:-0}" = 1 ]; then
        NETNS_ERROR="E2E_NO_NETNS=1"
        return 1
    fi
    local name="lgs-e2e-$$"
    if ! NETNS_ERROR="$(ip netns add "$name" 2>&1)"; then
        return 1
    fi
    NS="$name"
    if ! NETNS_ERROR="$({ ip -n "$NS" link set lo up &&
        ip -n "$NS" link add v0 type veth peer name v1 &&
        ip -n "$NS" link set v0 up &&
        ip -n "$NS" link set v1 up &&
        ip -n "$NS" addr add 10.213.0.1/24 dev v0 &&
        ip -n "$NS" addr add 10.213.0.2/24 dev v1; } 2>&1)"; then
        ip netns del "$NS" 2>/dev/null
        NS=""
        return 1
    fi
    NETNS=1
    return 0
}

# For the scenarios that cannot do without the namespace: a clear SKIP, never a silent pass.
require_netns() {
    if ! setup_netns; then
        echo "  SKIP: no network namespace could be made (needs root and iproute2): $NETNS_ERROR"
        exit 77
    fi
}

# For the others: go on with the machine's own routing table when there is no namespace.
try_netns() {
    if ! setup_netns; then
        skip_note "no network namespace ($NETNS_ERROR): the machine's own routing table is used, the connected state is not checked"
    fi
}

connect() { ip -n "$NS" route add default via 10.213.0.2 dev v0 || fatal "could not add the default route"; }
disconnect() { ip -n "$NS" route del default || fatal "could not delete the default route"; }

# ---- the program ------------------------------------------------------------------------------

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

# Whether the program is still running (a process that has ended but is not yet reaped is not).
# The state is read once: a process that vanishes between two reads must not count as running.
app_running() {
    [ -n "$APP_PID" ] || return 1
    local state
    state="$(ps -o stat= -p "$APP_PID" 2>/dev/null)"
    [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}

# Waits until the process has ended (up to $1 seconds); reaps it and keeps its exit status in
# APP_STATUS.
wait_app_exit() {
    local limit="$1" start
    start="$(now)"
    while app_running; do
        if past "$start" "$limit"; then
            return 1
        fi
        sleep 0.1
    done
    wait "$APP_PID" 2>/dev/null
    APP_STATUS=$?
    return 0
}

# The skin region's bounding box, "left top right bottom": the main window's native window
# covers only this part of the form, so its X position is the form's Left + SKIN_BOX_L.
skin_box() {
    region_rects | awk 'NR == 1 { l = $1; t = $2; r = $3; b = $4 }
        { if ($1 < l) l = $1; if ($2 < t) t = $2; if ($3 > r) r = $3; if ($4 > b) b = $4 }
        END { print l, t, r, b }'
}

# The main window: the program's top-level window of class lignoscope that covers the skin's
# bounding box.
wait_for_main_window() {
    local i w
    for i in $(seq 1 $((100 * E2E_SLACK))); do
        app_running || fatal "the program ended at start (see $WORK/program.log): $(tail -n 5 "$WORK/program.log" | tr '\n' ' ')"
        for w in $(xdotool search --class '^lignoscope$' 2>/dev/null); do
            if xwininfo -id "$w" 2>/dev/null | grep -q "Width: $SKIN_BOX_W\$" &&
                xwininfo -id "$w" 2>/dev/null | grep -q "Height: $SKIN_BOX_H\$" &&
                xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable'; then
                MAIN_WIN="$w"
                # the first paint
                sleep 0.3
                return 0
            fi
        done
        sleep 0.1
    done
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

# Polls until the main window's $1 (a variable win_geom sets: GY, GMAP, ...) is $2, up to $3 seconds.
wait_main_geom() {
    local field="$1" want="$2" limit="$3" start
    start="$(now)"
    while :; do
        win_geom "$MAIN_WIN"
        [ "${!field}" = "$want" ] && return 0
        past "$start" "$limit" && return 1
        sleep 0.05
    done
}

# Polls until the main window's Top is $1 (up to $2 seconds).
wait_main_top() { wait_main_geom GY "$1" "$2"; }
wait_main_map_state() { wait_main_geom GMAP "$1" "$2"; }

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

wait_tray_icon() {
    local i
    for i in $(seq 1 $((50 * E2E_SLACK))); do
        find_tray_icon && [ "$GMAP" = IsViewable ] && return 0
        sleep 0.1
    done
    return 1
}

# Waits until the program's icon has left trayer's panel (up to 3 seconds, stretched): the X
# server takes a client's windows away once it has seen the client go, a moment after it ended.
wait_tray_icon_gone() {
    find_tray_icon || return 0
    wait_window_gone "$TRAY_WIN" 3
}

# Viewable top-level windows of the program other than the main window and the tray icon, one
# "id width height name" a line.
other_program_windows() {
    local w
    for w in $(xdotool search --class '^lignoscope$' 2>/dev/null); do
        [ "$((w))" = "$((MAIN_WIN))" ] && continue
        [ -n "${TRAY_WIN:-}" ] && [ "$((w))" = "$((TRAY_WIN))" ] && continue
        win_geom "$w" || continue
        [ "$GMAP" = IsViewable ] || continue
        [ "$GW" -gt 1 ] && [ "$GH" -gt 1 ] || continue
        echo "$w $GW $GH $(xprop -id "$w" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p')"
    done
}

# The popup menu: a viewable window of the program named "Menu". Sets MENU_WIN and its geometry.
find_menu() {
    local w
    MENU_WIN=""
    for w in $(xdotool search --name '^Menu$' 2>/dev/null); do
        win_geom "$w" || continue
        [ "$GMAP" = IsViewable ] || continue
        xprop -id "$w" WM_CLASS 2>/dev/null | grep -q '"lignoscope"' || continue
        MENU_WIN="$w" MENU_X="$GX" MENU_Y="$GY" MENU_W="$GW" MENU_H="$GH"
        return 0
    done
    return 1
}

wait_menu() {
    local i
    for i in $(seq 1 $((30 * E2E_SLACK))); do
        find_menu && return 0
        sleep 0.1
    done
    return 1
}

wait_no_menu() {
    local i
    for i in $(seq 1 $((30 * E2E_SLACK))); do
        find_menu || return 0
        sleep 0.1
    done
    return 1
}

# A dialog of the program whose name matches the extended regular expression $1 (case
# insensitive). Sets BOX_WIN.
wait_box() {
    local pattern="$1" i id w h name
    BOX_WIN=""
    for i in $(seq 1 $((30 * E2E_SLACK))); do
        while read -r id w h name; do
            [ -n "$id" ] || continue
            if grep -Eqi -- "$pattern" <<<"$name"; then
                BOX_WIN="$id"
                return 0
            fi
        done < <(other_program_windows)
        sleep 0.1
    done
    return 1
}

wait_box_gone() {
    local i
    for i in $(seq 1 $((30 * E2E_SLACK))); do
        win_geom "$BOX_WIN" || return 0
        [ "$GMAP" = IsViewable ] || return 0
        sleep 0.1
    done
    return 1
}

# ---- the pointer and the keyboard --------------------------------------------------------------

# Somewhere on the screen that the program's windows do not cover (below the hidden skin, left
# of the tray).
park_mouse() { xdotool mousemove $((SCREEN_W / 2)) $((SCREEN_H - 60)); }

# Moves the pointer to the form's column $1, row $2, then runs the further xdotool commands given
# ("click 1", ...). On an X display the place is given relative to the window and xdotool looks
# the window up itself at the last moment: the window crawls while a loaded machine starts
# xdotool, and some targets are a few pixels wide. Under weston (HOST_DISPLAY set) the pointer is
# driven on another display, where only screen coordinates mean anything.
pointer_to_form() {
    local col="$1" row="$2"
    shift 2
    if [ -z "${HOST_DISPLAY:-}" ]; then
        xdotool mousemove --window "$MAIN_WIN" $((col - SKIN_BOX_L)) $((row - SKIN_BOX_T)) "$@"
    else
        win_geom "$MAIN_WIN"
        xdotool mousemove $((GX + col)) $((GY + row)) "$@"
    fi
}

# Right click on the pointer (hidden skin) or anywhere on the window: window column 45, row 58.
right_click_window() { pointer_to_form 45 58 click 3; }

# A click on the pointer: window column 45, row 58 (above the tip marker).
click_pointer() { pointer_to_form 45 58 click 1; }

# Shows that the program has handled every input sent to it so far, for the checks that a move
# or a close request changed nothing: the program handles its input in order, so a right click
# where the pointer is (on the program's window) opens the menu only after what came before;
# Escape closes it again. Fails when no menu came or it stayed.
inputs_handled() {
    xdotool click 3
    wait_menu || return 1
    xdotool key Escape
    wait_no_menu
}

# ---- screenshots and pixels ------------------------------------------------------------------

# Takes a screenshot of the whole screen into $WORK/NN-name.png; sets LAST_SHOT.
shot() {
    SHOT_SEQ=$((SHOT_SEQ + 1))
    LAST_SHOT="$WORK/$(printf '%02d' "$SHOT_SEQ")-$1.png"
    import -window root "$LAST_SHOT" 2>/dev/null || fail "screenshot $1 could not be taken"
}

# Prints "x y r g b" for every pixel of the area (x, y, w, h) of an image, in image coordinates.
pixels() {
    local file="$1" x="$2" y="$3" w="$4" h="$5"
    convert "$file" -alpha off -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- 2>/dev/null |
        awk -F'[,:() ]+' -v ox="$x" -v oy="$y" 'NR > 1 { print $1 + ox, $2 + oy, $3, $4, $5 }'
}

pixel() { pixels "$1" "$2" "$3" 1 1 | awk '{ print $3, $4, $5 }'; }

# The rectangles of the skin's region, "left top right bottom" a line, right and bottom exclusive.
region_rects() {
    grep -o '{ *[0-9]\+, *[0-9]\+, *[0-9]\+, *[0-9]\+ *}' "$SKIN_REGION_HEADER" | head -n 48 |
        tr -d '{},' | awk '{ print $1, $2, $3, $4 }'
}

# Compares the non-black pixels of the screen area (x, y, w, h) of a screenshot with the skin's
# region placed with its top at screen row TOP and its left at each column from LMIN to LMAX.
# Prints "best-left mismatches expected-pixels" for the best placement.
match_region() {
    local file="$1" x="$2" y="$3" w="$4" h="$5" top="$6" lmin="$7" lmax="$8"
    awk -v top="$top" -v lmin="$lmin" -v lmax="$lmax" -v x0="$x" -v y0="$y" \
        -v x1=$((x + w - 1)) -v y1=$((y + h - 1)) '
        BEGIN { n = 0 }
        FNR == NR { l[n] = $1; t[n] = $2; r[n] = $3; b[n] = $4; n++; next }
        $3 + $4 + $5 > 0 { lit[$1 " " $2] = 1 }
        END {
            best = ""; bestm = -1; beste = 0
            for (L = lmin; L <= lmax; L++) {
                delete want; m = 0; e = 0
                for (i = 0; i < n; i++)
                    for (row = t[i]; row < b[i]; row++) {
                        sy = top + row
                        if (sy < y0 || sy > y1) continue
                        for (col = l[i]; col < r[i]; col++) {
                            sx = L + col
                            if (sx < x0 || sx > x1) continue
                            want[sx " " sy] = 1; e++
                            if (!((sx " " sy) in lit)) m++
                        }
                    }
                for (k in lit) if (!(k in want)) m++
                if (bestm < 0 || m < bestm) { bestm = m; best = L; beste = e }
            }
            print best, bestm, beste
        }' <(region_rects) <(pixels "$file" "$x" "$y" "$w" "$h")
}

# Counts the pixels of colour "r g b" in the area (x, y, w, h) of an image.
count_colour() {
    local file="$1" x="$2" y="$3" w="$4" h="$5" colour="$6"
    [ "$x" -lt 0 ] && { w=$((w + x)); x=0; }
    pixels "$file" "$x" "$y" "$w" "$h" | awk -v c="$colour" '($3 " " $4 " " $5) == c { k++ } END { print k + 0 }'
}

# The colour of the pointer's tip marker in a screenshot, for the window at (left, top) give or
# take the crawl: "green", "red" or "none" (when neither colour fills it).
# $4, when given, is the window's Left read after the screenshot (it crawls meanwhile): the area
# then reaches that far.
marker_colour() {
    local file="$1" left="$2" top="$3" green red
    local width=$((20 + ${4:-$2} - $2))
    green="$(count_colour "$file" $((left + 36)) $((top + 74)) "$width" 12 "$MARKER_GREEN")"
    red="$(count_colour "$file" $((left + 36)) $((top + 74)) "$width" 12 "$MARKER_RED")"
    if [ "$green" -ge 10 ] && [ "$red" -eq 0 ]; then
        echo green
    elif [ "$red" -ge 10 ] && [ "$green" -eq 0 ]; then
        echo red
    else
        echo "none(green=$green,red=$red)"
    fi
}

# The left edge of the skin in a screenshot, found from the panel's widest row (window row 44,
# region columns 12..263): prints the window's Left, or nothing.
skin_left_in_shot() {
    local file="$1" top="$2"
    pixels "$file" 0 $((top + 45)) "$SCREEN_W" 1 | awk '$3 + $4 + $5 > 0 { print $1 - 12; exit }'
}

# Differing pixels between two same-sized areas of two images.
area_difference() {
    local a="$1" ax="$2" ay="$3" b="$4" bx="$5" by="$6" w="$7" h="$8"
    convert "$a" -alpha off -crop "${w}x${h}+${ax}+${ay}" +repage "$WORK/area-a.ppm" &&
        convert "$b" -alpha off -crop "${w}x${h}+${bx}+${by}" +repage "$WORK/area-b.ppm" || { echo -1; return; }
    compare -metric AE "$WORK/area-a.ppm" "$WORK/area-b.ppm" null: 2>&1 | awk '{ print int($1) }'
    rm -f "$WORK/area-a.ppm" "$WORK/area-b.ppm"
}

# A fingerprint of the pixels of an area of an image.
area_hash() {
    convert "$1" -alpha off -crop "${4}x${5}+${2}+${3}" +repage -depth 8 rgb:- | md5sum | cut -c1-12
}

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

# Waits until the tip marker shows $1 (green or red), looking each time the window is drawn or
# moved, up to $2 seconds (stretched). MARKER_SEEN is what it showed last, LAST_SHOT where.
wait_marker_colour() {
    local want="$1" limit="$2"
    MARKER_SEEN=""
    marker_shows() {
        local left top
        win_geom "$MAIN_WIN" || return 1
        left="$GX" top="$GY"
        shot marker
        win_geom "$MAIN_WIN"
        MARKER_SEEN="$(marker_colour "$LAST_SHOT" "$left" "$top" "$GX")"
        [ "$MARKER_SEEN" = "$want" ]
    }
    wait_window_event "$MAIN_WIN" "$limit" marker_shows
}

# Distinct colours in the second text line of a skin at Left $2, Top $3 in a screenshot: 8 or
# more once the text is drawn.
text_line_colours() {
    pixels "$1" $(($2 + 40)) $(($3 + 32)) 200 13 | awk '{ c[$3 " " $4 " " $5] = 1 } END { print length(c) }'
}

# Waits until a screenshot shows the dropped skin (Top 48) with its second text line drawn,
# looking each time the window is drawn or moved, up to $2 seconds (stretched); the screenshot
# is the last NN-$1.png, in LAST_SHOT, and the skin's Left found in it is DROPPED_LEFT.
wait_dropped_skin_shot() {
    local name="$1" limit="$2"
    DROPPED_LEFT=""
    dropped_skin_shown() {
        shot "$name"
        DROPPED_LEFT="$(skin_left_in_shot "$LAST_SHOT" 48)"
        [ -n "$DROPPED_LEFT" ] && [ "$(text_line_colours "$LAST_SHOT" "$DROPPED_LEFT" 48)" -ge 8 ]
    }
    wait_window_event "$MAIN_WIN" "$limit" dropped_skin_shown
}

# The picture the tray icon shows now, as a fingerprint (find_tray_icon first).
tray_picture() {
    import -window root "$WORK/tray-now.png" 2>/dev/null && area_hash "$WORK/tray-now.png" "$TRAY_X" "$TRAY_Y" "$TRAY_W" "$TRAY_H"
}

# Waits until the tray icon's picture has changed $1 times (up to $2 seconds, stretched), looking
# at it each time the icon is drawn. While connected each tick shows the next animation frame,
# and the first one replaces the still icon: $1 changes seen mean at least $1 connected ticks,
# however slow the machine.
wait_tray_changes() {
    local want="$1" limit="$2" last changes=0
    find_tray_icon || return 1
    last="$(tray_picture)"
    tray_changed_enough() {
        local picture
        picture="$(tray_picture)"
        [ "$picture" != "$last" ] && changes=$((changes + 1)) last="$picture"
        [ "$changes" -ge "$want" ]
    }
    wait_window_event "$TRAY_WIN" "$limit" tray_changed_enough
}

# Waits until the tray icon shows the picture $1 (a tray_picture fingerprint), looking at it each
# time it is drawn, up to $2 seconds (stretched).
wait_tray_picture() {
    local want="$1" limit="$2"
    find_tray_icon || return 1
    tray_shows() { [ "$(tray_picture)" = "$want" ]; }
    wait_window_event "$TRAY_WIN" "$limit" tray_shows
}

# ---- the log file ----------------------------------------------------------------------------

LOG_FILE_NAME="decompte_internet.log"

log_path() { echo "$WORK/$LOG_FILE_NAME"; }

# Checks the log's shape: exactly two lines, each ended by CR LF, the second a number.
log_well_formed() {
    local f
    f="$(log_path)"
    [ -f "$f" ] || { echo "no log file"; return 1; }
    awk 'BEGIN { RS = "\n"; bad = 0 }
        { if (substr($0, length($0), 1) != "\r") bad = 1; lines++ }
        END { exit !(lines == 2 && bad == 0) }' "$f" || { echo "not two CR LF lines: $(od -c "$f" | head -n 4 | tr -s ' ')"; return 1; }
    [ "$(tail -c 2 "$f" | od -An -c | tr -d ' ')" = '\r\n' ] || { echo "no CR LF at the end"; return 1; }
    log_line 2 | grep -Eq '^[0-9]+$' || { echo "line 2 is not a number: '$(log_line 2)'"; return 1; }
    return 0
}

log_line() { sed -n "${1}p" "$(log_path)" | tr -d '\r'; }

# Writes a log as a previous run would have left it.
seed_log() {
    printf '%s\r\n%s\r\n' "$1" "$2" >"$(log_path)"
}

# Polls until line 2 of the log differs from $1 (up to $2 seconds); prints the new value.
wait_log_total_change() {
    local old="$1" limit="$2" start v
    start="$(now)"
    while :; do
        v="$(log_line 2 2>/dev/null)"
        if [ -n "$v" ] && [ "$v" != "$old" ]; then
            echo "$v"
            return 0
        fi
        past "$start" "$limit" && { echo "$v"; return 1; }
        sleep 0.1
    done
}

# ---- a private session bus ----------------------------------------------------------------------

# For scenarios that need a session bus of their own (a tray host, a panel): outside it, runs the
# calling script again inside dbus-run-session and ends with its status; inside it, returns. The
# bus listens on a socket file, not an abstract socket: the program runs in a network namespace of
# its own, and abstract sockets do not cross network namespaces. $1 is the scenario's name, $2 the
# tools found missing by the caller: then the scenario reports SKIP.
rerun_on_private_bus() {
    local name="$1" missing="$2" busdir
    [ -n "${E2E_ON_PRIVATE_BUS:-}" ] && return 0
    if [ -n "$missing" ]; then
        echo "== $name"
        echo "  SKIP: missing:$missing (scripts/install-deps installs them)"
        echo "SKIP $name"
        exit 77
    fi
    busdir="$(mktemp -d /tmp/lignoscope-e2e-bus.XXXXXX)"
    trap 'rm -rf "$busdir"' EXIT
    trap 'exit 143' TERM INT HUP
    cat >"$busdir/session.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$busdir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    E2E_ON_PRIVATE_BUS=1 dbus-run-session --config-file="$busdir/session.conf" -- bash "$0" \
        2> >(grep -v 'Failed to set fd limit' >&2)
    exit $?
}
