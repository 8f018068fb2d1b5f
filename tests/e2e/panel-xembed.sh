#!/usr/bin/env bash
# The tray in xfce4-panel as an XEmbed tray: with no session bus for the program, its icon is
# embedded in the panel's tray plugin and draws, pixel for pixel, its picture as drawn at the
# icon's size; a right click on it opens the program's own two-column menu and no menu of the
# panel's, and "Masquer" chosen there hides the window, which a left click on the icon brings
# back (lib_hosts.sh).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_panel.sh"
source "$(dirname "$0")/lib_hosts.sh"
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

# The panel must not open a menu of its own on the icon's right click: every window mapped from
# here on is recorded, to be read once the panel has answered a later right click of its own.
start_map_record
xdotool mousemove $((TRAY_X + TRAY_W / 2)) $((TRAY_Y + TRAY_H / 2)) click 3
if wait_menu; then
    ok "a right click on the icon opens the program's menu (${MENU_W}x$MENU_H)"
    [ "$MENU_W" -gt "$MENU_H" ] && ok "in two columns, wider than high" ||
        fail "the menu is ${MENU_W}x$MENU_H: not the two-column menu"
else
    fatal "no menu after a right click on the embedded icon"
fi
shot menu
hide_and_bring_back panel-xembed

# A right click on the tray plugin beside the icon reaches the panel, which opens its plugin's
# menu: the panel handles the presses it gets in order, so a menu it opened on the right click on
# the icon, earlier, would be in the record before this one.
find_panel_plugin || fatal "the panel's tray plugin is gone"
xdotool mousemove $((PLUGIN_X + PLUGIN_W - 2)) $((PLUGIN_Y + PLUGIN_H / 2)) click 3
if wait_panel_menu && wait_recorded_map "$PMENU_WIN" 10 >/dev/null; then
    menus="$(recorded_maps wrapper-2.0 MENU | wc -l)"
    case "$menus" in
        1) ok "the panel opened no menu on the icon's right click (its menu on a right click beside the icon is the first it opened)" ;;
        0) fail "the panel's menu is not in the record as a menu of its plugin's: nothing tells whether it answered the icon's right click" ;;
        *) fail "the panel mapped $menus menus, one before its menu beside the icon: it answered the icon's right click (line and window of each: $(recorded_maps wrapper-2.0 MENU | paste -sd ';'))" ;;
    esac
    xdotool key Escape
    wait_no_panel_menu || fail "the panel's menu stays after Escape"
else
    fail "no menu of the panel's after a right click on its tray plugin beside the icon: nothing tells whether it answered the icon's"
fi

app_running && ok "the program still runs" || fail "the program ended"
