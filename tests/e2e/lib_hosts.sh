# What the scenarios that each run the program under one kind of tray host share (source it after
# lib.sh, and after lib_panel.sh where xfce4-panel is the host): "Masquer" hiding the window and a
# left press on the icon bringing it back, under every host, and a record of the windows mapped on
# the screen, to tell that a window never showed.

# ---- "Masquer", then a left press on the icon, under each host ----------------------------------

# How a user of each host chooses "Masquer" in the menu the scenario has opened, presses the icon
# with the left button, and sees that the icon is still there:
#
#   trayer        trayer's XEmbed tray (menu.sh): the program's own menu, the icon embedded
#   sni-watcher   the program's StatusNotifierItem with a plain watcher and gdbus as the host
#                 (tray-sni.sh): the program's own menu, opened by ContextMenu; Activate
#   panel-sni     xfce4-panel as a StatusNotifierItem host (panel-sni.sh): the panel's menu of the
#                 commands the icon exports; a click on the panel's item
#   panel-xembed  xfce4-panel as an XEmbed tray (panel-xembed.sh): the program's own menu, the
#                 icon embedded
HOST_TABLE="
# host          \"Masquer\" in the open menu   the left press            the icon is there
trayer          program_menu_masquer         click_embedded_icon       find_tray_icon
sni-watcher     program_menu_masquer         sni_activate              sni_item_active
panel-sni       panel_menu_masquer           click_panel_item          panel_item_listed
panel-xembed    program_menu_masquer         click_embedded_icon       find_tray_icon
"

# "Masquer" is the second entry of the program's first column.
program_menu_masquer() { xdotool key Down Down Return; }
panel_menu_masquer() { choose_panel_entry 2 && wait_no_panel_menu; }
click_embedded_icon() { xdotool mousemove $((TRAY_X + TRAY_W / 2)) $((TRAY_Y + TRAY_H / 2)) click 1; }
click_panel_item() { xdotool mousemove "$ICON_CX" "$ICON_CY" click 1; }
panel_item_listed() { watcher_items | grep -q StatusNotifierItem; }

# A call to the StatusNotifierItem $ITEM (as tray-sni.sh plays the host): the method, then its
# arguments; gdbus's answer.
sni_gdbus() {
    LC_ALL=C.UTF-8 gdbus call --session --timeout "$(stretched 10)" --dest "$ITEM" --object-path /StatusNotifierItem \
        --method "$@" 2>&1
}
sni_activate() { sni_gdbus org.kde.StatusNotifierItem.Activate 10 10 >/dev/null; }
sni_item_active() { sni_gdbus org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Status | grep -q "'Active'"; }

# With the menu open on the host $1 (a name of HOST_TABLE): "Masquer" hides the window, the icon
# stays, and a left press on it shows the window again. Ends the scenario when the window does not
# hide (nothing after could be checked).
hide_and_bring_back() {
    local host="$1" name choose press there
    read -r name choose press there < <(awk -v h="$host" '$1 == h' <<<"$HOST_TABLE")
    [ "$name" = "$host" ] || fatal "no tray host \"$host\" in lib_hosts.sh's table"
    "$choose" || fatal "\"Masquer\" could not be chosen in the menu ($host)"
    if wait_main_map_state IsUnMapped 10; then
        ok "\"Masquer\" hides the window ($host)"
    else
        fatal "after \"Masquer\" the window is $GMAP ($host)"
    fi
    "$there" && ok "the icon stays ($host)" || fail "the icon went with the window ($host)"
    "$press" || fail "the left press on the icon could not be made ($host)"
    park_mouse
    if wait_main_map_state IsViewable 10; then
        ok "a left press on the icon shows the window again ($host)"
    else
        fail "after a left press on the icon the window is $GMAP ($host)"
    fi
}

# ---- xfce4-panel's menu -----------------------------------------------------------------------

# The picture of the panel menu's rows from $1 to $2 (screen pixels), as a hash.
panel_rows_picture() {
    import -window root "$WORK/rows.png" 2>/dev/null &&
        area_hash "$WORK/rows.png" "$PMENU_X" "$1" "$PMENU_W" "$(($2 - $1 + 1))"
}

# Clicks the panel menu's entry $1 (1 to 4), found as the $1-th row of text on screen. GTK takes
# the click once it has seen the pointer move onto the entry, which it then draws highlighted:
# the click waits for that drawing.
choose_panel_entry() {
    local row top bottom before
    row="$(panel_menu_rows | sed -n "${1}p")"
    [ -n "$row" ] || return 1
    top="$((${row% *} - 2))" bottom="$((${row#* } + 2))"
    before="$(panel_rows_picture "$top" "$bottom")"
    xdotool mousemove "$((PMENU_X + PMENU_W / 2))" "$(((top + bottom) / 2))"
    wait_window_event "$PMENU_WIN" 5 eval '[ "$(panel_rows_picture '"$top $bottom"')" != "$before" ]' || return 1
    xdotool click 1
}

# ---- the windows mapped on the screen ---------------------------------------------------------

# An absence is shown only by a later event that would have come after the thing looked for: the
# record lists every top-level window mapped from its start on, in the X server's order, so that
# a scenario can tell that no window of a kind mapped before some later window did.
MAP_RECORD=""

# Starts the record ($WORK/maps.log: "ready", then "map WINDOW CLASS TYPE" a line, see
# map_events.c) and returns once it listens.
start_map_record() {
    build_helper map_events -lX11
    MAP_RECORD="$WORK/maps.log"
    "$WORK/map_events" >"$MAP_RECORD" 2>>"$WORK/map_events.log" &
    E2E_EXTRA_PIDS+=($!)
    wait_for_line 10 "$MAP_RECORD" '^ready$' "$!" || fatal "the record of mapped windows did not start (see $WORK/map_events.log)"
}

# Waits until the record holds the window $1 mapped (up to $2 seconds, stretched); prints the
# number of the line that first says so.
wait_recorded_map() {
    local win="$(($1))"
    wait_for_line "$2" "$MAP_RECORD" "^map $win " || return 1
    awk -v w="$win" '$1 == "map" && $2 == w { print NR; exit }' "$MAP_RECORD"
}

# The maps recorded before the record's line $3 (all of them without it) of windows of class $1
# (WM_CLASS), only those of a window type that ends in $2 when it is given (_NET_WM_WINDOW_TYPE,
# as MENU for a popup or a dropdown menu): "LINE WINDOW" a map, a window mapped twice twice.
recorded_maps() {
    awk -v class="$1" -v type="${2:-}" -v before="${3:-}" '
        $1 == "map" && (before == "" || NR < before + 0) && $3 == class &&
            (type == "" || $4 ~ ("_" type "$")) { print NR, $2 }' "$MAP_RECORD"
}
