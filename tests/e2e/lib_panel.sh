# xfce4-panel as the notification area, for the scenarios that try the program in a real panel
# (source it after lib.sh). The panel is Debian's, with a configuration of the scenario's own:
# one panel at the bottom of the screen holding only the status tray plugin ("systray"), which
# is an XEmbed tray and a StatusNotifierItem host with its own watcher at once.
#
# With a session bus the program's icon goes on D-Bus, the panel draws it and, on a right click,
# draws the menu the icon exports, in GTK's style; without one the icon is embedded in the same
# plugin as an XEmbed window.

PANEL_PID=""
XFCONFD_PID=""
PANEL_WIN=""
XFCONFD="/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)/xfce4/xfconf/xfconfd"

# Runs the scenario on a private session bus (lib.sh's rerun_on_private_bus); skips when the
# tools are missing.
panel_run_on_private_bus() {
    local missing="" tool
    for tool in dbus-run-session dbus-daemon gdbus xfce4-panel; do
        command -v "$tool" >/dev/null || missing="$missing $tool"
    done
    [ -x "$XFCONFD" ] || missing="$missing xfconfd"
    rerun_on_private_bus "$1" "$missing"
}

# A seeded log, a screen with xfce4-panel at icon size 24 (panel size 32), and the program on the
# panel's session bus, so that its icon is a StatusNotifierItem there; returns once the panel
# shows the item, ends the scenario if it never does.
start_app_in_panel() {
    seed_log "01/02/2003 04:05:06" 1234
    start_display 1024x600x24
    start_xfce_panel 24 32
    APP_EXTRA_ENV=(DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
    start_app
    park_mouse
    wait_panel_item || fatal "the program's item did not show in the panel: $(watcher_items)"
}

host_registered() {
    gdbus call --session --timeout "$(stretched 5)" --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered \
        2>/dev/null | grep -q true
}

# The items registered with the panel's watcher, as gdbus prints them.
watcher_items() {
    gdbus call --session --timeout "$(stretched 5)" --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems 2>&1
}

# The panel's own home and settings (xfconfd, the panel, xfconf-query), in PANEL_ENV. Processes
# started in the background as `env "${PANEL_ENV[@]}" command &` have their own pid in $!: the
# end of the scenario stops them themselves, while the working directory is still there
# (xfconfd writes its files as it ends, and would make the directory again).
panel_env() {
    PANEL_ENV=(HOME="$WORK/panel-home" XDG_CONFIG_HOME="$WORK/panel-home/config"
        XDG_CACHE_HOME="$WORK/panel-home/cache" XDG_DATA_HOME="$WORK/panel-home/data"
        XDG_CONFIG_DIRS="$WORK/panel-xdg" XDG_RUNTIME_DIR="$WORK/runtime")
}

# Runs a command with the panel's own home and settings.
in_panel_env() {
    panel_env
    env "${PANEL_ENV[@]}" "$@"
}

# Starts xfconfd and xfce4-panel with icons of $1 pixels in a panel $2 pixels high; waits for the
# panel's window and, where there is a session bus, until its tray is a registered
# StatusNotifierItem host (Qt chooses between D-Bus and XEmbed once, when the program starts).
start_xfce_panel() {
    local icon_size="$1" panel_size="$2"
    local config="$WORK/panel-xdg"
    mkdir -p "$config/xfce4/panel" "$WORK/panel-home"
    cat >"$config/xfce4/panel/default.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="icon-size" type="uint" value="$icon_size"/>
      <property name="size" type="uint" value="$panel_size"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
      <property name="icon-size" type="int" value="0"/>
    </property>
  </property>
</channel>
EOF
    # The panel's settings live in xfconfd, found on the session bus: one of the scenario's own,
    # with its own files. Without a session bus, the panel does without (and keeps its default).
    if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
        panel_env
        env "${PANEL_ENV[@]}" "$XFCONFD" >"$WORK/xfconfd.log" 2>&1 &
        XFCONFD_PID=$!
        E2E_EXTRA_PIDS+=("$XFCONFD_PID")
        gdbus wait --session --timeout "$(stretched 20)" org.xfce.Xfconf || fatal "xfconfd did not start (see $WORK/xfconfd.log)"
    fi
    panel_env
    env "${PANEL_ENV[@]}" XFCE_PANEL_MIGRATE_DEFAULT=1 xfce4-panel --disable-wm-check >"$WORK/panel.log" 2>&1 &
    PANEL_PID=$!
    # Stopped first, before xfconfd, which keeps its settings.
    E2E_EXTRA_PIDS=("$PANEL_PID" "${E2E_EXTRA_PIDS[@]}")
    wait_screen_event 30 eval 'PANEL_WIN="$(xdotool search --class "^xfce4-panel$" 2>/dev/null | while read -r w; do
            xwininfo -id "$w" 2>/dev/null | grep -q "Map State: IsViewable" && echo "$w"; done | head -n 1)"; [ -n "$PANEL_WIN" ]' ||
        fatal "xfce4-panel did not come up (see $WORK/panel.log)"
    # find_tray_icon looks for XEmbed icons under this window.
    TRAY_PANEL="$PANEL_WIN"
    if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
        wait_dbus_event org.kde.StatusNotifierWatcher 30 host_registered || fatal "the panel's tray did not register as a StatusNotifierItem host"
        log "xfce4-panel up, its tray a registered StatusNotifierItem host (icons ${icon_size}px)"
    else
        # The XEmbed tray takes the notification-area selection once its plugin runs.
        wait_screen_event 30 eval 'xwininfo -tree -id "$PANEL_WIN" 2>/dev/null | grep -q wrapper' ||
            fatal "the panel's tray plugin did not start"
        log "xfce4-panel up, no session bus: an XEmbed tray"
    fi
}

