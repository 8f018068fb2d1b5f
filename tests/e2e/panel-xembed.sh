#!/usr/bin/env bash
# The tray in xfce4-panel as an XEmbed tray: with no session bus for the program, its icon is
# embedded in the panel's tray plugin and draws, pixel for pixel, its picture as drawn at the
# icon's size; a right click on it opens the program's own two-column menu, and a left click
# brings the hidden window back.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_panel.sh"
panel_run_on_private_bus panel-xembed

e2e_begin panel-xembed
try_netns
seed_log "01/02/2003 04:05:06" 1234
start_display 1024x600x24
# The panel on the bus (its settings), the program without one: Qt then embeds the icon.
start_xfce_panel 24 32
start_app
park_mouse
wait_tray_icon || fatal "the program's icon is not embedded in the panel"
ok "the icon is embedded in the panel (${TRAY_W}x$TRAY_H at $TRAY_X,$TRAY_Y)"
shot panel
# Waits until the embedded icon draws one of the pictures $2 as drawn at its size; $1 says when,
# $3 names the evidence kept on failure (drawn-$3.png).
check_embedded_picture() {
    if wait_screen_event 10 area_shows_picture "$TRAY_X" "$TRAY_Y" "$TRAY_W" "$TRAY_H" "$TRAY_W" "$2"; then
        ok "$1, the icon draws $DRAWN as drawn at $TRAY_W pixels, pixel for pixel"
    else
        cp "$WORK/drawn.png" "$WORK/drawn-$3.png" 2>/dev/null
        fail "$1, the ${TRAY_W}x$TRAY_H icon draws none of $2 as drawn at $TRAY_W pixels (see drawn-$3.png)"
    fi
}
# The program's icon while disconnected, a frame while connected (without a namespace the
# machine's routes decide, so either).
if [ "$NETNS" = 1 ]; then
    check_embedded_picture "disconnected" lignoscope embedded
    connect
    check_embedded_picture "connected" "tray0 tray1 tray2" embedded-connected
else
    check_embedded_picture "with the machine's routes" "lignoscope tray0 tray1 tray2" embedded
fi

xdotool mousemove $((TRAY_X + TRAY_W / 2)) $((TRAY_Y + TRAY_H / 2)) click 3
if wait_menu; then
    ok "a right click on the icon opens the program's menu (${MENU_W}x$MENU_H)"
    [ "$MENU_W" -gt "$MENU_H" ] && ok "in two columns, wider than high" ||
        fail "the menu is ${MENU_W}x$MENU_H: not the two-column menu"
else
    fatal "no menu after a right click on the embedded icon"
fi
find_panel_menu && fail "the panel opened a menu of its own as well"
shot menu
# "Masquer": the second entry of the first column.
xdotool key Down Down Return
wait_main_map_state IsUnMapped 10 && ok "\"Masquer\" hides the window" || fatal "after \"Masquer\" the window is $GMAP"
xdotool mousemove $((TRAY_X + TRAY_W / 2)) $((TRAY_Y + TRAY_H / 2)) click 1
wait_main_map_state IsViewable 10 && ok "a left click on the icon brings the window back" ||
    fail "after a left click on the icon the window is $GMAP"

app_running && ok "the program still runs" || fail "the program ended"
