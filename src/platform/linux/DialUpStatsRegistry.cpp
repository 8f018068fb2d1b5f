/*
 * Answers reads of one statistics key with numbers worked out at the moment of the read. A query
 * is matched by normalised key path, then by normalised value name, and only then are the PPP
 * interfaces picked out of the interface table, so an unknown name costs no listing. The list may
 * be slightly old, but the counters and speeds are read from sysfs on each query.
 */
#include "platform/linux/DialUpStatsRegistry.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "rtl/LittleEndian.h"

namespace platform {

namespace {

// These are compared with what NormaliseKeyPath and NormaliseValueName return, so they must be
// spelled in that normalised form.
constexpr const char* kStatsKey = "perfstats\\statdata";
constexpr const char* kBytesReceived = "dial-up adapter\\bytesrecvd";
constexpr const char* kBytesSent = "dial-up adapter\\bytesxmit";
constexpr const char* kConnectSpeed = "dial-up adapter\\connectspeed";

RegQuery FoundDWordAsBinary(std::uint32_t value) {
    RegQuery query;
    query.Result = RegQuery::Status::Found;
    query.Value.Type = RegDataType::Binary;
    query.Value.Data.resize(4);
    StoreLittleEndian32(query.Value.Data.data(), value);
    return query;
}

}  // namespace

DialUpStatsRegistry::DialUpStatsRegistry(std::string sysRoot)
    : interfaces_(std::make_shared<NetInterfaceTable>(std::move(sysRoot))) {}

DialUpStatsRegistry::DialUpStatsRegistry(std::shared_ptr<NetInterfaceTable> interfaces)
    : interfaces_(std::move(interfaces)) {}

// The root and the intermediate key exist as well, although values are found only under the full
// path.
bool DialUpStatsRegistry::KeyExists(const std::string& key) {
    const std::string normalised = NormaliseKeyPath(key);
    return normalised.empty() || normalised == "perfstats" || normalised == kStatsKey;
}

bool DialUpStatsRegistry::CreateKey(const std::string& key) {
    return KeyExists(key);
}

RegQuery DialUpStatsRegistry::QueryValue(const std::string& key, const std::string& name) {
    if (NormaliseKeyPath(key) != kStatsKey) return {};
    const std::string value = NormaliseValueName(name);
    // Stays null for the connect speed, the one accepted name that no byte counter backs.
    const char* counter = nullptr;
    if (value == kBytesReceived) {
        counter = "statistics/rx_bytes";
    } else if (value == kBytesSent) {
        counter = "statistics/tx_bytes";
    } else if (value != kConnectSpeed) {
        return {};
    }

    const std::vector<std::string> pppInterfaces = PppInterfaces();
    if (pppInterfaces.empty()) return {};

    if (counter != nullptr) {
        // The counters are 64-bit; the value holds their sum modulo 2^32, as a 32-bit counter
        // that wraps would. A counter that cannot be read adds nothing.
        std::uint64_t total = 0;
        for (const std::string& ppp : pppInterfaces) total += interfaces_->Files().Counter(ppp, counter).value_or(0);
        // The cast keeps the low 32 bits: a total of 4294967301 is stored as 5.
        return FoundDWordAsBinary(static_cast<std::uint32_t>(total));
    }

    // sysfs gives Mbit/s; the value is in kbit/s. PPP drivers usually know no speed (the read
    // fails with EINVAL or gives -1): then 0.
    for (const std::string& ppp : pppInterfaces) {
        // The first interface in name order with a positive speed decides; speeds are not summed.
        const auto mbits = interfaces_->Files().SpeedMbits(ppp);
        if (!mbits || *mbits <= 0) continue;
        // 4294967295 / 1000 is 4294967, whose product 4294967000 still fits; from 4294968 Mbit/s
        // on, the maximum is given instead.
        constexpr std::int64_t kMaxMbits = std::numeric_limits<std::uint32_t>::max() / 1000;
        const std::uint32_t kbits = *mbits > kMaxMbits ? std::numeric_limits<std::uint32_t>::max()
                                                       : static_cast<std::uint32_t>(*mbits * 1000);
        return FoundDWordAsBinary(kbits);
    }
    return FoundDWordAsBinary(0);
}

// Copies the names out, so the result does not depend on the table's list, which a later listing
// rewrites.
std::vector<std::string> DialUpStatsRegistry::PppInterfaces() {
    std::vector<std::string> ppp;
    for (const NetInterfaceTable::Interface& i : interfaces_->Present()) {
        if (i.type == kArphrdPpp) ppp.push_back(i.name);
    }
    return ppp;
}

}  // namespace platform
