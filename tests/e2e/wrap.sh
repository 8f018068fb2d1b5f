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

# The position is looked at each time the window moves; on a busy machine two looks can be
# several moves apart, so what the crawl may do between them (one pixel per 100 ms at most) is
# allowed for: `gap_px`.
limit=$((SCREEN_W - 235))
highest=-1000
previous=""
previous_at=""
wrapped=""
after=""
gap_px=0
t0="$(now)"
# Done once the window has wrapped and then crawled on from where it wrapped to.
wrapped_and_crawled_on() {
    local sampled_at
    win_geom "$MAIN_WIN" || return 1
    sampled_at="$(now)"
    if [ -z "$wrapped" ] && [ -n "$previous" ] && [ "$GX" -lt "$previous" ]; then
        wrapped="$previous -> $GX after $(elapsed_since "$t0") s"
        wrap_to="$GX"
        gap_px="$(awk -v a="$previous_at" -v b="$sampled_at" 'BEGIN { print int((b - a) * 10) + 1 }')"
    elif [ -n "$wrapped" ] && [ "$GX" -gt "$wrap_to" ]; then
        after="$GX"
        return 0
    fi
    [ -z "$wrapped" ] && [ "$GX" -gt "$highest" ] && highest="$GX"
    previous="$GX"
    previous_at="$sampled_at"
    return 1
}
wait_window_event "$MAIN_WIN" 12 wrapped_and_crawled_on

if [ -n "$wrapped" ]; then
    ok "wrapped: Left $wrapped"
    [ "$wrap_to" -le $((3 + gap_px)) ] && ok "back at the left edge (Left $wrap_to, looks $gap_px pixels of crawl apart)" ||
        fail "wrapped to Left $wrap_to, not 0 (looks $gap_px pixels of crawl apart)"
    [ -n "$after" ] && ok "crawls on after the wrap (Left $after)" ||
        fail "did not crawl on after the wrap (Left ${GX:-?})"
else
    fail "no wrap within $((12 * E2E_SLACK)) s (highest Left $highest, limit $limit)"
fi
if [ "$highest" -le "$limit" ] && [ "$highest" -ge $((limit - 5 - gap_px)) ]; then
    ok "highest Left $highest, limit $limit"
else
    fail "highest Left $highest; the wrap should happen once Left passes $limit"
fi
[ "$GY" = "$SKIN_TOP_HANGING" ] && ok "still hanging at Top $SKIN_TOP_HANGING" || fail "Top became $GY"
