#!/usr/bin/env bash
# A click on the pointer drops the whole skin into view; a move over the bare skin raises it
# again (a move over a text line or the pointer does not); a left drag on the bare skin moves
# the window. With no assistive technology running, a click takes no keyboard focus.
source "$(dirname "$0")/lib.sh"
e2e_begin click
try_netns
start_display 1024x600x24
start_tray
start_wm
start_app
park_mouse

# The click drops the skin: the whole outline shows, its top at screen row SKIN_TOP_DROPPED.
focus_before="$(xdotool getwindowfocus 2>&1)"
click_pointer
if wait_main_top "$SKIN_TOP_DROPPED" 1.5; then
    ok "a click on the pointer drops the skin (Top $SKIN_TOP_DROPPED)"
else
    fatal "after a click on the pointer Top is $GY, not $SKIN_TOP_DROPPED"
fi
park_mouse
focus_after="$(xdotool getwindowfocus 2>&1)"
[ "$focus_after" = "$focus_before" ] && ok "the keyboard focus stayed where it was" ||
    fail "the click moved the keyboard focus from $focus_before to $focus_after"
# Looked at each time the window is drawn or moves, until the drawing after the drop is there.
outline_matches=1
line_pixels=0
dropped_skin_drawn() {
    local left_before
    win_geom "$MAIN_WIN"
    left_before="$GX"
    shot dropped
    win_geom "$MAIN_WIN"
    read -r best mismatches expected < <(match_region "$LAST_SHOT" 0 40 "$SCREEN_W" 100 "$SKIN_TOP_DROPPED" $((left_before - 1)) $((GX + 1)))
    outline_matches=1
    [ "$expected" -gt 10000 ] && [ "$mismatches" -le $((expected / 100 + 2)) ] && outline_matches=0
    line_pixels="$(text_line_pixels "$LAST_SHOT" "$best" "$SKIN_TOP_DROPPED")"
    [ "$outline_matches" = 0 ] && [ "$line_pixels" -gt 0 ]
}
wait_window_event "$MAIN_WIN" 1 dropped_skin_drawn
if [ "$outline_matches" = 0 ]; then
    ok "the whole skin shows at ($best, $SKIN_TOP_DROPPED) ($mismatches of $expected pixels differ)"
else
    fail "the dropped skin does not match its outline: best Left $best, $mismatches of $expected pixels differ"
fi
# The second text line is drawn: the total and the date counting began.
[ "$line_pixels" -gt 0 ] && ok "second text line drawn ($line_pixels pixels differ from the bare skin)" ||
    fail "second text line looks empty (as the bare skin: $line_pixels pixels differ)"

# Moves over the second text line or over the pointer leave it down: looked at once a right
# click at the same place has opened the menu, so once the move has been handled.
win_geom "$MAIN_WIN"
pointer_to_form 140 38
inputs_handled || fail "no menu on a right click over the text line"
win_geom "$MAIN_WIN"
[ "$GY" = "$SKIN_TOP_DROPPED" ] && ok "a move over the text line leaves it down" || fail "a move over the text line moved Top to $GY"
pointer_to_form "$POINTER_CLICK_X" "$POINTER_CLICK_Y"
inputs_handled || fail "no menu on a right click over the pointer"
win_geom "$MAIN_WIN"
[ "$GY" = "$SKIN_TOP_DROPPED" ] && ok "a move over the pointer leaves it down" || fail "a move over the pointer moved Top to $GY"

# A move over the bare panel, left of the text lines, raises it.
pointer_to_form 26 24
if wait_main_top "$SKIN_TOP_HANGING" 1; then
    ok "a move over the bare panel raises it (Top $SKIN_TOP_HANGING)"
else
    fail "after a move over the bare panel Top is $GY, not $SKIN_TOP_HANGING"
fi

# So does a move over the tab's frame.
park_mouse
click_pointer
wait_main_top "$SKIN_TOP_DROPPED" 1.5 || fatal "the second click on the pointer did not drop the skin (Top $GY)"
park_mouse
win_geom "$MAIN_WIN"
pointer_to_form 210 3
if wait_main_top "$SKIN_TOP_HANGING" 1; then
    ok "a move over the tab raises it"
else
    fail "after a move over the tab Top is $GY, not $SKIN_TOP_HANGING"
fi

# A left drag on the bare skin (the pointer's upper rim, left of its clickable part) moves the
# window by the drag and it stays there.
park_mouse
sleep 0.2
# The clock brackets the two readings (they are slow on a loaded machine, and it crawls on).
t0="$(now)"
win_geom "$MAIN_WIN"
from_left="$GX"
from_top="$GY"
# The rim is 8 pixels wide: aimed at the last moment (pointer_to_form).
pointer_to_form 25 48 mousedown 1
sleep 0.2
xdotool mousemove_relative -- 20 15
sleep 0.2
xdotool mousemove_relative -- 20 15
sleep 0.2
xdotool mouseup 1
park_mouse
wait_main_top $((from_top + 30)) 1
took="$(elapsed_since "$t0")"
shot dragged
dx=$((GX - from_left))
dy=$((GY - from_top))
read -r low high < <(awk -v s="$took" 'BEGIN { print 40 - 2, 40 + int(s * 10) + 3 }')
if [ "$dy" = 30 ] && [ "$dx" -ge "$low" ] && [ "$dx" -le "$high" ]; then
    ok "the drag moved the window by ($dx, $dy)"
else
    fail "a drag by (40, 30) moved the window by ($dx, $dy) (from ($from_left, $from_top) to ($GX, $GY)); expected (40..$high crawl included, 30)"
fi
