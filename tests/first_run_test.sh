#!/usr/bin/env bash
# The README's first command as a newcomer without a display runs it: scripts/run with DISPLAY
# and WAYLAND_DISPLAY unset, on the program of this build directory (LIGNOSCOPE_BUILD_DIR, so
# nothing is installed or built), in an empty working directory. It must end with status 0 and
# name its two screenshots; the first must show only the pointer hanging from the top edge, the
# second the whole skin with its text, both compared pixel by pixel with the skin picture under
# its region (scripts/check-screenshot). The checker is also shown each screenshot in the other
# state and altered copies of them, which it must refuse, so a checker that accepts anything
# cannot make this test pass.
#
#   tests/first_run_test.sh PATH-TO-LIGNOSCOPE
set -uo pipefail
source_root="$(cd "$(dirname "$0")/.." && pwd)"
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
build="$(dirname "$program")"
check="$source_root/scripts/check-screenshot"
source "$source_root/scripts/lib/skin.sh"

missing=()
for tool in Xvfb xauth xdpyinfo trayer xdotool import convert compare identify xwininfo; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "FAIL: missing tools: ${missing[*]} (scripts/install-deps installs them)"
    exit 1
fi

work="$(mktemp -d /tmp/lignoscope-first-run.XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/build" "$work/cwd"
ln -s "$program" "$work/build/lignoscope"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The hang guard only: scripts/run waits for what it looks at.
(cd "$work/cwd" && exec env -u DISPLAY -u WAYLAND_DISPLAY LIGNOSCOPE_BUILD_DIR="$work/build" \
    timeout -k 10 240 bash "$source_root/scripts/run") >"$work/run.out" 2>&1
status=$?
cat "$work/run.out"
hanging="$work/build/first-run.png"
dropped="$work/build/first-run-dropped.png"
[ "$status" -eq 0 ] || fail "scripts/run exited with status $status"
grep -qF "$hanging" "$work/run.out" || fail "scripts/run does not name the first screenshot $hanging"
grep -qF "$dropped" "$work/run.out" || fail "scripts/run does not name the second screenshot $dropped"
grep -Eq 'ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:' "$work/run.out" &&
    fail "sanitizer report in the program's output"
[ -f "$work/cwd/decompte_internet.log" ] || fail "no log in the working directory"
if [ ! -f "$hanging" ] || [ ! -f "$dropped" ]; then
    fail "the screenshots are missing"
    exit 1
fi

# Where the skin is in the second screenshot, for the altered copies.
verdict="$("$check" dropped "$dropped")"
left="$(sed -n 's/.* at Left \(-\?[0-9]*\), Top \(-\?[0-9]*\) .*/\1/p' <<<"$verdict")"
top="$(sed -n 's/.* at Left \(-\?[0-9]*\), Top \(-\?[0-9]*\) .*/\2/p' <<<"$verdict")"
if [ -z "$left" ]; then
    fail "second screenshot: $verdict"
    left=0 top="$SKIN_TOP_DROPPED"
fi
# A bare skin (its picture under its region) pasted over the dropped one: no text, no gauge.
bare_skin_picture "$work/bare.png"
convert "$dropped" "$work/bare.png" -compose Copy -geometry "+$left+$top" -composite "$work/no-text.png"
# Three pixels of the panel (left of the text, form column 20, row 40) painted white.
convert "$dropped" -fill white -draw "rectangle $((left + 17)),$((top + 40)) $((left + 19)),$((top + 40))" "$work/damaged.png"
# Something drawn beside the skin (right of it, or left where it is near the right edge), in
# the band it must have to itself.
beside=$((left + 300))
[ "$left" -gt 400 ] && beside=$((left - 100))
convert "$dropped" -fill white -draw "rectangle $beside,10 $((beside + 1)),11" "$work/beside.png"
# The first screenshot with the panel drawn over the top edge (a window taller than the skin's box).
convert "$hanging" -fill purple -draw "rectangle 600,0 700,5" "$work/hanging-plus.png"
convert -size 1024x600 xc:black "$work/empty.png"

# state | screenshot | what the checker must say (0: shows it, 1: does not)
cases=(
    "hanging|$hanging|0"
    "dropped|$dropped|0"
    "dropped|$hanging|1"
    "hanging|$dropped|1"
    "dropped|$work/no-text.png|1"
    "dropped|$work/damaged.png|1"
    "dropped|$work/beside.png|1"
    "hanging|$work/hanging-plus.png|1"
    "hanging|$work/empty.png|1"
    "dropped|$work/empty.png|1"
)
for row in "${cases[@]}"; do
    IFS='|' read -r state file want <<<"$row"
    out="$("$check" "$state" "$file" 2>&1)"
    got=$?
    if [ "$got" -ne "$want" ]; then
        fail "check-screenshot $state $(basename "$file"): status $got, expected $want: $out"
    else
        echo "ok: check-screenshot $state $(basename "$file"): $out"
    fi
done

if [ "$failures" -ne 0 ]; then
    mkdir -p "$build/first-run-test-failed"
    cp "$work"/build/*.png "$work"/*.png "$work/run.out" "$build/first-run-test-failed/" 2>/dev/null
    echo "evidence kept in $build/first-run-test-failed"
    exit 1
fi
echo "PASS: scripts/run without a display, both screenshots as a user should see them"
