#!/usr/bin/env bash
# Two monitors side by side, the primary one on the right: the skin hangs from the primary
# monitor's top edge, crawls on it and wraps at its own width (Screen.Width is the primary
# monitor's), back to its left edge. Xwayland under weston gives the two RandR monitors (Xvfb
# cannot); skipped where weston or Xwayland cannot start.
source "$(dirname "$0")/lib.sh"
e2e_begin monitors
start_display 1000x400x24
# Two 400-pixel monitors: a wrap every 17 s or so.
start_weston 400 300 2
read -r left_w left_x right_w right_x < <(xrandr --listmonitors | awk 'NR > 1 { split($3, g, "[/x+]"); printf "%s %s ", g[1], g[5] } END { print "" }')
right_output="$(xrandr --listmonitors | awk 'NR == 3 { print $NF }')"
[ -n "$right_output" ] && [ "${right_x:-0}" -gt 0 ] || fatal "Xwayland shows no second monitor: $(xrandr --listmonitors | tr '\n' ' ')"
xrandr --output "$right_output" --primary || fatal "could not make $right_output primary"
log "monitors: $left_w at $left_x, $right_w at $right_x (primary)"

NETNS=0
start_app
win_geom "$MAIN_WIN"
# win_geom's GX is the window's X less the skin's box offset: the form's Left plus the primary
# monitor's left edge.
left=$((GX - right_x))
[ "$GY" = "$SKIN_TOP_HANGING" ] && ok "hangs at Top $SKIN_TOP_HANGING" || fail "Top is $GY, not $SKIN_TOP_HANGING"
[ "$left" -ge 0 ] && [ "$left" -le $((right_w - 235)) ] && ok "on the primary monitor (Left $left from its left edge)" ||
    fail "not on the primary monitor: X $GX, the primary starts at $right_x"

# Waits for the wrap, looking at the window each time it moves (the wrap comes after
# (width - 235 - Left) / 10 seconds; up to 40 s, stretched). Two looks may be several moves apart
# on a busy machine: `slack` allows for the crawl between the last look before the wrap and the
# first after it.
limit=$((right_w - 235))
previous="" previous_at="" highest=-1000 wrapped="" wrapped_to=""
wrapped_yet() {
    local read_at l
    read_at="$(now)"
    win_geom "$MAIN_WIN" || return 1
    l=$((GX - right_x))
    [ "$l" -gt "$highest" ] && highest="$l"
    if [ -n "$previous" ] && [ "$l" -lt "$previous" ]; then
        slack="$(awk -v a="$previous_at" -v b="$(now)" 'BEGIN { print int((b - a) * 10) + 3 }')"
        wrapped="$previous -> $l" wrapped_to="$l"
        return 0
    fi
    previous="$l" previous_at="$read_at"
    return 1
}
wait_window_event "$MAIN_WIN" 40 wrapped_yet
if [ -n "$wrapped" ]; then
    ok "wrapped on the primary monitor: Left $wrapped"
    [ "$highest" -le $((limit + 1)) ] && ok "the highest Left was $highest (limit $limit, the primary's width less 235)" ||
        fail "went to Left $highest, past the primary monitor's limit $limit"
    [ "$wrapped_to" -ge 0 ] && [ "$wrapped_to" -le "$slack" ] && ok "back at the primary monitor's left edge" ||
        fail "wrapped to Left $wrapped_to from the primary's edge, not 0 (at most $slack expected)"
else
    fail "no wrap within $((40 * E2E_SLACK)) s (highest Left $highest, limit $limit)"
fi
