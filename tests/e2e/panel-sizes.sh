#!/usr/bin/env bash
# The tray icon's sizes on a StatusNotifierItem host: the item offers its picture at 16, 22, 24,
# 32, 48 and 64 pixels together (IconPixmap), each one whole-pixel art; and what xfce4-panel
# draws at its icon size 24. xfce4-panel 4.18 takes the largest picture offered and scales it
# to the size it draws (about 22 pixels at icon size 24), whatever sizes are offered: that
# drawing is logged, not checked.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_panel.sh"
panel_run_on_private_bus panel-sizes

e2e_begin panel-sizes
start_app_in_panel

# The icon as drawn: the plugin's area cut down to what differs from the panel's background,
# into $WORK/drawn-$1.png; sets DRAWN_W DRAWN_H.
drawn_icon() {
    import -window root "$WORK/panel-$1.png" 2>/dev/null || return 1
    convert "$WORK/panel-$1.png" -crop "${PLUGIN_W}x$PLUGIN_H+$PLUGIN_X+$PLUGIN_Y" +repage -trim +repage \
        "$WORK/drawn-$1.png" 2>/dev/null || return 1
    read -r DRAWN_W DRAWN_H <<<"$(identify -format '%w %h' "$WORK/drawn-$1.png")"
}

item="$(watcher_items | grep -o "'[^']*StatusNotifierItem[^']*'" | head -n 1 | tr -d "'")"
sizes="$(gdbus call --session --timeout "$(stretched 10)" --dest "${item%%/*}" --object-path "/${item#*/}" \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem IconPixmap 2>&1 |
    grep -o '([0-9]*, [0-9]*, \[' | sed 's/, \[//; s/(//' | tr -d ' ' | tr '\n' ' ')"
log "the item offers its picture at: $sizes($item)"
[ "$sizes" = "16,16 22,22 24,24 32,32 48,48 64,64 " ] && ok "the item offers its picture at 16, 22, 24, 32, 48 and 64 pixels" ||
    fail "the item offers its picture at: $sizes"

drawn_icon 24 || fatal "no screenshot"
shot size-24
log "note: at icon size 24 the panel draws the art ${DRAWN_W}x$DRAWN_H pixels"
app_running && ok "the program still runs" || fail "the program ended"
