// Reads the per-interface attributes that sysfs publishes under <sysRoot>/class/net/<name>/.
// A missing or unreadable attribute reads as nullopt; nothing here throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Interface flag bits (net/if.h) and hardware types (linux/if_arp.h) the stand-ins look at.
constexpr std::uint32_t kIffUp = 0x1;
constexpr std::uint32_t kIffLoopback = 0x8;
constexpr std::uint32_t kArphrdPpp = 512;
constexpr std::uint32_t kArphrdLoopback = 772;

class NetInterfaceFiles {
public:
    explicit NetInterfaceFiles(std::string sysRoot);

    // An interface's directory entry: its name, and the entry's inode, which changes when an
    // interface of the same name is removed and another created.
    struct Entry {
        std::string name;
        std::uint64_t inode;
    };
    // The interfaces present, sorted by name so that callers see a stable order.
    std::vector<Entry> Entries() const;

    std::optional<std::uint32_t> Flags(std::string_view name) const;
    std::optional<std::uint32_t> Type(std::string_view name) const;
    // A byte counter such as "statistics/rx_bytes".
    std::optional<std::uint64_t> Counter(std::string_view name, const char* attribute) const;
    // Link speed in Mbit/s as the driver reports it; drivers that know none give -1 or refuse
    // the read (EINVAL).
    std::optional<std::int64_t> SpeedMbits(std::string_view name) const;

private:
    // Reads one attribute into buf (NUL-terminated); the text length, or nullopt.
    std::optional<std::string_view> Read(std::string_view name, const char* attribute, char* buf,
                                         std::size_t size) const;

    std::string sysRoot_;
};

// Interface names come from kernel tables; anything that could step outside the interface's
// own directory ("", ".", "..", a "/") or is longer than the kernel allows is refused.
bool IsPlausibleInterfaceName(std::string_view name);

}  // namespace platform
