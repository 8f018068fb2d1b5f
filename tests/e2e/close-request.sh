#!/usr/bin/env bash
# A close request (the WM_DELETE_WINDOW message a window manager sends when the user closes a
# window) leaves the program running with its window in view.
source "$(dirname "$0")/lib.sh"
e2e_begin close-request
try_netns
command -v cc >/dev/null || fatal "no C compiler to build the close-request helper (scripts/install-deps)"
build_helper send_delete -lX11
start_display 1024x600x24
start_tray
start_app
wait_tray_icon || fail "no icon of the program in trayer's panel"

xprop -id "$MAIN_WIN" WM_PROTOCOLS | grep -q WM_DELETE_WINDOW &&
    ok "the window takes part in the close protocol" || log "the window does not list WM_DELETE_WINDOW"
for i in 1 2; do
    "$WORK/send_delete" "$MAIN_WIN" || fatal "the close request could not be sent"
    sleep 1
done
app_running && ok "the program still runs after two close requests" || fatal "the program ended on a close request"
win_geom "$MAIN_WIN"
left0="$GX"
[ "$GMAP" = IsViewable ] && ok "the window is still in view" || fail "the window is $GMAP after the close request"
sleep 1
win_geom "$MAIN_WIN"
[ "$GX" -gt "$left0" ] && ok "and still crawls (Left $left0 -> $GX)" || fail "the window stopped crawling (Left $left0 -> $GX)"
find_tray_icon && ok "the tray icon stays" || fail "the tray icon went on the close request"
# The menu still answers.
right_click_window
wait_menu && ok "the menu still opens" || fail "no menu after the close request"
xdotool key Escape
