/*
 * Turns the sysfs network directory into a sorted list of entries and single attributes into
 * numbers. Each typed getter supplies a small stack buffer to the common reader, which checks the
 * name, builds the path and takes in the whole text before it is parsed. No state is kept apart
 * from the root path, so each call sees the files as they are then.
 */
#include "platform/linux/NetInterfaceFiles.h"

#include "platform/linux/TextScan.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <utility>

namespace platform {

namespace {

// Attributes are a line of a few characters; anything longer is not what we expect.
constexpr std::size_t kAttributeBufferSize = 64;
// IFNAMSIZ less the terminating NUL.
constexpr std::size_t kMaxInterfaceName = 15;

}  // namespace

bool IsPlausibleInterfaceName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxInterfaceName && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos;
}

NetInterfaceFiles::NetInterfaceFiles(std::string sysRoot) : sysRoot_(std::move(sysRoot)) {}

std::vector<NetInterfaceFiles::Entry> NetInterfaceFiles::Entries() const {
    std::vector<Entry> entries;
    const std::string dirPath = sysRoot_ + "/class/net";
    DIR* dir = opendir(dirPath.c_str());
    if (dir == nullptr) return entries;
    // Entries are symbolic links into the device tree, so the entry type is not checked.
    while (const dirent* entry = readdir(dir)) {
        // Drops "." and "..", which readdir also returns.
        if (entry->d_name[0] == '.') continue;
        entries.push_back({entry->d_name, static_cast<std::uint64_t>(entry->d_ino)});
    }
    closedir(dir);
    // readdir promises no order, hence the sort.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

std::optional<std::string_view> NetInterfaceFiles::Read(std::string_view name, const char* attribute,
                                                        char* buf, std::size_t size) const {
    // The name becomes part of a path, so it is checked before the path is built.
    if (!IsPlausibleInterfaceName(name)) return std::nullopt;
    // A stack path keeps this allocation-free: it runs every second.
    char path[PATH_MAX];
    // The precision bounds the name, since a string_view need not end in a NUL.
    const int pathLength = std::snprintf(path, sizeof path, "%s/class/net/%.*s/%s", sysRoot_.c_str(),
                                         static_cast<int>(name.size()), name.data(), attribute);
    // snprintf returns the length the full path needs, so a result of at least the buffer size
    // means the path was cut and must not be opened.
    if (pathLength < 0 || static_cast<std::size_t>(pathLength) >= sizeof path) return std::nullopt;

    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::size_t length = 0;
    bool ok = true;
    while (ok) {
        // One byte stays free for the NUL. With a 64-byte buffer, 62 characters are accepted and
        // 63 refused; the loop ends there, so a zero-length read is never mistaken for the end of
        // the file.
        const ssize_t got = read(fd, buf + length, size - 1 - length);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Zero is the end of the file and a success, even for an empty attribute; a negative
            // result fails the whole read.
            ok = got == 0;
            break;
        }
        length += static_cast<std::size_t>(got);
        // A full buffer means an attribute longer than any we understand: refuse it rather than
        // read a number from its first part.
        ok = length + 1 < size;
    }
    close(fd);
    if (!ok) return std::nullopt;
    buf[length] = '\0';
    // The view points into the caller's buffer and is good only as long as that is.
    return std::string_view(buf, length);
}

std::optional<std::uint32_t> NetInterfaceFiles::Flags(std::string_view name) const {
    char buf[kAttributeBufferSize];
    const auto text = Read(name, "flags", buf, sizeof buf);
    if (!text) return std::nullopt;
    // The kernel prints the flags in hex, unlike the decimal type, counters and speed.
    return textscan::ParseNumber<std::uint32_t>(*text, 16);
}

std::optional<std::uint32_t> NetInterfaceFiles::Type(std::string_view name) const {
    char buf[kAttributeBufferSize];
    const auto text = Read(name, "type", buf, sizeof buf);
    if (!text) return std::nullopt;
    return textscan::ParseNumber<std::uint32_t>(*text, 10);
}

std::optional<std::uint64_t> NetInterfaceFiles::Counter(std::string_view name, const char* attribute) const {
    char buf[kAttributeBufferSize];
    const auto text = Read(name, attribute, buf, sizeof buf);
    if (!text) return std::nullopt;
    return textscan::ParseNumber<std::uint64_t>(*text, 10);
}

std::optional<std::int64_t> NetInterfaceFiles::SpeedMbits(std::string_view name) const {
    char buf[kAttributeBufferSize];
    const auto text = Read(name, "speed", buf, sizeof buf);
    if (!text) return std::nullopt;
    // Signed, so that a reported -1 stays distinct from a real speed.
    return textscan::ParseNumber<std::int64_t>(*text, 10);
}

}  // namespace platform
