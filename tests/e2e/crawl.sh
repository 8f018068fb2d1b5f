#!/usr/bin/env bash
# The hidden skin crawls to the right, one pixel every 100 ms, and stays hanging at Top -48.
source "$(dirname "$0")/lib.sh"
e2e_begin crawl
try_netns
start_display 1024x600x24
start_tray
start_wm
start_app

check_crawl 20 3 -48

# What shows is still the pointer alone, now further right.
shot crawled
win_geom "$MAIN_WIN"
read -r best mismatches expected < <(match_region "$LAST_SHOT" 0 0 "$SCREEN_W" 38 -48 $((CRAWL_TO - 1)) $((GX + 1)))
if [ "$mismatches" -le $((expected / 100 + 2)) ]; then
    ok "the pointer shows at Left $best"
else
    fail "the top rows do not show the pointer at Left $left1..$GX ($mismatches of $expected pixels differ)"
fi
