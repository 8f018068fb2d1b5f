// The objects behind the numeric handles the platform layer hands out (windows, icons, regions):
// each kind is numbered from its own base, so a handle of one kind is never taken for another,
// and a handle is never given out twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace platform {

template <typename Entry>
class HandleTable {
public:
    explicit HandleTable(std::uintptr_t first) : next_(first) {}

    std::uintptr_t Add(Entry entry) {
        const std::uintptr_t handle = next_++;
        entries_[handle] = std::move(entry);
        return handle;
    }
    // Also for a handle given out elsewhere (the window system's own windows).
    void Set(std::uintptr_t handle, Entry entry) { entries_[handle] = std::move(entry); }
    // Null for a handle not in the table.
    Entry* Find(std::uintptr_t handle) {
        auto it = entries_.find(handle);
        return it == entries_.end() ? nullptr : &it->second;
    }
    void Remove(std::uintptr_t handle) { entries_.erase(handle); }
    std::size_t Size() const { return entries_.size(); }

private:
    std::map<std::uintptr_t, Entry> entries_;
    std::uintptr_t next_;
};

}  // namespace platform
