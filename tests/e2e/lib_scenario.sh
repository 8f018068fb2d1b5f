# The frame of a scenario (sourced by lib.sh): its checks' reports, the slack of its waits, its
# start and its end, and a private session bus for those that need one.

E2E_NAME=""
WORK=""
FAILED=0
# Further processes a scenario started (a D-Bus watcher, a panel, ...), stopped at the end in this
# order, before the display's.
E2E_EXTRA_PIDS=()

# ---- reporting ------------------------------------------------------------------------------

log() { printf '  %s\n' "$*"; }
ok() { printf '  ok: %s\n' "$*"; }
skip_note() { printf '  SKIP: %s\n' "$*"; }

# A failed check: recorded, and the scenario goes on with the next one.
fail() {
    printf '  FAIL: %s\n' "$*"
    FAILED=1
}

# A failed step after which nothing else can be checked.
fatal() {
    fail "$@"
    exit 1
}

# ---- time -----------------------------------------------------------------------------------

now() { date +%s.%N; }
elapsed_since() { LC_ALL=C awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

# Every wait for something to happen returns as soon as it has; its limit only guards against a
# hang. A loaded machine (two busy cores, a slow disk) can take many times the usual time to
# start a display or draw a window, so the limits are stretched by E2E_SLACK (default 10): a
# passing run takes no longer, a failing one only waits longer to say so.
E2E_SLACK="${E2E_SLACK:-10}"
# True once $2 seconds (stretched) have passed since $1.
past() { LC_ALL=C awk -v e="$(elapsed_since "$1")" -v l="$2" -v k="$E2E_SLACK" 'BEGIN { exit !(e > l * k) }'; }
# $1 seconds, stretched: a guard's limit, never a time to wait out. (Computed and printed in the C
# locale, so that the guards taking it, `timeout` and the watchdog racing an awaited process in
# wait_exit, read a decimal point whatever the caller's locale.)
stretched() { LC_ALL=C awk -v l="$1" -v k="$E2E_SLACK" 'BEGIN { print l * k }'; }

# Builds the X helper tests/e2e/$1.c into $WORK once; the arguments after the name are its
# libraries (libx11-dev, libxdamage-dev). x_events, which scripts/run uses too, is built from
# scripts/lib (build_x_events).
build_helper() {
    local name="$1"
    shift
    [ -x "$WORK/$name" ] && return 0
    if [ "$name" = x_events ]; then
        build_x_events "$WORK"
    else
        cc -o "$WORK/$name" "$E2E_DIR/$name.c" "$@" 2>"$WORK/cc-$name.log"
    fi || fatal "the helper $name does not build: $(head -n 3 "$WORK/cc-$name.log")"
}

# ---- the start and the end of a scenario -------------------------------------------------------

e2e_begin() {
    E2E_NAME="$1"
    [ -n "${E2E_WM:-}" ] && E2E_NAME="$E2E_NAME-under-$E2E_WM"
    : "${E2E_APP:?E2E_APP must name the program}"
    : "${E2E_FAILURES:=$(dirname "$E2E_APP")/e2e-failures}"
    [ -x "$E2E_APP" ] || { echo "FAIL $E2E_NAME: $E2E_APP is not an executable" >&2; exit 1; }
    WORK="$(mktemp -d "/tmp/lignoscope-e2e.$E2E_NAME.XXXXXX")"
    mkdir -m 700 "$WORK/runtime"
    trap e2e_end EXIT
    trap 'exit 143' TERM INT HUP
    echo "== $E2E_NAME (working directory $WORK)"
}

# The EXIT trap: keeps the evidence of a failure, stops every process the scenario started and
# removes its working directory and namespace, then reports PASS, FAIL or SKIP.
e2e_end() {
    local status=$? started extra pid
    trap - EXIT TERM INT HUP
    # A reader of this output that has ended (a timeout ends the whole process group) must not
    # cut the cleanup short.
    trap '' PIPE
    [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && FAILED=1
    # Everything the scenario started, with what those started in turn (a panel's plugins), as it
    # is now: all of it ends before the working directory goes, since several processes write
    # there as they end (the program its log, xfconfd its settings, a panel's plugins their
    # files), and one that ends after its parent is no longer found below the scenario.
    started="$(descendants $$)"
    if [ -n "$XVFB_PID" ] && process_alive "$XVFB_PID"; then
        import -window root "$WORK/at-end.png" 2>/dev/null
        xwininfo -root -tree >"$WORK/windows.txt" 2>&1
    fi
    [ "$status" -ne 77 ] && stop_app_and_check
    if [ "$FAILED" -ne 0 ] && [ -n "$WORK" ]; then
        local dest="$E2E_FAILURES/$E2E_NAME"
        rm -rf "$dest"
        mkdir -p "$dest"
        cp "$WORK"/*.png "$WORK"/*.log "$WORK"/*.txt "$dest/" 2>/dev/null
        echo "  evidence kept in $dest"
    fi
    # The program first, then the scenario's own processes in the order it gave (a panel before
    # xfconfd, which stores the settings the panel hands it as it ends), then the display's.
    stop_tree "$APP_PID"
    for extra in "${E2E_EXTRA_PIDS[@]}"; do stop_tree "$extra"; done
    stop_tree "$WM_PID"
    stop_tree "$TRAYER_PID"
    stop_tree "$XVFB_PID"
    stop_tree "$WESTON_PID"
    # Then what is left: event sources, helpers, processes whose parent has ended.
    for pid in $started; do stop_pid "$pid"; done
    [ -n "$NS" ] && ip netns del "$NS" 2>/dev/null
    if [ "${E2E_KEEP:-0}" = 1 ]; then
        echo "  working directory kept: $WORK"
    elif [ -n "$WORK" ]; then
        rm -rf "$WORK"
    fi
    # A check that failed before the rest was found impossible here still fails the scenario.
    if [ "$FAILED" -ne 0 ]; then
        echo "FAIL $E2E_NAME"
        exit 1
    fi
    if [ "$status" -eq 77 ]; then
        echo "SKIP $E2E_NAME"
        exit 77
    fi
    echo "PASS $E2E_NAME"
    exit 0
}

# ---- a private session bus ----------------------------------------------------------------------

# For scenarios that need a session bus of their own (a tray host, a panel): outside it, runs the
# calling script again inside dbus-run-session and ends with its status; inside it, returns. The
# bus listens on a socket file, not an abstract socket: the program runs in a network namespace of
# its own, and abstract sockets do not cross network namespaces. $1 is the scenario's name, $2 the
# tools found missing by the caller: then the scenario reports SKIP.
rerun_on_private_bus() {
    local name="$1" missing="$2" busdir
    [ -n "${E2E_ON_PRIVATE_BUS:-}" ] && return 0
    if [ -n "$missing" ]; then
        echo "== $name"
        echo "  SKIP: missing:$missing (scripts/install-deps installs them)"
        echo "SKIP $name"
        exit 77
    fi
    busdir="$(mktemp -d /tmp/lignoscope-e2e-bus.XXXXXX)"
    trap 'rm -rf "$busdir"' EXIT
    trap 'exit 143' TERM INT HUP
    cat >"$busdir/session.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$busdir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    # The filter of the scenario's errors outlives a signal to the process group: it ends with
    # them, once the scenario has cleaned up.
    E2E_ON_PRIVATE_BUS=1 dbus-run-session --config-file="$busdir/session.conf" -- bash "$0" \
        2> >(trap '' TERM INT HUP; exec grep -v 'Failed to set fd limit' >&2)
    exit $?
}
