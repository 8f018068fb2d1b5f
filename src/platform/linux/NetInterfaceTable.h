// The network interfaces present and their hardware types, shared by the connected-state query
// and the dial-up statistics: one tick of the monitor asks both, and they share one listing of
// <sysRoot>/class/net. A listing younger than kListingLifetime is used again; an interface's
// type never changes, so it is read once per directory entry (name and inode: an interface
// removed and made again under the same name is a new entry).
#pragma once

#include "platform/linux/NetInterfaceFiles.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class NetInterfaceTable {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // The reads of one tick (the probe's, then the three statistics values) come within
    // microseconds; the next tick is a second later.
    static constexpr std::chrono::milliseconds kListingLifetime{500};

    // `now` tells when the interfaces were listed; tests pass a clock of their own.
    explicit NetInterfaceTable(std::string sysRoot, Clock now = std::chrono::steady_clock::now);

    struct Interface {
        std::string name;
        std::uint32_t type;
    };
    // The interfaces present whose type could be read, sorted by name.
    const std::vector<Interface>& Present();
    // The type of the interface `name` as the listing knows it, read from sysfs when the listing
    // does not hold it.
    std::optional<std::uint32_t> Type(std::string_view name);

    const NetInterfaceFiles& Files() const { return files_; }

private:
    struct KnownEntry {
        std::uint64_t inode;
        std::uint32_t type;
    };
    NetInterfaceFiles files_;
    Clock now_;
    std::map<std::string, KnownEntry, std::less<>> known_;
    std::vector<Interface> present_;
    std::optional<std::chrono::steady_clock::time_point> listedAt_;
};

}  // namespace platform
