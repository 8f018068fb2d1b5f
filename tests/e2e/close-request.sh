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

# A window manager sends the request only to a window that lists it in WM_PROTOCOLS: without it
# no desktop would ever send what this scenario sends, and the checks below would prove nothing.
protocols="$(xprop -id "$MAIN_WIN" WM_PROTOCOLS 2>&1)"
grep -q '\bWM_DELETE_WINDOW\b' <<<"$protocols" && ok "the window takes part in the close protocol ($protocols)" ||
    fail "the window does not list WM_DELETE_WINDOW: $protocols"
# Each request is followed by a right click, which the program handles after it: the menu that
# opens shows the request was dealt with, and that the program still answers.
for i in 1 2; do
    "$WORK/send_delete" "$MAIN_WIN" || fatal "the close request could not be sent"
    pointer_to_form "$POINTER_CLICK_X" "$POINTER_CLICK_Y"
    inputs_handled && ok "the menu still opens after close request $i" ||
        { app_running && fail "no menu after close request $i"; }
done
park_mouse
app_running && ok "the program still runs after two close requests" || fatal "the program ended on a close request"
win_geom "$MAIN_WIN"
[ "$GMAP" = IsViewable ] && ok "the window is still in view" || fail "the window is $GMAP after the close request"
check_crawl 2 2 -48
find_tray_icon && ok "the tray icon stays" || fail "the tray icon went on the close request"
