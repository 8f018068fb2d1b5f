# Waits driven by events, shared by scripts/run and the end-to-end scenarios (source it; safe
# under set -e). A check
# is run now, then again each time an event source reports something (a process that writes a
# line per event: an X window drawn or moved, a D-Bus signal), until the check succeeds. The
# deadline only guards against a hang: a passing wait ends with the event it waits for, however
# slow the machine.

# Their numbers are read and written by awk in the C locale: bash (read -t) and the other tools
# read them with a decimal point, whatever the caller's locale.

# An absolute deadline $1 seconds from now, for the functions below.
deadline_in() { LC_ALL=C awk -v n="$(date +%s.%N)" -v l="$1" 'BEGIN { printf "%.3f", n + l }'; }

# The seconds left until the deadline $1; fails once it has passed.
seconds_until() { LC_ALL=C awk -v d="$1" -v n="$(date +%s.%N)" 'BEGIN { r = d - n; if (r <= 0) exit 1; printf "%.3f", r }'; }

# check_at_each_event FD DEADLINE QUIET CHECK...: runs CHECK now and after each event the source
# writes on the descriptor FD, until CHECK succeeds (status 0) or DEADLINE passes or the source
# ends (status 1). With QUIET=1 the check counts only if no event came while it ran: what it saw
# is what stays.
check_at_each_event() {
    local fd="$1" deadline="$2" quiet="$3" line left
    shift 3
    while :; do
        # Events that came while the last check ran are one change for the next check.
        while read -r -t 0 <&"$fd" && read -r line <&"$fd"; do :; done
        if "$@" && { [ "$quiet" = 0 ] || ! read -r -t 0 <&"$fd"; }; then
            return 0
        fi
        left="$(seconds_until "$deadline")" && read -r -t "$left" line <&"$fd" || return 1
    done
}

# read_line_until FD DEADLINE PATTERN: reads the lines of the event source on the descriptor FD
# until one matches the extended regular expression PATTERN (status 0), or DEADLINE passes or
# the source ends (status 1).
read_line_until() {
    local fd="$1" deadline="$2" pattern="$3" line left
    while left="$(seconds_until "$deadline")" && read -r -t "$left" line <&"$fd"; do
        [[ "$line" =~ $pattern ]] && return 0
    done
    return 1
}

# wait_line_in_file SECONDS FILE PATTERN [PID]: waits until a line of FILE matches the extended
# regular expression PATTERN, reading the file as it grows (from its first line, also when it
# does not exist yet), for up to SECONDS; gives up at once when the process PID, if given, has
# ended. Its status.
wait_line_in_file() {
    local limit="$1" file="$2" pattern="$3" owner="${4:-}" fd pid status
    exec {fd}< <(exec tail -n +1 -F ${owner:+--pid="$owner"} "$file" 2>/dev/null)
    pid=$!
    status=0
    timeout "$limit" grep -q -m 1 -E -- "$pattern" <&"$fd" || status=$?
    kill "$pid" 2>/dev/null || true
    exec {fd}<&-
    return "$status"
}
