#!/usr/bin/env bash
# A connection: the tip marker turns red and the tray icon animates; when it ends the log's
# total grows by the 10 seconds charged per connection plus the seconds connected, the date
# line stays, and the dropped skin shows the new total.
source "$(dirname "$0")/lib.sh"
e2e_begin connection
require_netns
seed_log "01/02/2003 04:05:06" 1000
start_display 1024x600x24
start_tray
start_app
wait_tray_icon || fatal "no icon of the program in trayer's panel"
park_mouse

# The dropped skin's second text line before the connection.
click_pointer
wait_main_top "$SKIN_TOP_DROPPED" 1.5 || fatal "a click on the pointer did not drop the skin (Top $GY)"
park_mouse
wait_dropped_skin_shot total-before 3 || fatal "the dropped skin with its second text line is not on the screen"
before_shot="$LAST_SHOT"
before_left="$DROPPED_LEFT"
win_geom "$MAIN_WIN"
pointer_to_form 26 24
wait_main_top "$SKIN_TOP_HANGING" 1 || fatal "a move over the bare panel did not raise the skin (Top $GY)"
park_mouse

# Disconnected: a green tip, and an icon that stays still from one tick to the next.
wait_marker_colour green 1 && ok "tip marker green while disconnected" || fail "tip marker is $MARKER_SEEN while disconnected"
find_tray_icon || fatal "the tray icon went away"
still="$(tray_picture)"
changes=0
for i in 1 2 3; do
    wait_one_second_tick || fatal "the window stopped crawling"
    [ "$(tray_picture)" = "$still" ] || changes=$((changes + 1))
done
[ "$changes" = 0 ] && ok "tray icon still while disconnected, over three ticks" ||
    fail "tray icon changed $changes times in three ticks while disconnected"

# Connect: at the next tick the tip turns red.
connect
connected_at="$(now)"
if wait_marker_colour red 2.5; then
    ok "tip marker red $(elapsed_since "$connected_at") s after the default route came"
else
    fail "tip marker is $MARKER_SEEN $((25 * E2E_SLACK / 10)) s after connecting"
fi

# The tray icon animates: each connected tick shows the next picture, never the idle one.
declare -A frames=()
idle_seen=0
tray_animates() {
    local picture
    picture="$(tray_picture)"
    if [ "$picture" = "$still" ]; then
        [ "${#frames[@]}" -gt 0 ] && idle_seen=1
    else
        frames["$picture"]=1
    fi
    [ "${#frames[@]}" -ge 2 ]
}
if wait_window_event "$TRAY_WIN" 5 tray_animates && [ "$idle_seen" = 0 ]; then
    ok "tray icon animated (${#frames[@]} pictures, none the idle one)"
else
    fail "tray icon not animated while connected (${#frames[@]} different pictures, the idle one again: $idle_seen)"
fi

# Disconnect after about four seconds of the program's clock (forty crawl ticks of 100 ms).
wait_crawl_ticks 40 8 || fatal "the window stopped crawling"
disconnect
lasted="$(elapsed_since "$connected_at")"
if total="$(wait_log_total_change 1000 2.5)"; then
    # The connection's ticks are never more than the seconds it lasted (+1 for the tick that
    # saw it end); a busy machine may delay ticks, so fewer says nothing about the program.
    read -r low high < <(awk -v s="$lasted" 'BEGIN { f = int(s); c = (s > f) ? f + 1 : f; print 1000 + 10 + 1, 1000 + 10 + c + 1 }')
    if [ "$total" -ge "$low" ] && [ "$total" -le "$high" ]; then
        ok "log total 1000 -> $total after $lasted s connected"
    else
        fail "log total 1000 -> $total after $lasted s connected; expected $low..$high (10 per connection plus the seconds)"
    fi
else
    fail "the log's total did not change within $((25 * E2E_SLACK / 10)) s of disconnecting (still '$total')"
fi
[ "$(log_line 1)" = "01/02/2003 04:05:06" ] && ok "log date line kept" || fail "log date line became '$(log_line 1)'"
why="$(log_well_formed)" && ok "log well formed (two CR LF lines)" || fail "log: $why"
# (x_events: the helper the waits above run)
ls "$WORK" | grep -v -e '\.png$' -e '\.log$' -e '^runtime$' -e '^Xauthority' -e '^x_events$' | grep . &&
    fail "stray files left next to the log" || ok "no temporary file left next to the log"

# Back to green, and the icon stops: the tick that stored the connection drew both.
wait_marker_colour green 1 && ok "tip marker green again" || fail "tip marker is $MARKER_SEEN after disconnecting"
wait_tray_picture "$still" 1 && ok "tray icon back to the still icon" ||
    fail "tray icon is not the still icon after disconnecting"
wait_one_second_tick || fatal "the window stopped crawling"
[ "$(tray_picture)" = "$still" ] && ok "and stays still at the next tick" || fail "the tray icon changed again after disconnecting"

# The dropped skin's second text line now shows the new total, and stays at the next tick.
click_pointer
wait_main_top "$SKIN_TOP_DROPPED" 1.5 || fatal "a click on the pointer did not drop the skin (Top $GY)"
park_mouse
wait_dropped_skin_shot total-after 3 || fatal "the dropped skin with its second text line is not on the screen"
after_shot="$LAST_SHOT"
after_left="$DROPPED_LEFT"
wait_one_second_tick || fatal "the window stopped crawling"
shot total-after-2
later_shot="$LAST_SHOT"
later_left="$(skin_left_in_shot "$later_shot" "$SKIN_TOP_DROPPED")"
[ -n "$later_left" ] || fatal "the dropped skin went away"
line_top=$((SKIN_TOP_DROPPED + TEXT_LINE_T))
changed="$(area_difference "$before_shot" $((before_left + TEXT_LINE_L)) "$line_top" "$after_shot" $((after_left + TEXT_LINE_L)) "$line_top" "$TEXT_LINE_W" "$TEXT_LINE_H")"
steady="$(area_difference "$after_shot" $((after_left + TEXT_LINE_L)) "$line_top" "$later_shot" $((later_left + TEXT_LINE_L)) "$line_top" "$TEXT_LINE_W" "$TEXT_LINE_H")"
if [ "$changed" -gt 20 ] && [ "$steady" = 0 ]; then
    ok "second text line changed with the new total ($changed pixels) and then stays"
else
    fail "second text line: $changed pixels changed after the connection, $steady at the next tick (expected many, then 0)"
fi
