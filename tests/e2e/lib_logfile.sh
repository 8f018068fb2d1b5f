# The connection-time log in the scenario's working directory (sourced by lib.sh).

LOG_FILE_NAME="decompte_internet.log"

log_path() { echo "$WORK/$LOG_FILE_NAME"; }

# Checks the log's shape: exactly two lines, each ended by CR LF, the second a number.
log_well_formed() {
    local f
    f="$(log_path)"
    [ -f "$f" ] || { echo "no log file"; return 1; }
    awk 'BEGIN { RS = "\n"; bad = 0 }
        { if (substr($0, length($0), 1) != "\r") bad = 1; lines++ }
        END { exit !(lines == 2 && bad == 0) }' "$f" || { echo "not two CR LF lines: $(od -c "$f" | head -n 4 | tr -s ' ')"; return 1; }
    [ "$(tail -c 2 "$f" | od -An -c | tr -d ' ')" = '\r\n' ] || { echo "no CR LF at the end"; return 1; }
    log_line 2 | grep -Eq '^[0-9]+$' || { echo "line 2 is not a number: '$(log_line 2)'"; return 1; }
    return 0
}

log_line() { sed -n "${1}p" "$(log_path)" | tr -d '\r'; }

# Writes a log as a previous run would have left it.
seed_log() {
    printf '%s\r\n%s\r\n' "$1" "$2" >"$(log_path)"
}

# Waits until line 2 of the log differs from $1 (up to $2 seconds, stretched); prints the new
# value. The log changes at a tick of the program's one-second timer, and its 100 ms timer moves
# the window after it: the log is looked at again each time the main window (or, before it is
# known, anything on the screen) moves or is drawn. Nothing else tells of a change: the program
# replaces the file, and no inotify tool is installed.
wait_log_total_change() {
    local old="$1" total=""
    log_total_changed() {
        total="$(log_line 2 2>/dev/null)"
        [ -n "$total" ] && [ "$total" != "$old" ]
    }
    log_total_changed || wait_window_event "${MAIN_WIN:-root}" "$2" log_total_changed || log_total_changed
    local status=$?
    echo "$total"
    return "$status"
}
