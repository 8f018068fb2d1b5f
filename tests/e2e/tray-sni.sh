#!/usr/bin/env bash
# The tray on a StatusNotifierItem host: with a StatusNotifierWatcher on the session bus (a small
# one of our own, sni_watcher.py, on a private bus from dbus-run-session), the program's icon
# registers on D-Bus instead of an XEmbed tray. The scenario plays the host with gdbus: the
# tooltip, the theme icon's name and the pixels; the description (IconAccessibleDesc and the
# tooltip's description) as the state changes; the animation while connected, one signal a
# tick; the menu it exports; ContextMenu answered at once, with the program's menu then opening
# at the pointer (where a host's click leaves it), not at the call's point; "Masquer" hiding the
# window and Activate showing it (lib_hosts.sh).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_hosts.sh"
# gdbus prints what it reads in the caller's locale ("é" as "?" in the POSIX one): the program's
# French texts are compared as UTF-8 whatever the caller's locale.
gdbus() { LC_ALL=C.UTF-8 command gdbus "$@"; }

SNI_THEME_NAME="io.github.lignoscope.Lignoscope"
SNI_ITEM_PATH="/StatusNotifierItem"
SNI_ITEM_IFACE="org.kde.StatusNotifierItem"

# Outside the private bus: check the tools, then run this script again on a private bus.
if [ -z "${E2E_ON_PRIVATE_BUS:-}" ]; then
    missing=""
    for tool in dbus-run-session dbus-daemon gdbus; do
        command -v "$tool" >/dev/null || missing="$missing $tool"
    done
    /usr/bin/python3 -c 'import dbus, dbus.mainloop.glib; from gi.repository import GLib' 2>/dev/null ||
        missing="$missing python3-dbus/python3-gi"
    rerun_on_private_bus tray-sni "$missing"
fi

e2e_begin tray-sni
try_netns
seed_log "01/02/2003 04:05:06" 1234

# The program's icon in a theme of the scenario's own, so that the program finds it by name.
theme_dir="$WORK/share/icons/hicolor"
mkdir -p "$theme_dir/16x16/apps"
cp "$E2E_SOURCE_ROOT/resources/art/lignoscope-16.png" "$theme_dir/16x16/apps/$SNI_THEME_NAME.png"
printf '[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nContext=Applications\nType=Threshold\n' \
    >"$theme_dir/index.theme"

# ---- the watcher and the item -----------------------------------------------------------------

events="$WORK/watcher-events.log"
/usr/bin/python3 "$E2E_DIR/sni_watcher.py" "$events" >"$WORK/watcher.log" 2>&1 &
E2E_EXTRA_PIDS+=($!)
wait_for_line 30 "$events" '^ready$' "$!" || fatal "the watcher did not start (see $WORK/watcher.log)"
log "watcher on the private bus $DBUS_SESSION_BUS_ADDRESS"

# Every signal of an item on the bus, to count what the program's item sends.
signals="$WORK/item-signals.log"
stdbuf -oL dbus-monitor --session "type='signal',interface='$SNI_ITEM_IFACE'" >"$signals" 2>"$WORK/dbus-monitor.log" &
E2E_EXTRA_PIDS+=($!)
wait_for_line 10 "$signals" . "$!" || fatal "dbus-monitor did not start (see $WORK/dbus-monitor.log)"

