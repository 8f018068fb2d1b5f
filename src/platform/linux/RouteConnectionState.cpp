#include "platform/linux/RouteConnectionState.h"

#include "platform/linux/TextScan.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace platform {

namespace {

// Route flag bits (linux/route.h). A reject route (unreachable, prohibit) is listed as a default
// route but carries no traffic; the kernel shows IPv6 ones on "lo" and IPv4 ones on "*".
constexpr std::uint32_t kRtfUp = 0x0001;
constexpr std::uint32_t kRtfReject = 0x0200;

// Table rows are about 150 characters; a longer row is not one we can read and is skipped.
constexpr std::size_t kLineBufferSize = 512;

bool IsUsableRouteFlags(std::optional<std::uint32_t> flags) {
    return flags && (*flags & kRtfUp) != 0 && (*flags & kRtfReject) == 0;
}

// Calls handle(line) for each line of the file until it returns true. A missing or unreadable
// file has no lines. A line longer than kLineBufferSize - 1 characters (its newline counted) is
// skipped whole. Reads the file in blocks into stack buffers, with no stdio stream to set up and
// take down: this runs every second.
template <typename LineHandler>
void ForEachLine(const std::string& path, LineHandler&& handle) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char block[4096];
    char line[kLineBufferSize];
    std::size_t length = 0;  // of the line being gathered, its newline included
    bool overlong = false;   // the line being gathered does not fit: skipped to its end
    bool done = false;
    while (!done) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const char* p = block;
        const char* const end = block + got;
        while (p < end && !done) {
            const auto* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char* const stop = newline != nullptr ? newline + 1 : end;
            const auto n = static_cast<std::size_t>(stop - p);
            if (!overlong && length + n < kLineBufferSize) {
                std::memcpy(line + length, p, n);
                length += n;
            } else {
                overlong = true;
            }
            p = stop;
            if (newline != nullptr) {
                if (!overlong) done = handle(std::string_view(line, length));
                length = 0;
                overlong = false;
            }
        }
    }
    // A last line without its newline counts when it fits with room to spare.
    if (!done && !overlong && length > 0 && length < kLineBufferSize - 1) handle(std::string_view(line, length));
    close(fd);
}

// /proc/net/route, after its header:
// Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT (addresses in hex).
// A destination that reads as zero is made of zeros (after a "0x" at most): any other row is
// passed over after its first fields, not parsed whole (the tables are read every second).
bool MayBeZero(std::string_view hex) {
    return std::all_of(hex.begin(), hex.end(), [](char c) { return c == '0' || c == 'x' || c == 'X'; });
}

std::optional<std::string_view> Ipv4DefaultRouteDevice(std::string_view line) {
    std::string_view fields[8];
    if (textscan::SplitFields(line, fields, 2) < 2 || !MayBeZero(fields[1])) return std::nullopt;
    if (textscan::SplitFields(line, fields, 8) < 8) return std::nullopt;
    const auto destination = textscan::ParseNumber<std::uint32_t>(fields[1], 16);
    const auto mask = textscan::ParseNumber<std::uint32_t>(fields[7], 16);
    if (destination != 0u || mask != 0u) return std::nullopt;
    if (!IsUsableRouteFlags(textscan::ParseNumber<std::uint32_t>(fields[3], 16))) return std::nullopt;
    return fields[0];
}

// /proc/net/ipv6_route, no header: destination (32 hex digits), its prefix length, source, its
// prefix length, next hop, metric, reference count, use count, flags, device.
std::optional<std::string_view> Ipv6DefaultRouteDevice(std::string_view line) {
    std::string_view fields[10];
    if (textscan::SplitFields(line, fields, 1) < 1 || fields[0].size() != 32 || !MayBeZero(fields[0])) {
        return std::nullopt;
    }
    if (textscan::SplitFields(line, fields, 10) < 10) return std::nullopt;
    const std::string_view destination = fields[0];
    if (destination.size() != 32 || destination.find_first_not_of('0') != std::string_view::npos) {
        return std::nullopt;
    }
    if (textscan::ParseNumber<std::uint32_t>(fields[1], 16) != 0u) return std::nullopt;
    if (!IsUsableRouteFlags(textscan::ParseNumber<std::uint32_t>(fields[8], 16))) return std::nullopt;
    return fields[9];
}

}  // namespace

RouteConnectionState::RouteConnectionState(std::string procRoot, std::string sysRoot)
    : RouteConnectionState(std::move(procRoot), std::make_shared<NetInterfaceTable>(std::move(sysRoot))) {}

RouteConnectionState::RouteConnectionState(std::string procRoot, std::shared_ptr<NetInterfaceTable> interfaces)
    : ipv4RoutesPath_(procRoot + "/net/route"),
      ipv6RoutesPath_(procRoot + "/net/ipv6_route"),
      interfaces_(std::move(interfaces)) {}

int RouteConnectionState::InternetGetConnectedState(std::uint32_t* flags, std::uint32_t /*reserved*/) {
    const auto connection = FindConnection();
    if (flags != nullptr) *flags = connection.value_or(0);
    return connection ? 1 : 0;
}

std::optional<std::uint32_t> RouteConnectionState::FindConnection() {
    // The first usable default route decides; IPv4 is looked at first.
    std::optional<std::uint32_t> connection;
    const auto consider = [&](std::optional<std::string_view> device) {
        if (device) connection = ConnectionThrough(*device);
        return connection.has_value();
    };
    bool header = true;
    ForEachLine(ipv4RoutesPath_, [&](std::string_view line) {
        return !std::exchange(header, false) && consider(Ipv4DefaultRouteDevice(line));
    });
    if (!connection) {
        ForEachLine(ipv6RoutesPath_, [&](std::string_view line) { return consider(Ipv6DefaultRouteDevice(line)); });
    }
    return connection;
}

std::optional<std::uint32_t> RouteConnectionState::ConnectionThrough(std::string_view device) {
    const auto flags = interfaces_->Files().Flags(device);
    if (!flags || (*flags & kIffUp) == 0) return std::nullopt;
    if (device == "lo" || (*flags & kIffLoopback) != 0) return std::nullopt;
    const auto type = interfaces_->Type(device);
    if (type == kArphrdLoopback) return std::nullopt;
    return type == kArphrdPpp ? INTERNET_CONNECTION_MODEM : INTERNET_CONNECTION_LAN;
}

}  // namespace platform
