# The accessibility bus for the scenarios that read the program as a screen reader does: a
# private session bus, at-spi2-core's bus launcher on it with accessibility enabled, and the
# program started so that Qt's AT-SPI bridge loads. Source after lib.sh, call after
# start_display (the launcher publishes the bus on the display too).

ATSPI_PROBE="$E2E_DIR/atspi_probe.py"
# Debian's pyatspi is for the system's Python.
ATSPI_PYTHON=/usr/bin/python3

# Exits with SKIP (77) when a piece is missing.
require_atspi() {
    local tool
    for tool in dbus-daemon /usr/libexec/at-spi-bus-launcher "$ATSPI_PYTHON"; do
        command -v "$tool" >/dev/null || { echo "  SKIP: $tool is missing (scripts/install-deps installs at-spi2-core, dbus)"; exit 77; }
    done
    "$ATSPI_PYTHON" -c 'import pyatspi' 2>/dev/null ||
        { echo "  SKIP: pyatspi is missing (scripts/install-deps installs python3-pyatspi)"; exit 77; }
}

# A session bus of the scenario's own, listening on a socket file (the program runs in another
# network namespace, where abstract sockets are not shared), then the accessibility bus.
# Sets DBUS_SESSION_BUS_ADDRESS and passes it and the switch for Qt's bridge to the program.
# A scenario already on the private bus of rerun_on_private_bus (lib.sh) keeps that one.
start_atspi() {
    local fd pid address
    if [ -z "${E2E_ON_PRIVATE_BUS:-}" ]; then
        exec {fd}< <(exec dbus-daemon --session --nofork --nopidfile --address="unix:path=$WORK/session-bus" \
            --print-address=1 2>"$WORK/dbus.log")
        pid=$!
        E2E_EXTRA_PIDS+=("$pid")
        read -r -t "$(stretched 5)" address <&"$fd" || fatal "no session bus (see $WORK/dbus.log)"
        exec {fd}<&-
        export DBUS_SESSION_BUS_ADDRESS="$address"
    fi
    /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >"$WORK/at-spi-bus.log" 2>&1 &
    E2E_EXTRA_PIDS+=("$!")
    # The launcher takes its name on the session bus, then answers with the accessibility bus.
    gdbus wait --session --timeout "$(stretched 5)" org.a11y.Bus &&
        dbus-send --session --print-reply --reply-timeout="$(stretched 5000)" --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >"$WORK/a11y-address.txt" 2>/dev/null
    grep -q unix: "$WORK/a11y-address.txt" 2>/dev/null || fatal "the accessibility bus did not start (see $WORK/at-spi-bus.log)"
    log "accessibility bus: $(sed -n 's/.*string "\(.*\)"/\1/p' "$WORK/a11y-address.txt")"
    APP_EXTRA_ENV+=("DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
}

# Runs the probe (see atspi_probe.py); its errors go to $WORK/atspi.log.
atspi() { "$ATSPI_PYTHON" "$ATSPI_PROBE" "$@" 2>>"$WORK/atspi.log"; }