start_display 1024x600x24
APP_EXTRA_ENV=(DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" XDG_DATA_DIRS="$WORK/share:/usr/share")
start_app
park_mouse

wait_for_line 30 "$events" '^item ' "$APP_PID" || fatal "the program's icon did not register with the watcher"
line="$(grep -m 1 '^item ' "$events")"
ITEM="${line#item }"
ok "the icon registers with the watcher as $ITEM"

# A property of the item, as gdbus prints it.
item_property() {
    gdbus call --session --timeout "$(stretched 10)" --dest "$ITEM" --object-path "$SNI_ITEM_PATH" \
        --method org.freedesktop.DBus.Properties.Get "$SNI_ITEM_IFACE" "$1" 2>&1
}

# Calls a method of the item; fails when no answer comes within $2 seconds (stretched: the
# check is that the answer comes while the menu is still open, not how soon).
item_call() {
    local method="$1" limit="$2"
    shift 2
    gdbus call --session --timeout $((limit * E2E_SLACK)) --dest "$ITEM" --object-path "$SNI_ITEM_PATH" \
        --method "$SNI_ITEM_IFACE.$method" "$@" 2>&1
}

pixmap_hash() { item_property IconPixmap | md5sum | cut -c1-12; }

# A property holding the program's French text, printed as UTF-8 whatever the locale (gdbus
# prints text outside ASCII as '?' in the POSIX locale).
item_utf8() {
    LC_ALL=C.UTF-8 gdbus call --session --timeout "$(stretched 10)" --dest "$ITEM" --object-path "$SNI_ITEM_PATH" \
        --method org.freedesktop.DBus.Properties.Get "$SNI_ITEM_IFACE" "$1" 2>&1
}
# IconAccessibleDesc's text (gdbus quotes it with ' or, when it holds a ', with ").
description() { item_utf8 IconAccessibleDesc | sed -E "s/^\(<['\"](.*)['\"]>,\)$/\1/"; }
# The tooltip's description: the last string of the structure.
tooltip_description() { item_utf8 ToolTip | sed -E "s/^.*, ['\"](.*)['\"]\)>,\)$/\1/"; }
# The item's signals named $1 in the monitor's log from its line $2 on.
signal_count() { tail -n "+$2" "$signals" | grep -c "sender=$ITEM .*member=$1\$"; }

tip="$(item_property ToolTip)"
if grep -q "'Lignoscope, par les auteurs de Lignoscope (2026)'" <<<"$tip"; then
    ok "tooltip: the program's hint"
else
    fail "tooltip: $tip"
fi
status="$(item_property Status)"
grep -q "'Active'" <<<"$status" && ok "status Active" || fail "status: $status"

# The description: what the program says of its state, for assistive technologies
# (IconAccessibleDesc) and under the tooltip's title (its description). Without the namespace
# the machine's own routes decide the state.
SINCE="depuis le 01/02/2003 04:05:06"
IDLE_DESC="lignoscope : déconnecté ; total 20 minutes 34 secondes $SINCE"
desc="$(description)"
case "$desc" in
    "lignoscope : "*" ; total "*" $SINCE") ok "IconAccessibleDesc: $desc" ;;
    *) fail "IconAccessibleDesc: $desc" ;;
esac
[ "$NETNS" = 1 ] && { [ "$desc" = "$IDLE_DESC" ] && ok "disconnected, with the log's total" || fail "disconnected, IconAccessibleDesc is not \"$IDLE_DESC\""; }
[ "$(tooltip_description)" = "$desc" ] && ok "the tooltip's description is the same text" ||
    fail "the tooltip's description: $(tooltip_description)"

# Disconnected: the program's icon, named after the theme's icon, with its pixels too. Without
# the namespace the machine's own routes decide which picture shows.
if [ "$NETNS" = 1 ]; then
    name="$(item_property IconName)"
    if grep -q "'$SNI_THEME_NAME'" <<<"$name"; then
        ok "IconName is the theme icon's name"
    else
        fail "IconName: $name (expected $SNI_THEME_NAME)"
    fi
else
    skip_note "IconName of the idle picture: needs the network namespace"
fi
idle_pixmap="$(item_property IconPixmap)"
if grep -q '(16, 16, \[byte' <<<"$idle_pixmap"; then
    ok "IconPixmap carries the 16x16 picture"
else
    fail "IconPixmap: $(head -c 200 <<<"$idle_pixmap")"
fi
idle_hash="$(pixmap_hash)"

# ---- connected: the frames ---------------------------------------------------------------------

