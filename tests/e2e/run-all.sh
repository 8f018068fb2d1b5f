#!/usr/bin/env bash
# Runs every end-to-end scenario against the program given as the first argument, each on a
# display and in a network namespace of its own, then prints a summary. Exits non-zero when any
# scenario fails. Evidence of each failure (screenshots, the program's output, the log file) is
# kept under E2E_FAILURES (default: e2e-failures next to the program).
#
#   tests/e2e/run-all.sh build/lignoscope            # every scenario
#   tests/e2e/run-all.sh build/lignoscope menu click # some of them
#   tests/e2e/run-all.sh --list                      # the scenarios' names, one a line
#
# Needs root for the network namespaces; without them the scenarios that need a connection are
# reported as SKIP and the others run with the machine's own routing table. Exits 77 (ctest's
# SKIP_RETURN_CODE) when every selected scenario was skipped, so that ctest shows it as skipped.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"

# scenario[:window manager]
all=(start crawl wrap click connection error-box two-copies menu close-request termination tray-sni panel-sni panel-xembed panel-sizes weston monitors accessibility screen-reader screen-reader:openbox screen-reader:xfwm4 start:openbox crawl:openbox click:openbox)
if [ "${1:-}" = "--list" ]; then
    printf '%s\n' "${all[@]}"
    exit 0
fi
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH-TO-LIGNOSCOPE [SCENARIO...]" >&2
    exit 2
fi
E2E_APP="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
export E2E_APP
export E2E_FAILURES="${E2E_FAILURES:-$(dirname "$E2E_APP")/e2e-failures}"
shift

missing=()
for tool in Xvfb xauth xdpyinfo trayer xdotool import convert compare xwininfo xprop ip cc timeout; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "FAIL: missing tools: ${missing[*]} (scripts/install-deps installs them)"
    exit 1
fi

# Namespaces left by runs that were killed outright.
for ns in $(ip netns list 2>/dev/null | awk '/^lgs-e2e-[0-9]+/ { print $1 }'); do
    kill -0 "${ns#lgs-e2e-}" 2>/dev/null || ip netns del "$ns" 2>/dev/null
done

if [ $# -gt 0 ]; then
    selected=("$@")
else
    selected=("${all[@]}")
fi

# Evidence of earlier runs of the selected scenarios only: ctest runs them one at a time.
[ $# -eq 0 ] && rm -rf "$E2E_FAILURES"
results=()
failures=0
skipped=0
suite_start=$SECONDS
for entry in "${selected[@]}"; do
    scenario="${entry%%:*}"
    wm=""
    [ "$entry" != "$scenario" ] && wm="${entry#*:}"
    label="$scenario${wm:+ under $wm}"
    if [ ! -f "$here/$scenario.sh" ]; then
        results+=("FAIL  $label (no such scenario)")
        failures=$((failures + 1))
        continue
    fi
    if [ -n "$wm" ] && ! command -v "$wm" >/dev/null; then
        echo "FAIL $label: $wm is not installed (scripts/install-deps)"
        results+=("FAIL  $label ($wm not installed)")
        failures=$((failures + 1))
        continue
    fi
    start=$SECONDS
    E2E_WM="$wm" timeout -k 10 120 bash "$here/$scenario.sh"
    rc=$?
    took=$((SECONDS - start))
    case "$rc" in
        0) results+=("PASS  $label (${took}s)") ;;
        77) results+=("SKIP  $label (${took}s)"); skipped=$((skipped + 1)) ;;
        124 | 137) results+=("FAIL  $label (timed out after ${took}s)"); failures=$((failures + 1)) ;;
        *) results+=("FAIL  $label (${took}s)"); failures=$((failures + 1)) ;;
    esac
done

echo
echo "End-to-end summary ($((SECONDS - suite_start))s):"
printf '  %s\n' "${results[@]}"
if [ "$failures" -gt 0 ]; then
    echo "$failures scenario(s) failed; evidence in $E2E_FAILURES"
    exit 1
fi
if [ "$skipped" -eq "${#selected[@]}" ]; then
    echo "every scenario skipped"
    exit 77
fi
echo "all scenarios passed"
