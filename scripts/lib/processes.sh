# Ending processes, shared by scripts/run and the end-to-end scenarios (source it; safe under
# set -e). A wait for a process to end waits for the end itself (`wait` on a child of this
# shell); its limit only guards against a hang.

# Whether the process $1 runs: one that has ended but is not yet reaped (a zombie) does not. Its
# state is read once, so that a process that goes between two reads never counts as running.
process_alive() {
    local state
    [ -n "$1" ] || return 1
    state="$(ps -o stat= -p "$1" 2>/dev/null)"
    [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}

# Whether the process $1 is a child of this shell (the only kind `wait` can wait for).
is_child() { [ "$(ps -o ppid= -p "$1" 2>/dev/null | tr -d ' ')" = "$BASHPID" ]; }

# wait_exit PID SECONDS: waits until the process PID has ended, for up to SECONDS; status 0 once
# it has, 1 if it still runs. A child of this shell is reaped and its exit status left in
# EXIT_STATUS (meaningless for any other process).
wait_exit() {
    local pid="$1" limit="$2" guard ended="" status deadline
    EXIT_STATUS=""
    if ! process_alive "$pid"; then
        # Reaped now if it is an ended child (bash keeps the status of one it has reaped already).
        EXIT_STATUS=0
        wait "$pid" 2>/dev/null || EXIT_STATUS=$?
        return 0
    fi
    if is_child "$pid"; then
        # Whichever ends first: the process, or the guard.
        sleep "$limit" &
        guard=$!
        status=0
        wait -n -p ended "$pid" "$guard" 2>/dev/null || status=$?
        if [ "$ended" != "$guard" ]; then
            kill "$guard" 2>/dev/null || true
            wait "$guard" 2>/dev/null || true
        fi
        if [ "$ended" = "$pid" ]; then
            EXIT_STATUS="$status"
            return 0
        fi
        # The guard ended, or a signal came: the process has ended only if it is gone.
        process_alive "$pid" && return 1
        EXIT_STATUS=0
        wait "$pid" 2>/dev/null || EXIT_STATUS=$?
        return 0
    fi
    # Not a child of this shell: there is nothing to wait on but its presence, looked at again
    # every 0.1 s. (A child that ended between the two looks above is gone from the process
    # list too: bash has reaped it and keeps its status for `wait`.)
    deadline="$(deadline_in "$limit")"
    while process_alive "$pid"; do
        seconds_until "$deadline" >/dev/null || return 1
        sleep 0.1
    done
    EXIT_STATUS=0
    wait "$pid" 2>/dev/null || EXIT_STATUS=$?
    return 0
}

# stop_pid PID [SECONDS]: ends the process PID with SIGTERM if it runs, and with SIGKILL if it is
# still there SECONDS later (default 3); reaps it when it is a child of this shell.
stop_pid() {
    local pid="$1"
    [ -n "$pid" ] || return 0
    process_alive "$pid" && kill -TERM "$pid" 2>/dev/null
    wait_exit "$pid" "${2:-3}" && return 0
    kill -KILL "$pid" 2>/dev/null || true
    wait_exit "$pid" 3 || true
}

# The processes below the process $1 (its children, theirs, ...), one a line, as they are now.
descendants() {
    ps -e -o pid=,ppid= 2>/dev/null | awk -v top="$1" '
        { parent[$1] = $2 }
        END {
            for (p in parent) {
                q = parent[p]
                while (q != top && (q in parent) && q > 1) q = parent[q]
                if (q == top) print p
            }
        }'
}

# stop_tree PID [SECONDS]: stop_pid for the process PID, then for what it had started and still
# runs (a panel's plugins, weston's Xwayland): those are left behind, no longer below it, when it
# ends before them.
stop_tree() {
    local pid="$1" below p
    [ -n "$pid" ] || return 0
    below="$(descendants "$pid")"
    stop_pid "$pid" "${2:-3}"
    for p in $below; do stop_pid "$p" "${2:-3}"; done
}