if [ "$NETNS" = 1 ]; then
    # The program sets the same picture, tooltip and description each second: an idle item sends
    # nothing, so hosts read nothing again.
    idle_signals=$(($(signal_count NewIcon 1) + $(signal_count NewToolTip 1)))
    [ "$idle_signals" = 0 ] && ok "idle since it registered, the item sent no NewIcon nor NewToolTip" ||
        fail "idle, the item sent $idle_signals NewIcon or NewToolTip signals: $(grep -c . "$signals") lines in $signals"
    from_line=$(($(wc -l <"$signals") + 1))
    connect
    # The pictures shown, read again at each signal of the item's.
    declare -A frames=()
    three_frames_seen() {
        local h
        h="$(pixmap_hash)"
        [ "$h" != "$idle_hash" ] && frames["$h"]=1
        [ "${#frames[@]}" -ge 3 ]
    }
    wait_dbus_event "$ITEM" 15 three_frames_seen
    if [ "${#frames[@]}" -ge 2 ]; then
        ok "the icon animates while connected (${#frames[@]} pictures, none the idle one)"
    else
        fail "while connected the item showed ${#frames[@]} picture(s) other than the idle one"
    fi
    name="$(item_property IconName)"
    grep -q "(<''>,)" <<<"$name" && ok "no IconName on the frames: hosts draw the pixels" ||
        fail "IconName while connected: $name"
    # One signal a tick: each frame's NewIcon makes hosts read the tooltip again too, so the
    # tooltip's change goes with it and NewToolTip comes at most once a tick (here never).
    if wait_dbus_event "$ITEM" 30 eval '[ "$(signal_count NewIcon "$from_line")" -ge 4 ]'; then
        tips="$(signal_count NewToolTip "$from_line")"
        [ "$tips" = 0 ] && ok "connected, $(signal_count NewIcon "$from_line") frames signalled by NewIcon alone" ||
            fail "connected, $tips NewToolTip beside $(signal_count NewIcon "$from_line") NewIcon"
    else
        fail "connected, the item sent $(signal_count NewIcon "$from_line") NewIcon signals"
    fi
    desc="$(description)"
    case "$desc" in
        "lignoscope : connecté depuis "*" ; total 20 minutes 34 secondes $SINCE") ok "connected, IconAccessibleDesc: $desc" ;;
        *) fail "connected, IconAccessibleDesc: $desc" ;;
    esac
    [ "$(tooltip_description)" = "$desc" ] && ok "and the tooltip's description follows" ||
        fail "connected, the tooltip's description: $(tooltip_description)"
    disconnect
    wait_dbus_event "$ITEM" 10 eval '[ "$(pixmap_hash)" = "$idle_hash" ]'
    [ "$(pixmap_hash)" = "$idle_hash" ] && ok "the idle picture comes back when disconnected" ||
        fail "the idle picture did not come back after disconnecting"
    grep -q "'$SNI_THEME_NAME'" <<<"$(item_property IconName)" && ok "and its name" ||
        fail "IconName after disconnecting: $(item_property IconName)"
    # The connection's seconds join the total.
    if wait_dbus_event "$ITEM" 10 eval 'case "$(description)" in "lignoscope : déconnecté ; total "*" $SINCE") [ "$(description)" != "$IDLE_DESC" ] ;; *) false ;; esac'; then
        ok "disconnected again, the total grew: $(description)"
    else
        fail "after disconnecting, IconAccessibleDesc: $(description)"
    fi
else
    skip_note "the frames while connected: needs the network namespace"
fi

# ---- the exported menu -------------------------------------------------------------------------

# The exported menu's check items, "id:toggle-type:toggle-state" a line.
menu_checks() {
    gdbus call --session --timeout "$(stretched 10)" --dest "$ITEM" --object-path /MenuBar \
        --method com.canonical.dbusmenu.GetLayout 0 'int32 -1' "['toggle-type', 'toggle-state']" 2>&1 |
        grep -o "(int32 [0-9]*, {'toggle-state': <[0-9]*>, 'toggle-type': <'[a-z]*'>}\|([0-9]*, {'toggle-state': <[0-9]*>, 'toggle-type': <'[a-z]*'>}" |
        sed -E "s/^\((int32 )?([0-9]+), \{'toggle-state': <([0-9]+)>, 'toggle-type': <'([a-z]+)'>\}/\2:\4:\3/"
}

