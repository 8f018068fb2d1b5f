// The connected-state query on Linux: the machine counts as connected while the routing table
// holds a usable default route, i.e. one that leaves through an interface that is up and is not
// loopback. Only presence is checked (no gateway, no operstate: point-to-point links have no
// gateway and PPP reports its operstate as "unknown").
#pragma once

#include "platform/Connection.h"
#include "platform/linux/NetInterfaceTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class RouteConnectionState : public IConnectionState {
public:
    // The roots are parameters so that tests can point them at fixture trees.
    explicit RouteConnectionState(std::string procRoot = "/proc", std::string sysRoot = "/sys");
    // Looks interfaces up through `interfaces`, which the dial-up statistics may share.
    RouteConnectionState(std::string procRoot, std::shared_ptr<NetInterfaceTable> interfaces);

    // 1 with INTERNET_CONNECTION_MODEM (PPP) or INTERNET_CONNECTION_LAN (anything else) written
    // to *flags; 0 with 0 written when there is no usable default route.
    int InternetGetConnectedState(std::uint32_t* flags, std::uint32_t reserved) override;

private:
    std::optional<std::uint32_t> FindConnection();
    // The connection kind when a default route through `device` is usable.
    std::optional<std::uint32_t> ConnectionThrough(std::string_view device);

    std::string ipv4RoutesPath_;
    std::string ipv6RoutesPath_;
    // The type comes from the listing of the tick, which the statistics use too; the flags,
    // which change, are read at each call.
    std::shared_ptr<NetInterfaceTable> interfaces_;
};

}  // namespace platform
