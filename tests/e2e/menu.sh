#!/usr/bin/env bash
# The popup menu, opened by a right click on the window or a right press on the tray icon:
# two columns; "Réinitialiser le compteur" asks first and rewrites the log only on "Oui";
# "Masquer" hides the window until a left press on the tray icon (lib_hosts.sh); "Quitter" is
# refused while connected, and otherwise ends the program and takes the tray icon away.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_hosts.sh"
e2e_begin menu
try_netns
seed_log "01/02/2003 04:05:06" 1234
start_display 1024x600x24
start_tray
start_app
wait_tray_icon || fatal "no icon of the program in trayer's panel"
park_mouse

# Reads the menu's screenshot: the vertical line between two columns, and the text rows on
# each side. Prints "separator-x left-rows right-rows" (separator-x -1 when there is none).
menu_layout() {
    local file="$1"
    pixels "$file" "$MENU_X" "$MENU_Y" "$MENU_W" "$MENU_H" | awk -v x0="$MENU_X" -v y0="$MENU_Y" \
        -v w="$MENU_W" -v h="$MENU_H" '
        { c[$1 - x0, $2 - y0] = $3 " " $4 " " $5 }
        END {
            face = c[w - 6, 4]
            sep = -1
            for (x = int(w / 5); x < int(4 * w / 5) && sep < 0; x++) {
                col = c[x, 5]; same = (col != face)
                for (y = 5; y < h - 5 && same; y++) if (c[x, y] != col) same = 0
                if (same) sep = x
            }
            if (sep < 0) { print -1, 0, 0; exit }
            print sep, rows(4, sep - 2), rows(sep + 3, w - 5)
        }
        function rows(from, to,    y, x, ink, n, prev) {
            n = 0; prev = 0
            for (y = 4; y < h - 4; y++) {
                ink = 0
                for (x = from; x <= to; x++) if (c[x, y] != face) { ink = 1; break }
                if (ink && !prev) n++
                prev = ink
            }
            return n
        }'
}

# A right click on the window opens the menu: two columns of two entries.
right_click_window
if wait_menu; then
    ok "a right click on the window opens the menu (${MENU_W}x$MENU_H at $MENU_X,$MENU_Y)"
else
    fatal "no menu after a right click on the window"
fi
[ "$MENU_W" -gt "$MENU_H" ] && ok "the menu is wider than tall" || fail "the menu is ${MENU_W}x$MENU_H"
shot menu
read -r separator left_rows right_rows < <(menu_layout "$LAST_SHOT")
if [ "$separator" -gt 0 ] && [ "$left_rows" = 2 ] && [ "$right_rows" = 2 ]; then
    ok "two columns of two entries, a vertical line at x $separator"
else
    fail "menu layout: separator at $separator, $left_rows rows left, $right_rows rows right (expected two columns of two)"
fi
xdotool key Escape
wait_no_menu && ok "Escape closes the menu" || fail "the menu stays after Escape"

# A right press on the tray icon opens it too; "R" chooses "Réinitialiser le compteur", and
# "Non" (Escape) leaves the log as it was.
cp "$(log_path)" "$WORK/log-before.txt"
xdotool mousemove $((TRAY_X + TRAY_W / 2)) $((TRAY_Y + TRAY_H / 2)) click 3
if wait_menu; then
    ok "a right press on the tray icon opens the menu"
else
    fatal "no menu after a right press on the tray icon"
fi
park_mouse
xdotool key r
if wait_box '^Confirmation$'; then
    ok "\"Réinitialiser le compteur\" asks for confirmation"
else
    fatal "no confirmation box after choosing \"Réinitialiser le compteur\""
fi
shot confirmation
wait_no_menu || fail "the menu is still open under the confirmation box"
xdotool key Escape
wait_box_gone || fatal "the confirmation box stays after Escape"

# Chosen with the mouse this time, and answered "Oui" (Return, the default button): the log
# starts again from now with 0. The menu opens once the answer Non has been dealt with, so a
# write it made would be in the file by then.
right_click_window
wait_menu || fatal "no menu after a right click on the window"
cmp -s "$(log_path)" "$WORK/log-before.txt" && ok "answering Non leaves the log unchanged" ||
    fail "answering Non changed the log to '$(log_line 1)' / '$(log_line 2)'"
xdotool mousemove $((MENU_X + 30)) $((MENU_Y + 3 + (MENU_H - 6) / 4)) click 1
wait_box '^Confirmation$' || fatal "no confirmation box after clicking \"Réinitialiser le compteur\""
ok "clicking \"Réinitialiser le compteur\" asks for confirmation"
park_mouse
xdotool key Return
wait_box_gone || fatal "the confirmation box stays after Return"
total="$(wait_log_total_change 1234 2)"
[ "$total" = 0 ] && ok "answering Oui resets the total to 0" || fail "after Oui the total is '$total'"
if [ "$(log_line 1)" != "01/02/2003 04:05:06" ] && log_line 1 | grep -Eq '[0-9]{1,2}:[0-9]{2}'; then
    ok "answering Oui starts the count from now ('$(log_line 1)')"
else
    fail "after Oui the date line is '$(log_line 1)'"
fi
why="$(log_well_formed)" && ok "log well formed" || fail "log: $why"

# "Masquer" (arrow keys and Return) hides the window; a left press on the tray icon shows it.
right_click_window
wait_menu || fatal "no menu after a right click on the window"
hide_and_bring_back trayer

# "A propos de ..." (access key A) shows a box, which Return closes.
right_click_window
wait_menu || fatal "no menu after a right click on the window"
xdotool key a
if wait_box 'lignoscope'; then
    ok "\"A propos de ...\" shows a box"
    xdotool key Return
    wait_box_gone && ok "Return closes it" || fail "the box stays after Return"
else
    fail "no box after \"A propos de ...\""
fi

if [ "$NETNS" = 1 ]; then
    # "Quitter" while connected is refused with a box, and the program goes on.
    connect
    # The tray icon changes at the first connected tick.
    wait_tray_changes 1 5 || fatal "the tray icon did not change within 5 s (x$E2E_SLACK) of connecting"
    right_click_window
    wait_menu || fatal "no menu after a right click on the window"
    xdotool key q
    if wait_box 'lignoscope'; then
        ok "\"Quitter\" while connected shows a box"
        shot refused
    else
        fail "no box after \"Quitter\" while connected"
    fi
    app_running && ok "the program goes on" || fatal "the program ended on \"Quitter\" while connected"
    if [ -n "$BOX_WIN" ]; then
        xdotool key Return
        wait_box_gone || fail "the refusal box stays after Return"
    fi
    disconnect
    wait_log_total_change 0 2.5 >/dev/null || fail "the connection was not recorded when it ended"

    # Disconnected, "Quitter" ends the program and the tray icon goes.
    right_click_window
    wait_menu || fatal "no menu after a right click on the window"
    xdotool key q
    if wait_app_exit 3; then
        [ "$APP_STATUS" = 0 ] && ok "\"Quitter\" when disconnected ends the program (status 0)" ||
            fail "\"Quitter\" ended the program with status $APP_STATUS"
    else
        fail "the program still runs 3 s after \"Quitter\" when disconnected"
    fi
    if wait_tray_icon_gone; then
        ok "the tray icon is gone from trayer's panel"
    else
        fail "the tray icon is still in trayer's panel after the program ended"
    fi
    kill -0 "$TRAYER_PID" 2>/dev/null && ok "trayer still runs" || fail "trayer died with the program"
else
    skip_note "\"Quitter\" connected and disconnected: needs the network namespace"
fi
