/*
 * Keeps one interface list and rebuilds it once it has aged out. A rebuild carries types over from
 * the previous map by name and inode, so only new entries cost a type read.
 */
#include "platform/linux/NetInterfaceTable.h"

#include <utility>

namespace platform {

NetInterfaceTable::NetInterfaceTable(std::string sysRoot, Clock now)
    : files_(std::move(sysRoot)), now_(std::move(now)) {}

// The reference is to a member that the next listing rewrites, so it should not be held across
// another call to Present or Type.
const std::vector<NetInterfaceTable::Interface>& NetInterfaceTable::Present() {
    const auto now = now_();
    // A clock that went back lists again too.
    if (listedAt_ && now >= *listedAt_ && now - *listedAt_ < kListingLifetime) return present_;
    listedAt_ = now;
    std::map<std::string, KnownEntry, std::less<>> known;
    present_.clear();
    for (NetInterfaceFiles::Entry& entry : files_.Entries()) {
        std::optional<std::uint32_t> type;
        const auto it = known_.find(entry.name);
        if (it != known_.end() && it->second.inode == entry.inode) {
            type = it->second.type;
        } else {
            type = files_.Type(entry.name);
        }
        if (!type) continue;  // unreadable: not remembered, tried again at the next listing
        present_.push_back({entry.name, *type});
        // Moves the name, so it must follow the copy into the list above.
        known.emplace(std::move(entry.name), KnownEntry{entry.inode, *type});
    }
    known_ = std::move(known);  // interfaces gone are forgotten
    return present_;
}

std::optional<std::uint32_t> NetInterfaceTable::Type(std::string_view name) {
    for (const Interface& i : Present()) {
        if (i.name == name) return i.type;
    }
    // A type found this way is not remembered.
    return files_.Type(name);
}

}  // namespace platform
