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

# The position is sampled; on a busy machine samples can be far apart, so what the crawl may do
# between two samples (one pixel per 100 ms at most) is allowed for: `gap_px`.
limit=$((SCREEN_W - 235))
highest=-1000
previous=""
previous_at=""
wrapped=""
after=""
gap_px=0
t0="$(now)"
while ! past "$t0" 12; do
    win_geom "$MAIN_WIN"
    sampled_at="$(now)"
    if [ -z "$wrapped" ] && [ -n "$previous" ] && [ "$GX" -lt "$previous" ]; then
        wrapped="$previous -> $GX after $(elapsed_since "$t0") s"
        wrap_to="$GX"
        wrap_time="$(now)"
        gap_px="$(awk -v a="$previous_at" -v b="$sampled_at" 'BEGIN { print int((b - a) * 10) + 1 }')"
    fi
    [ -z "$wrapped" ] && [ "$GX" -gt "$highest" ] && highest="$GX"
    if [ -n "$wrapped" ] && awk -v e="$(elapsed_since "$wrap_time")" 'BEGIN { exit !(e > 1.5) }'; then
        after="$GX"
        break
    fi
    previous="$GX"
    previous_at="$sampled_at"
    sleep 0.05
done

if [ -n "$wrapped" ]; then
    ok "wrapped: Left $wrapped"
    [ "$wrap_to" -le $((3 + gap_px)) ] && ok "back at the left edge (Left $wrap_to, samples $gap_px pixels of crawl apart)" ||
        fail "wrapped to Left $wrap_to, not 0 (samples $gap_px pixels of crawl apart)"
    [ -n "$after" ] && [ "$after" -gt "$wrap_to" ] && ok "crawls on after the wrap (Left $after)" ||
        fail "did not crawl on after the wrap (Left ${after:-?})"
else
    fail "no wrap within $((12 * E2E_SLACK)) s (highest Left $highest, limit $limit)"
fi
if [ "$highest" -le "$limit" ] && [ "$highest" -ge $((limit - 5 - gap_px)) ]; then
    ok "highest Left $highest, limit $limit"
else
    fail "highest Left $highest; the wrap should happen once Left passes $limit"
fi
[ "$GY" = -48 ] && ok "still hanging at Top -48" || fail "Top became $GY"
