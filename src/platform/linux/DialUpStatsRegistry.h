// The dynamic-data registry root on Linux: a read-only tree holding only the key
// "PerfStats\StatData", whose dial-up adapter values are computed from the PPP interfaces'
// sysfs counters at each read (the interfaces are listed once per tick, NetInterfaceTable).
// Without a PPP interface the values do not exist, as on a machine without a dial-up adapter.
#pragma once

#include "platform/Registry.h"
#include "platform/linux/NetInterfaceTable.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class DialUpStatsRegistry : public IRegistryRoot {
public:
    explicit DialUpStatsRegistry(std::string sysRoot = "/sys");
    // Lists the interfaces through `interfaces`, which the connected-state query may share.
    explicit DialUpStatsRegistry(std::shared_ptr<NetInterfaceTable> interfaces);

    bool KeyExists(const std::string& key) override;
    // Nothing can be created: true only for a key that already exists.
    bool CreateKey(const std::string& key) override;
    // "Dial-Up Adapter\BytesRecvd" and "...\BytesXmit": the PPP interfaces' received and sent
    // bytes, summed modulo 2^32. "...\ConnectSpeed": the link speed in kbit/s, 0 when unknown.
    // Each as 4 little-endian bytes of binary type; anything else is absent.
    RegQuery QueryValue(const std::string& key, const std::string& name) override;

private:
    // The PPP interfaces present, by name.
    std::vector<std::string> PppInterfaces();

    std::shared_ptr<NetInterfaceTable> interfaces_;
};

}  // namespace platform
