#!/usr/bin/env bash
# The tray icon's sizes in xfce4-panel as a StatusNotifierItem host, with the program installed
# as a user installs it (its icons in the hicolor theme): the item offers its picture at 16, 22,
# 24, 32, 48 and 64 pixels together (IconPixmap) and names it in the icon theme (IconName); at
# panel icon sizes 24, 48, 16 and 32 the panel draws, pixel for pixel, the picture drawn at that
# size, never a scaling: the program's icon while disconnected, the animation's frames while
# connected (without a network namespace, whichever the machine's routes give).
#
# xfce4-panel 4.18 draws a named icon from the theme at its own size; given pixels only, it
# scales the largest down to its size, blurred. The sizes are set on the running panel with
# xfconf-query, as its preferences dialog does.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_panel.sh"
panel_run_on_private_bus panel-sizes

e2e_begin panel-sizes
try_netns
command -v xfconf-query >/dev/null || { skip_note "xfconf-query is not installed (xfconf, installed with xfce4-panel)"; exit 77; }
BUILD_DIR="$(dirname "$E2E_APP")"
[ -f "$BUILD_DIR/cmake_install.cmake" ] || { skip_note "$E2E_APP is not in a build tree: nothing to install"; exit 77; }
cmake --install "$BUILD_DIR" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1 || fatal "cmake --install failed (see $WORK/install.log)"
# The panel and the program look for icons where the installed tree put them, as in a session.
export XDG_DATA_DIRS="$WORK/prefix/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
start_app_in_panel

item="$(watcher_items | grep -o "'[^']*StatusNotifierItem[^']*'" | head -n 1 | tr -d "'")"
item_property() {
    gdbus call --session --timeout "$(stretched 10)" --dest "${item%%/*}" --object-path "/${item#*/}" \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1" 2>&1
}
sizes="$(item_property IconPixmap | grep -o '([0-9]*, [0-9]*, \[' | sed 's/, \[//; s/(//' | tr -d ' ' | tr '\n' ' ')"
[ "$sizes" = "16,16 22,22 24,24 32,32 48,48 64,64 " ] && ok "the item offers its picture at 16, 22, 24, 32, 48 and 64 pixels" ||
    fail "the item offers its picture at: $sizes($item)"
name="$(item_property IconName)"
grep -Eq "'io\.github\.lignoscope\.Lignoscope(-tray[0-2])?'" <<<"$name" && ok "the item names its picture in the icon theme: $name" ||
    fail "the item's IconName is $name, not one of the installed theme icons"

# The icon as the panel draws it now shows one of the pictures $2 as drawn at $1 pixels (DRAWN
# names it). While connected the icon changes each second: once the panel has drawn six pictures
# one after the other, none of them one of those, the answer is no as well (DRAWN empty).
drawn_picture() {
    local hash
    find_panel_plugin || return 1
    area_shows_picture "$PLUGIN_X" "$PLUGIN_Y" "$PLUGIN_W" "$PLUGIN_H" "$1" "$2" && return 0
    hash="$(md5sum <"$WORK/drawn.png" 2>/dev/null)"
    [ "$hash" != "$LAST_DRAWN" ] && WRONG_DRAWINGS=$((WRONG_DRAWINGS + 1)) LAST_DRAWN="$hash"
    [ "$WRONG_DRAWINGS" -ge 6 ]
}

set_panel() {
    local property
    for property in "size=$2" "icon-size=$1"; do
        in_panel_env timeout "$(stretched 10)" xfconf-query -c xfce4-panel -p "/panels/panel-1/${property%=*}" -s "${property#*=}" ||
            return 1
    done
}

# Waits until the panel draws, at icon size $1, one of the pictures named $2 as drawn at that size.
check_size() {
    WRONG_DRAWINGS=0 LAST_DRAWN=""
    if wait_screen_event 20 drawn_picture "$1" "$2" && [ -n "$DRAWN" ]; then
        ok "at icon size $1 the panel draws $DRAWN as drawn at $1 pixels, pixel for pixel"
    else
        shot "size-$1"
        cp "$WORK/drawn.png" "$WORK/drawn-$1.png" 2>/dev/null
        fail "at icon size $1 the panel draws $(identify -format '%wx%h, %k colours' "$WORK/drawn.png" 2>/dev/null): not $2 as drawn at $1 pixels (see drawn-$1.png)"
    fi
}

frames="tray0 tray1 tray2"
if [ "$NETNS" = 1 ]; then
    check_size 24 lignoscope
    connect
else
    frames="$frames lignoscope"
fi
# Icon size and the panel's height (an icon needs a few pixels of room around it).
for setting in "24 32" "48 56" "16 24" "32 40"; do
    read -r icon_size panel_size <<<"$setting"
    if [ "$icon_size" != 24 ]; then
        set_panel "$icon_size" "$panel_size" || fatal "xfconf-query could not set the panel to icons of $icon_size pixels"
    fi
    check_size "$icon_size" "$frames"
done
app_running && ok "the program still runs" || fail "the program ended"
