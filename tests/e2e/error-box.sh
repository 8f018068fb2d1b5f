#!/usr/bin/env bash
# An error box raised by a tick does not stop the count: the log is missing when a connection
# ends, the box "Fichier introuvable" opens, and while nobody answers it the retry stores the
# connection once the log is back, and a connection made meanwhile is stored too.
source "$(dirname "$0")/lib.sh"
e2e_begin error-box
require_netns
seed_log "01/02/2003 04:05:06" 1000
start_display 1024x600x24
start_tray
start_app
wait_tray_icon || fatal "no icon of the program in trayer's panel"
park_mouse

# One connected tick at least (the tray icon changes at each), so that the disconnection ends a
# connection.
connect
wait_tray_changes 1 5 || fatal "the tray icon did not change within 5 s (x$E2E_SLACK) of connecting"
rm -f "$(log_path)"
disconnect
if wait_box 'lignoscope'; then
    ok "the failed end of connection shows a box"
else
    fatal "no box after the end of a connection with the log missing"
fi
box="$BOX_WIN"

# The log comes back: the next disconnected tick stores the connection, box or no box.
seed_log "01/02/2003 04:05:06" 1000
total="$(wait_log_total_change 1000 5)" && ok "with the box open the retry stored the connection (1000 -> $total)" ||
    fail "with the box open the log stayed at 1000 for 5 s"

# A connection made while the box is still open is counted as well.
# Two connected ticks at least under the box: 10 s of surcharge and 2 s.
connect
wait_tray_changes 2 5 || fail "the tray icon did not change twice within 5 s (x$E2E_SLACK) of connecting under the box"
disconnect
after="$(wait_log_total_change "$total" 5)" && ok "a connection made under the box was stored ($total -> $after)" ||
    fail "a connection made under the box was not stored (the log stayed at $total)"
[ -n "$after" ] && [ "$after" -ge $((total + 12)) ] 2>/dev/null ||
    fail "the connection under the box added $((after - total)) s; expected at least 12"

BOX_WIN="$box"
win_geom "$BOX_WIN" && [ "$GMAP" = IsViewable ] && ok "the box is still open" || fail "the box went away by itself"
xdotool key --window "$BOX_WIN" Return 2>/dev/null || xdotool key Return
wait_box_gone && ok "Return closes it" || fail "the box stays after Return"
why="$(log_well_formed)" && ok "log well formed" || fail "log: $why"
