#!/usr/bin/env bash
# The tray in xfce4-panel as a StatusNotifierItem host, through real clicks on the panel: a
# right click shows the four commands the icon exports, drawn by the panel, and no menu of the
# program's own; "Masquer" chosen there hides the window and a left click on the icon brings it
# back (lib_hosts.sh), its check mark drawn afterwards; "A propos de ..." shows the about box;
# while connected the icon changes each second.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_panel.sh"
source "$(dirname "$0")/lib_hosts.sh"
panel_run_on_private_bus panel-sni

e2e_begin panel-sni
try_netns
start_app_in_panel
ok "the item is in the panel (${PLUGIN_W}x$PLUGIN_H at $PLUGIN_X,$PLUGIN_Y)"
shot panel

# Opens the panel's menu for the icon with a right click on it; fails when none shows.
open_menu() {
    xdotool mousemove "$ICON_CX" "$ICON_CY" click 3
    wait_panel_menu
}

# A fingerprint of the left margin of the menu's entry $1, where GTK draws a check mark.
entry_margin() {
    local row
    row="$(panel_menu_rows | sed -n "${1}p")"
    [ -n "$row" ] || return 1
    import -window root "$WORK/margin.png" 2>/dev/null &&
        area_hash "$WORK/margin.png" "$((PMENU_X + 2))" "$((${row% *} - 4))" 24 "$((${row#* } - ${row% *} + 8))"
}

# ---- the menu ---------------------------------------------------------------------------------

# The program must not open a menu of its own beside the panel's: every window mapped from here on
# is recorded, to be read once the program has shown a window at a later call of the panel's.
start_map_record
open_menu || fatal "no menu after a right click on the icon"
shot menu
rows="$(panel_menu_rows | wc -l)"
if [ "$rows" = 4 ]; then
    ok "a right click shows a menu of four entries (${PMENU_W}x$PMENU_H)"
else
    fail "the menu after a right click has $rows rows of text, not the program's four: $(panel_menu_rows | tr '\n' ';')"
fi
unchecked_margin="$(entry_margin 2)"

# ---- "Masquer", then a left click --------------------------------------------------------------

hide_and_bring_back panel-sni
# Had the panel passed its right click on to the program (ContextMenu), the program would have
# opened its own menu then: the panel's calls reach the program in the order it made them, and the
# program maps its windows in the order it handles them, so that menu would be in the record
# before the window's return, which the panel's later left click (Activate) asked for.
if back="$(wait_recorded_map "$MAIN_WIN" 10)"; then
    own="$(recorded_maps lignoscope "" "$back" | awk '{ print $2 }' | paste -sd ' ')"
    [ -z "$own" ] && ok "the program opened no window of its own on the panel's right click" ||
        fail "the program mapped windows of its own ($own) between the panel's right click and its window's return"
else
    fail "the window's return is not in the record of mapped windows"
fi

# "Masquer" is still checked: the panel draws its mark, so its row differs from the first time.
open_menu || fatal "no menu after a second right click"
shot menu-checked
[ "$(entry_margin 2)" != "$unchecked_margin" ] && ok "the panel's menu shows \"Masquer\" checked" ||
    fail "\"Masquer\" shows no check mark in the panel's menu after hiding the window"
xdotool key Escape
wait_no_panel_menu || fail "the menu stays after Escape"

# ---- "A propos de ..." ------------------------------------------------------------------------

open_menu || fatal "no menu after a third right click"
choose_panel_entry 4 || fatal "no fourth entry in the menu"
if wait_box 'lignoscope'; then
    ok "\"A propos de ...\" shows the about box"
    shot about
    xdotool key --window "$BOX_WIN" Return 2>/dev/null || xdotool key Return
    wait_box_gone && ok "Return closes it" || fail "the about box stays after Return"
else
    fail "no about box after \"A propos de ...\""
fi

# ---- the animation ----------------------------------------------------------------------------

if [ "$NETNS" = 1 ]; then
    connect
    # The plugin's window is redrawn with each new frame; three changes are two ticks at least.
    last="" changes=0
    icon_changed() {
        local picture
        picture="$(import -window root "$WORK/icon-now.png" 2>/dev/null && area_hash "$WORK/icon-now.png" "$PLUGIN_X" "$PLUGIN_Y" "$PLUGIN_W" "$PLUGIN_H")"
        [ -n "$last" ] && [ "$picture" != "$last" ] && changes=$((changes + 1))
        last="$picture"
        [ "$changes" -ge 3 ]
    }
    if wait_window_event "$PLUGIN_WIN" 30 icon_changed; then
        ok "while connected the icon changes each second ($changes changes seen)"
    else
        fail "while connected the icon changed $changes time(s)"
    fi
    disconnect
else
    skip_note "the icon's animation while connected: needs the network namespace"
fi

app_running && ok "the program still runs" || fail "the program ended"