# The tray plugin's window inside the panel (the plugin runs in a process of its own, whose
# window the panel embeds). Sets PLUGIN_WIN and PLUGIN_X PLUGIN_Y PLUGIN_W PLUGIN_H.
find_panel_plugin() {
    local line
    line="$(xwininfo -tree -id "$PANEL_WIN" 2>/dev/null | grep '"wrapper-2.0": ("wrapper-2.0"' | head -n 1)"
    [ -n "$line" ] || return 1
    PLUGIN_WIN="$(awk '{ print $1 }' <<<"$line")"
    win_geom "$PLUGIN_WIN" || return 1
    PLUGIN_X="$GX" PLUGIN_Y="$GY" PLUGIN_W="$GW" PLUGIN_H="$GH"
}

# The program's StatusNotifierItem in the panel: with it the only item, the plugin is one icon
# button wide. Waits until the plugin has room for it; sets ICON_CX ICON_CY, its centre.
wait_panel_item() {
    wait_dbus_event org.kde.StatusNotifierWatcher 30 eval 'watcher_items | grep -q "StatusNotifierItem"' || return 1
    wait_screen_event 30 eval 'find_panel_plugin && [ "$PLUGIN_W" -ge 8 ]' || return 1
    ICON_CX=$((PLUGIN_X + PLUGIN_W / 2)) ICON_CY=$((PLUGIN_Y + PLUGIN_H / 2))
}

# A menu the panel shows: a viewable window of the plugin's process typed as a menu. Sets
# PMENU_WIN PMENU_X PMENU_Y PMENU_W PMENU_H.
find_panel_menu() {
    local w
    PMENU_WIN=""
    for w in $(xdotool search --onlyvisible --class '^wrapper-2.0$' 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q 'MENU' || continue
        win_geom "$w" || continue
        [ "$GMAP" = IsViewable ] || continue
        PMENU_WIN="$w" PMENU_X="$GX" PMENU_Y="$GY" PMENU_W="$GW" PMENU_H="$GH"
        return 0
    done
    return 1
}

wait_panel_menu() { wait_screen_event 10 find_panel_menu; }
wait_no_panel_menu() { wait_screen_event 10 eval '! find_panel_menu'; }

# The rows of the menu on screen holding text: one "top bottom" a line, in screen pixels. Each
# entry of a GTK menu is one such band; gaps of a few pixels inside a line of text are bridged.
panel_menu_rows() {
    local png="$WORK/panel-menu-rows.png"
    import -window root -crop "$((PMENU_W - 8))x$((PMENU_H - 8))+$((PMENU_X + 4))+$((PMENU_Y + 4))" +repage "$png" 2>/dev/null ||
        return 1
    # Text pixels, black or grey (an insensitive title), become white, then each row's share of them.
    convert "$png" -colorspace gray -negate -threshold 25% -scale "1x$((PMENU_H - 8))!" -depth 8 txt:- 2>/dev/null |
        awk -v top="$((PMENU_Y + 4))" -F'[ ,:()]+' 'NR > 1 {
                y = $2; dark = ($4 + 0 > 0)
                if (dark) { if (!inside) { start = y; inside = 1 } last = y }
                else if (inside && y - last > 3) { print top + start, top + last; inside = 0 }
            }
            END { if (inside) print top + start, top + last }'
}

# Whether the screen's area ($1, $2, $3 x $4) shows, pixel for pixel, one of the pictures the
# program draws at $5 pixels (resources/art/NAME-$5.png, NAME among $6) laid on the area's
# background, its top-left pixel; sets DRAWN to that NAME. The area cut to what differs from the
# background is left in $WORK/drawn.png.
area_shows_picture() {
    local art background picture want="$WORK/want.png"
    art="$(dirname "${BASH_SOURCE[0]}")/../../resources/art"
    DRAWN=""
    import -window root -crop "${3}x$4+$1+$2" +repage "$WORK/area.png" 2>/dev/null &&
        convert "$WORK/area.png" -trim +repage "$WORK/drawn.png" 2>/dev/null || return 1
    background="$(pixel "$WORK/area.png" 0 0 | awk '{ printf "rgb(%d,%d,%d)", $1, $2, $3 }')"
    for picture in $6; do
        convert "$art/$picture-$5.png" -background "$background" -flatten -trim +repage "$want" 2>/dev/null || return 1
        [ "$(identify -format '%wx%h' "$want")" = "$(identify -format '%wx%h' "$WORK/drawn.png")" ] || continue
        if [ "$(compare -metric AE "$want" "$WORK/drawn.png" null: 2>&1)" = 0 ]; then
            DRAWN="$picture"
            return 0
        fi
    done
    return 1
}
