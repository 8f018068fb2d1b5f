#!/usr/bin/env bash
# At start: only the pointer hangs in view at the screen's top-left, the window has no taskbar
# entry, the icon sits in the notification area, and a fresh log holds the date and 0.
source "$(dirname "$0")/lib.sh"
e2e_begin start
try_netns
start_display 1024x600x24
start_tray
start_wm
launched="$(now)"
start_app

# Only the pointer shows: the top rows of the screen are the region's rows 48..85, nothing else.
# Looked at each time the window is drawn or moves, until its first drawing is on the screen.
pointer_outline_shown() {
    local left_before
    win_geom "$MAIN_WIN"
    left_before="$GX"
    shot started
    since_launch="$(elapsed_since "$launched")"
    win_geom "$MAIN_WIN"
    read -r best mismatches expected < <(match_region "$LAST_SHOT" 0 0 "$SCREEN_W" 38 -48 $((left_before - 2)) $((GX + 2)))
    [ "$expected" -gt 300 ] && [ "$mismatches" -le $((expected / 100 + 2)) ]
}
wait_window_event "$MAIN_WIN" 2 pointer_outline_shown
top="$GY"
[ "$top" = -48 ] && ok "window Top -48" || fail "window Top is $top, not -48"
# The native window covers the skin's bounding box only, not the screen-wide form.
[ "$GW" = "$SKIN_BOX_W" ] && [ "$GH" = "$SKIN_BOX_H" ] && ok "window ${GW}x$GH (the skin's bounding box)" ||
    fail "window is ${GW}x$GH, not the skin's bounding box ${SKIN_BOX_W}x$SKIN_BOX_H"
if [ "$expected" -gt 300 ] && [ "$mismatches" -le $((expected / 100 + 2)) ]; then
    ok "top 38 rows are the pointer's outline at Left $best ($mismatches of $expected pixels differ)"
else
    fail "top 38 rows do not match the pointer's outline: best Left $best, $mismatches of $expected pixels differ (screenshot $LAST_SHOT)"
fi
# Below the pointer the screen stays black down to the tray.
stray="$(pixels "$LAST_SHOT" 0 38 "$SCREEN_W" $((SCREEN_H - 38 - 30)) | awk '$3 + $4 + $5 > 0 { k++ } END { print k + 0 }')"
[ "$stray" = 0 ] && ok "nothing else of the skin shows" || fail "$stray lit pixels below row 38"
# It starts at the left edge and has crawled at most ten pixels a second since.
limit="$(awk -v s="$since_launch" 'BEGIN { print int(s * 10) + 3 }')"
if [ "$best" -ge 0 ] && [ "$best" -le "$limit" ]; then
    ok "Left $best, $since_launch s after launch"
else
    fail "Left $best is not near the left edge ($since_launch s after launch, at most $limit expected)"
fi

# No taskbar entry.
win_geom "$MAIN_WIN"
if [ -z "${E2E_WM:-}" ]; then
    if [ "$GOVERRIDE" = yes ] || xprop -id "$MAIN_WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; then
        ok "no taskbar entry (override-redirect: $GOVERRIDE)"
    else
        fail "the window would get a taskbar entry (not override-redirect, no skip-taskbar state)"
    fi
else
    listed="$(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -io "$(printf '0x%x' "$MAIN_WIN")\b")"
    if [ -z "$listed" ] || xprop -id "$MAIN_WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; then
        ok "the window manager lists no taskbar entry for the window"
    else
        fail "the window manager lists the window among its clients (a taskbar entry)"
    fi
    # Ten moves of the crawl, each one the window manager had its say on.
    wait_crawl_ticks 10 2 || fail "the window did not crawl under the window manager"
    win_geom "$MAIN_WIN"
    [ "$GY" = -48 ] && ok "the window manager leaves Top at -48" || fail "the window manager moved the window to Top $GY"
fi

# The pointer's tip is green while disconnected.
if [ "$NETNS" = 1 ]; then
    colour="$(marker_colour "$LAST_SHOT" "$best" -48)"
    [ "$colour" = green ] && ok "tip marker green (disconnected)" || fail "tip marker is $colour, not green, while disconnected"
fi

# The icon in the notification area.
if wait_tray_icon; then
    if [ "$TRAY_W" -ge 16 ] && [ "$TRAY_W" -le 24 ] && [ "$TRAY_H" -ge 16 ] && [ "$TRAY_H" -le 24 ]; then
        ok "tray icon ${TRAY_W}x$TRAY_H embedded in trayer"
    else
        fail "tray icon is ${TRAY_W}x$TRAY_H"
    fi
    shot tray
    lit="$(pixels "$LAST_SHOT" "$TRAY_X" "$TRAY_Y" "$TRAY_W" "$TRAY_H" | awk '{ c[$3 " " $4 " " $5] = 1 } END { print length(c) }')"
    [ "$lit" -ge 4 ] && ok "tray icon drawn ($lit colours)" || fail "tray icon shows only $lit colours"
else
    fail "no icon of the program in trayer's panel"
fi

# A fresh log: the date counting began, then 0, CR LF endings.
if why="$(log_well_formed)"; then
    ok "log well formed"
else
    fail "log: $why"
fi
[ "$(log_line 2)" = 0 ] && ok "log total 0" || fail "log total is '$(log_line 2)', not 0"
log_line 1 | grep -Eq '[0-9]+.*[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?' && ok "log date '$(log_line 1)'" ||
    fail "log line 1 '$(log_line 1)' is not a date and time"
