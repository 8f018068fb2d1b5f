# Sourced by the benchmark scripts: a network namespace whose routing tables say "connected"
# (a default route through a veth pair) or "disconnected" (no default route), so that the
# program reads real kernel tables of either kind. Needs root.
#   bench_netns_create NAME SUBNET     SUBNET as "10.214.0": v0 gets .1, v1 .2
#   bench_netns_state NAME SUBNET connected|disconnected

bench_netns_create() {
    local ns="$1" subnet="$2"
    ip netns add "$ns"
    ip -n "$ns" link set lo up
    ip -n "$ns" link add v0 type veth peer name v1
    ip -n "$ns" link set v0 up
    ip -n "$ns" link set v1 up
    ip -n "$ns" addr add "$subnet.1/24" dev v0
    ip -n "$ns" addr add "$subnet.2/24" dev v1
}

bench_netns_state() {
    local ns="$1" subnet="$2" state="$3"
    ip -n "$ns" route del default 2>/dev/null || true
    [ "$state" = connected ] && ip -n "$ns" route add default via "$subnet.2" dev v0
    return 0
}
