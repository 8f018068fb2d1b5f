# The scenario's network namespace (sourced by lib.sh): the program runs in it, and a default
# route added or deleted there connects or disconnects it.

NS=""
NETNS=0

# Creates the scenario's network namespace: lo up, a veth pair v0/v1 both up, 10.213.0.1/24 on
# v0 and the gateway 10.213.0.2 on v1, no default route (disconnected). Sets NETNS=1 on success.
setup_netns() {
    NETNS=0
    if [ "${E2E_NO_NETNS:-0}" = 1 ]; then
        NETNS_ERROR="E2E_NO_NETNS=1"
        return 1
    fi
    local name="lgs-e2e-$$"
    if ! NETNS_ERROR="$(ip netns add "$name" 2>&1)"; then
        return 1
    fi
    NS="$name"
    if ! NETNS_ERROR="$({ ip -n "$NS" link set lo up &&
        ip -n "$NS" link add v0 type veth peer name v1 &&
        ip -n "$NS" link set v0 up &&
        ip -n "$NS" link set v1 up &&
        ip -n "$NS" addr add 10.213.0.1/24 dev v0 &&
        ip -n "$NS" addr add 10.213.0.2/24 dev v1; } 2>&1)"; then
        ip netns del "$NS" 2>/dev/null
        NS=""
        return 1
    fi
    NETNS=1
    return 0
}

# For the scenarios that cannot do without the namespace: a clear SKIP, never a silent pass.
require_netns() {
    if ! setup_netns; then
        echo "  SKIP: no network namespace could be made (needs root and iproute2): $NETNS_ERROR"
        exit 77
    fi
}

# For the others: go on with the machine's own routing table when there is no namespace.
try_netns() {
    if ! setup_netns; then
        skip_note "no network namespace ($NETNS_ERROR): the machine's own routing table is used, the connected state is not checked"
    fi
}

connect() { ip -n "$NS" route add default via 10.213.0.2 dev v0 || fatal "could not add the default route"; }
disconnect() { ip -n "$NS" route del default || fatal "could not delete the default route"; }
