#!/usr/bin/env bash
# Under a Wayland compositor (weston with Xwayland; weston ignores X window shapes): weston's
# own screenshots show the skin and, everywhere else, the desktop as it was before the program
# started; the crawl goes on; a click beside the skin, inside the screen-wide form, reaches the
# Wayland window below it; the drop and the rise work; the menu opened on the skin closes on a
# click on a Wayland window or on the bare desktop, as on X11. Skipped, with the reason, where
# weston or Xwayland cannot start.
#
# weston runs on its X11 backend inside an Xvfb display rather than on its headless backend: the
# headless backend has no seat, and Xwayland 22 then crashes at the first pointer event (even
# XTEST's); here the pointer is Xvfb's, driven by xdotool, and reaches the clients through weston
# as a user's would.
source "$(dirname "$0")/lib.sh"
e2e_begin weston

start_display 1280x720x24
start_weston "$SCREEN_W" "$SCREEN_H" 1
log "weston with Xwayland on $DISPLAY, in Xvfb $HOST_DISPLAY"

# weston's own screenshot of its output (what the user sees), as $WORK/NN-name.png.
wshot() {
    SHOT_SEQ=$((SHOT_SEQ + 1))
    LAST_SHOT="$WORK/$(printf '%02d' "$SHOT_SEQ")-$1.png"
    mkdir -p "$WORK/shots"
    rm -f "$WORK/shots"/*.png
    (cd "$WORK/shots" && WAYLAND_DISPLAY="$SOCKET" weston-screenshooter >/dev/null 2>&1)
    local f
    f="$(ls "$WORK/shots"/*.png 2>/dev/null | head -n 1)"
    [ -n "$f" ] && mv "$f" "$LAST_SHOT" || fatal "weston-screenshooter took no screenshot ($1)"
}

# The pixels that differ between two screenshots, "x y" a line.
changed_pixels() {
    convert "$1" "$2" -alpha off -compose difference -composite -colorspace gray -threshold 0 -depth 8 txt:- 2>/dev/null |
        awk -F'[,:() ]+' 'NR > 1 && $3 > 0 { print $1, $2 }'
}

# Of the pixels that differ from the desktop shot, counts those that the skin's region, with its
# top at screen row TOP and its left at the one column from LMIN to LMAX that explains them best
# (the compositor shows a frame a little behind the window's latest place), covers and those it
# does not. Prints "inside outside".
skin_difference() {
    local desktop="$1" shot="$2" top="$3" lmin="$4" lmax="$5"
    awk -v top="$top" -v lmin="$lmin" -v lmax="$lmax" '
        BEGIN { n = 0 }
        FNR == NR { for (y = $2; y < $4; y++) { rl[y] = $1; rr[y] = $3 } next }
        { px[n] = $1; py[n] = $2; n++ }
        END {
            best = -1; bestL = ""
            for (L = lmin; L <= lmax; L++) {
                out = 0
                for (i = 0; i < n; i++) {
                    row = py[i] - top
                    if (!(row in rl) || px[i] - L < rl[row] || px[i] - L >= rr[row]) out++
                }
                if (best < 0 || out < best) { best = out; bestL = L }
            }
            print n - best, best, bestL
        }' <(region_rects) <(changed_pixels "$desktop" "$shot")
}

# The region's pixels that lie on the screen with the top at TOP and the left at LEFT.
region_pixels_on_screen() {
    region_rects | awk -v top="$1" -v left="$2" -v w="$SCREEN_W" -v h="$SCREEN_H" '{
        for (y = $2; y < $4; y++) for (x = $1; x < $3; x++)
            if (top + y >= 0 && top + y < h && left + x >= 0 && left + x < w) k++
    } END { print k + 0 }'
}

# ---- a window below, and the desktop before the program --------------------------------------

# weston-eventdemo, a Wayland client, prints the button presses it receives; weston centres it.
WAYLAND_DISPLAY="$SOCKET" stdbuf -oL weston-eventdemo --width=1000 --height=560 --log-button >"$WORK/clicks.txt" 2>&1 &
E2E_EXTRA_PIDS+=($!)
# The pointer rests at the same place for every screenshot (weston draws it).
rest_pointer() { xdotool mousemove $((SCREEN_W - 8)) $((SCREEN_H - 8)); }
rest_pointer
# The point to click beside the skin: inside the form (screen-wide, 740 high, at Top -48), far
# from the skin, on the demo's window.
CLICK_X=$((SCREEN_W / 2 + 60)) CLICK_Y=$((SCREEN_H / 2 + 20))
# The desktop shot: one that shows the demo's window, taken with nothing drawn after it (weston
# has drawn everything, the pointer at rest included).
demo_shows() {
    wshot desktop
    [ "$(pixel "$LAST_SHOT" "$CLICK_X" "$CLICK_Y")" != "$(pixel "$LAST_SHOT" $((SCREEN_W - 20)) $((SCREEN_H - 20)))" ]
}
EVENTS_DISPLAY="$HOST_DISPLAY" wait_window_event --quiet "$WESTON_WIN" 3 demo_shows || fatal "weston-eventdemo's window did not appear, or the desktop never stood still (screenshot $LAST_SHOT)"
DESKTOP="$LAST_SHOT"

NETNS=0
start_app
win_geom "$MAIN_WIN"
info="$(xwininfo -id "$MAIN_WIN")"
depth="$(awk '/Depth:/ { print $2 }' <<<"$info")"
log "the program's window: ${GW}x$GH, depth $depth, Left $GX, Top $GY"
[ "$GW" = "$SKIN_BOX_W" ] && [ "$GH" = "$SKIN_BOX_H" ] && ok "the native window covers the skin's bounding box only (${GW}x$GH)" ||
    fail "the native window is ${GW}x$GH, not the skin's bounding box ${SKIN_BOX_W}x$SKIN_BOX_H"
[ "$depth" = 32 ] && ok "32-bit ARGB visual under the compositor" || fail "the window's depth is $depth, not 32 (ARGB)"

# ---- hanging: the pointer and nothing else ------------------------------------------------------

# Takes screenshots until the skin shows and nothing else does (the compositor shows a new
# window, a moved one or the pointer at rest a little later), then says which part failed.
check_only_skin() {  # $1: name, $2: top
    local name="$1" top="$2" l0 l1 inside outside at want
    shows_only_skin() {
        win_geom "$MAIN_WIN"
        l0="$GX"
        wshot "$name"
        win_geom "$MAIN_WIN"
        l1="$GX"
        read -r inside outside at < <(skin_difference "$DESKTOP" "$LAST_SHOT" "$top" $((l0 - 20)) $((l1 + 1)))
        want="$(region_pixels_on_screen "$top" "$l0")"
        [ "$inside" -ge $((want / 2)) ] && [ "$outside" = 0 ]
    }
    EVENTS_DISPLAY="$HOST_DISPLAY" wait_window_event "$WESTON_WIN" 4 shows_only_skin
    if [ "$outside" = 0 ]; then
        ok "$name: outside the skin the desktop is untouched (skin at Left $at; the window at $l0..$l1)"
    else
        fail "$name: $outside pixels outside the skin differ from the desktop (skin at Left $at; the window at $l0..$l1; screenshot $LAST_SHOT)"
    fi
    if [ "$inside" -ge $((want / 2)) ]; then
        ok "$name: the skin shows ($inside of its $want pixels on screen differ from the desktop)"
    else
        fail "$name: the skin does not show ($inside of its $want pixels on screen differ from the desktop)"
    fi
}

check_only_skin hanging -48

# ---- the crawl goes on --------------------------------------------------------------------------

check_crawl 15 2 -48
check_only_skin crawled -48

# ---- a click beside the skin reaches the window below -------------------------------------------

xdotool mousemove "$CLICK_X" "$CLICK_Y" click 1
wait_for_line 3 "$WORK/clicks.txt" button && ok "a click beside the skin reaches the window below" ||
    fail "a click beside the skin did not reach the window below"
rest_pointer
win_geom "$MAIN_WIN"
[ "$GY" = -48 ] && ok "the click left the skin hanging" || fail "the click beside the skin moved Top to $GY"

# ---- the drop and the rise ----------------------------------------------------------------------

# The window crawls while a loaded machine starts xwininfo and xdotool: a click that landed
# beside the pointer is tried again from the window's new place (up to three times).
dropped=no
for try in 1 2 3; do
    click_pointer
    if wait_main_top 48 2; then dropped=yes; break; fi
done
if [ "$dropped" = yes ]; then
    ok "a click on the pointer drops the skin (Top 48)"
else
    # Some weston versions give no pointer input to override-redirect X windows at all; a plain
    # Xlib window tells whether this one does.
    build_helper click_recorder -lX11
    "$WORK/click_recorder" 40 $((SCREEN_H - 140)) 100 100 >"$WORK/recorder.txt" 2>&1 &
    E2E_EXTRA_PIDS+=($!)
    wait_for_line 5 "$WORK/recorder.txt" mapped || fatal "the click recorder's window was not mapped"
    # Clicked again if it records no press: a window just mapped may not take input yet.
    pressed=no
    for try in 1 2 3; do
        xdotool mousemove 90 $((SCREEN_H - 90)) click 1
        if wait_for_line 1 "$WORK/recorder.txt" '^press'; then pressed=yes; break; fi
    done
    if [ "$pressed" = yes ]; then
        fatal "after a click on the pointer Top is $GY, not 48"
    fi
    skip_note "this weston ($(weston --version 2>&1)) gives no pointer input to override-redirect X windows (a plain Xlib one got no click either): the drop and the rise cannot be checked here"
    exit 77
fi
rest_pointer
check_only_skin dropped 48
raised=no
for try in 1 2 3; do
    win_geom "$MAIN_WIN"
    xdotool mousemove $((GX + 26)) $((48 + 24))
    if wait_main_top -48 1.5; then raised=yes; break; fi
    rest_pointer
done
if [ "$raised" = yes ]; then
    ok "a move over the bare panel raises it (Top -48)"
else
    fail "after a move over the bare panel Top is $GY, not -48"
fi
rest_pointer
check_only_skin raised -48

# ---- the menu closes on a click anywhere outside it ----------------------------------------------

# Under Xwayland the menu's pointer grab holds only while the pointer is over an X window: a click
# on a Wayland window or on the bare desktop goes to the compositor, and the X server tells the
# program nothing of it. The menu must close all the same, as it does on X11, and leave nothing
# behind that takes the next click.

# A right click on the skin's pointer, at the form's row $1. The menu opens where it was clicked.
open_menu_on_skin() {
    local try
    for try in 1 2 3; do
        pointer_to_form 45 "$1" click 3
        wait_menu && return 0
    done
    fatal "no menu after a right click on the skin"
}

# A point of the skin left of the place where the menu opens (column 45): a click there, on an X
# window, closes a menu that stayed open.
read -r SKIN_COL SKIN_ROW < <(region_rects | awk '$1 < 40 { print $1 + 1, $2 + 1; exit }')
click_closes_menu() {  # $1: what is clicked, $2 $3: where (screen)
    xdotool mousemove "$2" "$3" click 1
    if wait_window_gone "$MENU_WIN" 3; then
        ok "a click on $1 closes the menu"
    else
        fail "the menu stays open after a click on $1"
        pointer_to_form "$SKIN_COL" "$SKIN_ROW" click 1
        wait_window_gone "$MENU_WIN" 3 || fatal "the menu stays open after a click on the skin beside it too"
    fi
}

# Waits until weston-eventdemo logs a button press after the first $1 bytes of its log, for up
# to $2 seconds (stretched).
wait_demo_press() {
    local from="$1" limit="$2" fd pid status
    exec {fd}< <(exec tail -c +$((from + 1)) -F "$WORK/clicks.txt" 2>/dev/null)
    pid=$!
    timeout "$(stretched "$limit")" grep -q -m 1 'state: pressed' <&"$fd"
    status=$?
    kill "$pid" 2>/dev/null
    exec {fd}<&-
    return "$status"
}

BARE_X=$((SCREEN_W - 20)) BARE_Y=$((SCREEN_H - 20))
open_menu_on_skin 58
# Whatever takes those clicks cannot be seen: once the menu shows, the desktop around it looks as
# it did before the program started.
menu_drawn() {
    local x=$((MENU_X + MENU_W - 6)) y=$((MENU_Y + 4))
    wshot menu
    [ "$(pixel "$LAST_SHOT" "$x" "$y")" != "$(pixel "$DESKTOP" "$x" "$y")" ]
}
if EVENTS_DISPLAY="$HOST_DISPLAY" wait_window_event "$WESTON_WIN" 3 menu_drawn; then
    changed=""
    for at in "$CLICK_X,$CLICK_Y" "$BARE_X,$BARE_Y"; do
        [ "$(pixel "$LAST_SHOT" "${at%,*}" "${at#*,}")" = "$(pixel "$DESKTOP" "${at%,*}" "${at#*,}")" ] ||
            changed+=" $at"
    done
    [ -z "$changed" ] && ok "with the menu open, the desktop around it looks as before" ||
        fail "with the menu open, the desktop changed at$changed (screenshot $LAST_SHOT)"
else
    fail "weston never showed the menu (screenshot $LAST_SHOT)"
fi
click_closes_menu "a Wayland window (weston-eventdemo)" "$CLICK_X" "$CLICK_Y"
# At once, the next click goes where it is aimed again.
logged="$(stat -c %s "$WORK/clicks.txt")"
xdotool mousemove $((CLICK_X + 30)) $((CLICK_Y + 30)) click 1
wait_demo_press "$logged" 3 && ok "right after, a click on the Wayland window reaches it" ||
    fail "right after the menu closed, a click on the Wayland window did not reach it"
rest_pointer

# Xwayland 22 keeps the closed menu's surface for about a second, and weston still gives it the
# clicks on it: the skin is right-clicked above the place where the last menu was opened.
open_menu_on_skin 50
click_closes_menu "the bare desktop" "$BARE_X" "$BARE_Y"
rest_pointer
