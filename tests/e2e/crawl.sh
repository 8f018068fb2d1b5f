#!/usr/bin/env bash
# The hidden skin crawls to the right, one pixel every 100 ms, and stays hanging at Top -48.
source "$(dirname "$0")/lib.sh"
e2e_begin crawl
try_netns
start_display 1024x600x24
start_tray
start_wm
start_app

# Each reading is bracketed by the clock: on a loaded machine xwininfo itself may take a while.
t0a="$(now)"
win_geom "$MAIN_WIN"
left0="$GX"
t0b="$(now)"
sleep 3
t1a="$(now)"
win_geom "$MAIN_WIN"
left1="$GX"
t1b="$(now)"
took="$(awk -v a="$t0b" -v b="$t1a" 'BEGIN { printf "%.2f", b - a }')"
most="$(awk -v a="$t0a" -v b="$t1b" 'BEGIN { printf "%.2f", b - a }')"
moved=$((left1 - left0))
# One pixel per tick of 100 ms: never faster than that (measured over the widest bracket of the
# two readings), and moving. A busy machine delays ticks, so how far it got below that pace says
# nothing about the program.
read -r low high < <(awk -v m="$most" 'BEGIN { print 1, int(m * 10 + 5) }')
if [ "$moved" -ge "$low" ] && [ "$moved" -le "$high" ]; then
    ok "Left $left0 -> $left1: $moved pixels in $took s"
else
    fail "Left $left0 -> $left1: $moved pixels in $took s, expected $low..$high"
fi
[ "$GY" = -48 ] && ok "still hanging at Top -48" || fail "Top became $GY while crawling"

# What shows is still the pointer alone, now further right.
shot crawled
win_geom "$MAIN_WIN"
read -r best mismatches expected < <(match_region "$LAST_SHOT" 0 0 "$SCREEN_W" 38 -48 $((left1 - 1)) $((GX + 1)))
if [ "$mismatches" -le $((expected / 100 + 2)) ]; then
    ok "the pointer shows at Left $best"
else
    fail "the top rows do not show the pointer at Left $left1..$GX ($mismatches of $expected pixels differ)"
fi
