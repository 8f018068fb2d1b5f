# The display, the notification area and the window manager (sourced by lib.sh; the pieces
# scripts/run shares are in scripts/lib/display.sh).

XVFB_PID=""
WESTON_PID=""
TRAYER_PID=""
WM_PID=""
SCREEN_W=0
SCREEN_H=0
TRAY_PANEL=""

# Starts Xvfb (on a display number it picks among the free ones) with its own cookie; sets
# DISPLAY, XAUTHORITY, SCREEN_W and SCREEN_H.
start_display() {
    start_xvfb "$WORK" "${1:-1024x600x24}" "$(stretched 5)" || fatal "no Xvfb display could be started (see $WORK/xvfb.log)"
    read -r SCREEN_W SCREEN_H < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
    log "display $DISPLAY ${SCREEN_W}x${SCREEN_H}"
}

# Starts trayer as the notification area; returns once it holds the area's selection. Sets
# TRAY_PANEL, its panel window.
start_tray() {
    build_helper x_events -lX11 -lXdamage
    start_trayer "$WORK" "$(stretched 5)" || fatal "trayer did not take the notification area (see $WORK/trayer.log)"
    [ -n "$TRAY_PANEL" ] || fatal "trayer shows no panel (see $WORK/trayer.log)"
}

# Starts the window manager named by E2E_WM, if any, and waits until it manages the screen: it
# names itself then in a property of the root window.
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
    wm_named_or_ended() { ! process_alive "$WM_PID" || xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    if wait_screen_event --properties --or-end "$WM_PID" 5 wm_named_or_ended && process_alive "$WM_PID"; then
        log "window manager $E2E_WM running"
        return 0
    fi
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
