# A virtual display with a notification area, shared by scripts/run and the end-to-end scenarios
# (source it after events.sh and processes.sh; safe under set -e). Each function takes the directory of the run's
# own files and, for what it waits for, a limit in seconds that only guards against a hang.

DISPLAY_LIB_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# build_x_events DIR: builds the X event reporter (x_events.c beside this file, with Xlib and the
# DAMAGE extension) into DIR/x_events once; its compiler's output is in DIR/cc-x_events.log.
build_x_events() {
    [ -x "$1/x_events" ] && return 0
    cc -o "$1/x_events" "$DISPLAY_LIB_DIR/x_events.c" -lX11 -lXdamage 2>"$1/cc-x_events.log"
}

# start_xvfb DIR GEOMETRY SECONDS: starts Xvfb on a display number it picks itself among the free
# ones, with a cookie of its own, and returns once it accepts clients (it names its display then)
# or has ended (status 1; its output is in DIR/xvfb.log). Sets XVFB_PID; exports DISPLAY and
# XAUTHORITY (DIR/Xauthority).
start_xvfb() {
    local dir="$1" geometry="$2" limit="$3" cookie number=""
    cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
    # The server takes every cookie of its file, whatever display the entry names; clients look
    # theirs up by the display's number, known once the server has chosen it.
    : >"$dir/Xauthority-server"
    xauth -q -f "$dir/Xauthority-server" add :0 . "$cookie" || return 1
    rm -f "$dir/xvfb-display"
    mkfifo "$dir/xvfb-display" || return 1
    Xvfb -displayfd 3 -nolisten tcp -noreset -auth "$dir/Xauthority-server" -screen 0 "$geometry" \
        3>"$dir/xvfb-display" >"$dir/xvfb.log" 2>&1 &
    XVFB_PID=$!
    # The number comes once the server listens; the pipe closes if it ends first.
    read -r -t "$limit" number <"$dir/xvfb-display" || true
    rm -f "$dir/xvfb-display"
    if [ -z "$number" ]; then
        stop_pid "$XVFB_PID"
        XVFB_PID=""
        return 1
    fi
    export DISPLAY=":$number" XAUTHORITY="$dir/Xauthority"
    : >"$XAUTHORITY"
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
}

# start_trayer DIR SECONDS: starts trayer as the notification area, at the bottom right of the
# screen, and returns once it has taken the area's selection: a tray that does tells every
# client so with a MANAGER message on the root window, which x_events reports (build_x_events
# first). Status 1 if that did not come. Sets TRAYER_PID and TRAY_PANEL, trayer's panel window.
start_trayer() {
    local dir="$1" deadline fd pid status=1
    deadline="$(deadline_in "$2")"
    exec {fd}< <(exec "$dir/x_events" root 2>>"$dir/x_events.log")
    pid=$!
    if read_line_until "$fd" "$deadline" '^ready$'; then
        trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true \
            --transparent false >"$dir/trayer.log" 2>&1 &
        TRAYER_PID=$!
        read_line_until "$fd" "$deadline" '^message MANAGER$' && status=0
    fi
    kill "$pid" 2>/dev/null || true
    exec {fd}<&-
    # trayer maps its panel before it takes the selection.
    local w
    TRAY_PANEL=""
    for w in $(xdotool search --classname '^panel$' 2>/dev/null); do
        xprop -id "$w" WM_CLASS 2>/dev/null | grep -q '"trayer"' && { TRAY_PANEL="$w"; break; }
    done
    return "$status"
}