menu_path="$(item_property Menu)"
if grep -q "objectpath '/MenuBar'" <<<"$menu_path"; then
    ok "the item exports a menu ($menu_path)"
    layout="$(gdbus call --session --timeout "$(stretched 10)" --dest "$ITEM" --object-path /MenuBar \
        --method com.canonical.dbusmenu.GetLayout 0 'int32 -1' "['label']" 2>&1)"
    labels="$(grep -o "'label': <'[^']*'>" <<<"$layout" | sed "s/'label': <'\(.*\)'>/\1/" | tr '\n' '|')"
    [ "$labels" = "_Réinitialiser le compteur|_Masquer|_Quitter|_A propos de ...|" ] &&
        ok "with the four commands in order, their access keys marked" || fail "the exported menu's labels: $labels ($(head -c 300 <<<"$layout"))"
    checks="$(menu_checks)"
    [ "$checks" = "2:checkmark:0" ] && ok "\"Masquer\" a check item, unchecked; the others none" ||
        fail "the exported menu's check items: $checks"
else
    fail "no exported menu: $menu_path"
fi

# ---- ContextMenu: answered at once, the menu at the pointer -------------------------------------

find_menu && fatal "a menu is open before any ContextMenu call"
# A host calls ContextMenu on a click on its icon: the pointer is there. The point the call
# carries is the host's idea of where to open a menu, which hosts give in their own coordinates or
# not at all: the program's menu opens at the pointer, as on a press in an XEmbed tray. The two
# differ here, so that the menu's place tells which one was used.
xdotool mousemove 300 200
# The call must come back while the menu is still open: a reply only once the menu closes
# would leave a host without one (it gives up after 25 s).
if answer="$(item_call ContextMenu 20 620 340)"; then
    ok "ContextMenu answered ($answer)"
else
    fail "ContextMenu got no answer: $answer"
fi
if wait_menu; then
    ok "the menu is open, after the answer"
    [ "$MENU_X,$MENU_Y" = "300,200" ] && ok "the menu's top-left is at the pointer (300,200), not at the call's point" ||
        fail "the menu is at $MENU_X,$MENU_Y, not at the pointer (300,200; the call said 620,340): $(xdotool getmouselocation)"
else
    fatal "no menu after ContextMenu"
fi
shot menu

# "Masquer" hides the window; Activate shows it again, as a left press on the icon does; the
# exported "Masquer" is checked then, as the program's own is.
hide_and_bring_back sni-watcher
[ "$(menu_checks)" = "2:checkmark:1" ] && ok "and the exported \"Masquer\" is checked" ||
    fail "after \"Masquer\", the exported menu's check items: $(menu_checks)"

# The pointer near the bottom-right corner (the call's point far from it): the menu opens there,
# pushed back onto the screen.
xdotool mousemove 1000 590
if answer="$(item_call ContextMenu 20 40 30)"; then
    ok "ContextMenu near the corner answered"
else
    fail "ContextMenu near the corner got no answer: $answer"
fi
if wait_menu; then
    if [ $((MENU_X + MENU_W)) -le "$SCREEN_W" ] && [ $((MENU_Y + MENU_H)) -le "$SCREEN_H" ] &&
        [ $((MENU_X + MENU_W)) -ge 1000 ] && [ $((MENU_Y + MENU_H)) -ge 590 ]; then
        ok "near the corner the menu stays on the screen (${MENU_W}x$MENU_H at $MENU_X,$MENU_Y)"
    else
        fail "near the corner the menu is ${MENU_W}x$MENU_H at $MENU_X,$MENU_Y"
    fi
    xdotool key Escape
    wait_no_menu || fail "the menu stays after Escape"
else
    fail "no menu after ContextMenu near the corner"
fi
app_running && ok "the program still runs" || fail "the program ended"
