#!/usr/bin/env bash
# Ended by the system (SIGTERM, or SIGUSR1 like every other signal that would end it) during a
# connection, the program records the connection in the log before it goes, and its tray icon
# goes with it.
source "$(dirname "$0")/lib.sh"
e2e_begin termination
require_netns
seed_log "01/02/2003 04:05:06" 2000
start_display 1024x600x24
start_tray
start_app
wait_tray_icon || fatal "no icon of the program in trayer's panel"

# Three connected ticks at least (the tray icon changes at each) before the signal.
connect
connected_at="$(now)"
wait_tray_changes 3 10 || fatal "the tray icon did not change three times within 10 s (x$E2E_SLACK) of connecting"
kill -TERM "$APP_PID"
lasted="$(elapsed_since "$connected_at")"
if wait_app_exit 5; then
    [ "$APP_STATUS" = 0 ] && ok "the program ended on SIGTERM (status 0)" || fail "the program ended on SIGTERM with status $APP_STATUS"
else
    fatal "the program still runs 5 s after SIGTERM"
fi
total="$(log_line 2)"
# At least the three ticks seen, never more ticks than seconds connected (+1 for the tick that
# may come between the reading of the clock and the signal).
read -r low high < <(awk -v s="$lasted" 'BEGIN { f = int(s); c = (s > f) ? f + 1 : f; print 2000 + 10 + 3, 2000 + 10 + c + 1 }')
if [ -n "$total" ] && [ "$total" -ge "$low" ] && [ "$total" -le "$high" ]; then
    ok "log total 2000 -> $total for $lasted s connected"
else
    fail "log total 2000 -> '$total' for $lasted s connected; expected $low..$high"
fi
[ "$(log_line 1)" = "01/02/2003 04:05:06" ] && ok "log date line kept" || fail "log date line became '$(log_line 1)'"
why="$(log_well_formed)" && ok "log well formed" || fail "log: $why"
wait_tray_icon_gone && ok "the tray icon is gone from trayer's panel" || fail "the tray icon is still in trayer's panel"
kill -0 "$TRAYER_PID" 2>/dev/null && ok "trayer still runs" || fail "trayer died with the program"

# Any other signal whose default would end the program unrecorded (here SIGUSR1) is taken as
# SIGTERM: the connection is recorded before the program goes.
disconnect
before="$(log_line 2)"
start_app
wait_tray_icon || fatal "no icon of the program in trayer's panel"
connect
wait_tray_changes 1 5 || fatal "the tray icon did not change within 5 s (x$E2E_SLACK) of connecting"
kill -USR1 "$APP_PID"
if wait_app_exit 5; then
    [ "$APP_STATUS" = 0 ] && ok "the program ended on SIGUSR1 (status 0)" || fail "the program ended on SIGUSR1 with status $APP_STATUS"
else
    fatal "the program still runs 5 s after SIGUSR1"
fi
after="$(log_line 2)"
if [ -n "$before" ] && [ -n "$after" ] && [ "$after" -ge $((before + 11)) ] 2>/dev/null; then
    ok "SIGUSR1 recorded the connection ($before -> $after)"
else
    fail "SIGUSR1 did not record the connection ($before -> $after)"
fi
