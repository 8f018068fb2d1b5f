#!/usr/bin/env bash
# On a narrow screen the crawl wraps: once Left passes the screen's width less 235 it goes back
# to 0 and crawls on.
source "$(dirname "$0")/lib.sh"
e2e_begin wrap
try_netns
start_display 300x200x24
start_tray
start_wm
start_app

limit=$((SCREEN_W - 235))
highest=-1000
previous=""
wrapped=""
after=""
t0="$(now)"
previous_at=""
while awk -v e="$(elapsed_since "$t0")" 'BEGIN { exit !(e < 12) }'; do
    read_at="$(now)"
    win_geom "$MAIN_WIN"
    [ "$GX" -gt "$highest" ] && highest="$GX"
    if [ -z "$wrapped" ] && [ -n "$previous" ] && [ "$GX" -lt "$previous" ]; then
        wrapped="$previous -> $GX after $(elapsed_since "$t0") s"
        wrap_to="$GX"
        wrap_time="$(now)"
        # Since the last reading before the wrap the window has crawled on from 0 for at most
        # this long (readings are slow on a loaded machine).
        wrap_slack="$(awk -v a="$previous_at" -v b="$wrap_time" 'BEGIN { print int((b - a) * 10) + 3 }')"
    fi
    if [ -n "$wrapped" ] && awk -v e="$(elapsed_since "$wrap_time")" 'BEGIN { exit !(e > 1.5) }'; then
        after="$GX"
        break
    fi
    previous="$GX"
    previous_at="$read_at"
    sleep 0.05
done

if [ -n "$wrapped" ]; then
    ok "wrapped: Left $wrapped"
    [ "$wrap_to" -le "$wrap_slack" ] && ok "back at the left edge (Left $wrap_to, at most $wrap_slack after the time between readings)" ||
        fail "wrapped to Left $wrap_to, not 0 (at most $wrap_slack expected)"
    [ -n "$after" ] && [ "$after" -gt "$wrap_to" ] && ok "crawls on after the wrap (Left $after)" ||
        fail "did not crawl on after the wrap (Left ${after:-?})"
else
    fail "no wrap within 12 s (highest Left $highest, limit $limit)"
fi
if [ "$highest" -le "$limit" ] && [ "$highest" -ge $((limit - 5)) ]; then
    ok "highest Left $highest, limit $limit"
else
    fail "highest Left $highest; the wrap should happen once Left passes $limit"
fi
[ "$GY" = -48 ] && ok "still hanging at Top -48" || fail "Top became $GY"
