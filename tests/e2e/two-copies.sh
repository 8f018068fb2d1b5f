#!/usr/bin/env bash
# Two copies in one directory: the second says so in a box and ends with status 1 once it is
# answered, without touching the log; the first goes on counting.
source "$(dirname "$0")/lib.sh"
e2e_begin two-copies
try_netns
seed_log "01/02/2003 04:05:06" 1000
start_display 1024x600x24
start_tray
start_app
before="$(od -An -tx1 "$(log_path)")"

second=(env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u SESSION_MANAGER DISPLAY="$DISPLAY"
    XAUTHORITY="$XAUTHORITY" XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=xcb "$E2E_APP")
[ "$NETNS" = 1 ] && second=(ip netns exec "$NS" "${second[@]}")
# Its end is waited for; the timeout only guards against a copy that never ends.
guard="$(stretched 10)"
second=(timeout -s KILL "$guard" "${second[@]}")
(cd "$WORK" && exec "${second[@]}") >"$WORK/second.log" 2>&1 &
SECOND_PID=$!
if wait_box '^Erreur$'; then
    ok "the second copy shows a box"
else
    kill -TERM "$SECOND_PID" 2>/dev/null
    fatal "the second copy shows no box"
fi
xdotool key --window "$BOX_WIN" Return 2>/dev/null || xdotool key Return
wait "$SECOND_PID"
status=$?
if [ "$status" = 137 ]; then
    fail "the second copy still ran $guard s after it started, its box answered"
else
    [ "$status" = 1 ] && ok "the second copy ended with status 1" || fail "the second copy ended with status $status"
fi
[ "$(od -An -tx1 "$(log_path)")" = "$before" ] && ok "the log is byte for byte as it was" || fail "the log changed"
app_running && ok "the first copy goes on" || fail "the first copy ended"
