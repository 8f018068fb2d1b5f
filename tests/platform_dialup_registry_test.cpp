// The dynamic-data registry root on Linux against small sysfs trees.

#include "platform/linux/DialUpStatsRegistry.h"
#include "platform_temp_tree.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::DialUpStatsRegistry;
using platform::NetInterfaceTable;
using platform::RegDataType;
using platform::RegQuery;

const std::string kStatsKey = "\\PerfStats\\StatData";
const std::string kReceived = "Dial-Up Adapter\\BytesRecvd";
const std::string kSent = "Dial-Up Adapter\\BytesXmit";
const std::string kSpeed = "Dial-Up Adapter\\ConnectSpeed";

using Bytes = std::vector<std::uint8_t>;

// A PPP interface's attributes as pppd leaves them, in `dir`: no speed file.
void WritePppAttributes(const TempTree& tree, const std::string& dir, const std::string& received,
                        const std::string& sent) {
    tree.Write(dir + "/flags", "0x10d1\n");
    tree.Write(dir + "/type", "512\n");
    tree.Write(dir + "/statistics/rx_bytes", received + "\n");
    tree.Write(dir + "/statistics/tx_bytes", sent + "\n");
}

void AddPpp(const TempTree& tree, const std::string& name, const std::string& received, const std::string& sent) {
    WritePppAttributes(tree, "sys/class/net/" + name, received, sent);
}

void AddEthernet(const TempTree& tree) {
    AddInterface(tree, "eth0", "0x1003", 1);
    tree.Write("sys/class/net/eth0/statistics/rx_bytes", "1000000\n");
    tree.Write("sys/class/net/eth0/statistics/tx_bytes", "2000000\n");
    tree.Write("sys/class/net/eth0/speed", "1000\n");
}

// The value's 4 bytes, after checking that it was found with binary type.
Bytes Read(DialUpStatsRegistry& registry, const std::string& name) {
    const RegQuery query = registry.QueryValue(kStatsKey, name);
    EXPECT_EQ(query.Result, RegQuery::Status::Found) << name;
    EXPECT_EQ(query.Value.Type, RegDataType::Binary) << name;
    return query.Value.Data;
}

// A clock the test moves: by default each reading is a second after the last (each read is a
// tick of its own and sees the tree as it is now); frozen, the reads fall within one tick.
struct TestClock {
    std::chrono::steady_clock::time_point Now{};
    bool Frozen = false;
    std::chrono::steady_clock::time_point operator()() {
        if (!Frozen) Now += std::chrono::seconds(1);
        return Now;
    }
};

class DialUpStatsRegistryTest : public testing::Test {
protected:
    TempTree tree;
    TestClock clock;
    std::shared_ptr<NetInterfaceTable> interfaces =
        std::make_shared<NetInterfaceTable>(tree.Root() + "/sys", [this] { return clock(); });
    DialUpStatsRegistry registry{interfaces};
};

TEST_F(DialUpStatsRegistryTest, ValuesAbsentWithoutPppInterface) {
    for (const bool withEthernet : {false, true}) {
        if (withEthernet) AddEthernet(tree);
        for (const auto& name : {kReceived, kSent, kSpeed}) {
            EXPECT_EQ(registry.QueryValue(kStatsKey, name).Result, RegQuery::Status::Absent)
                << name << (withEthernet ? " with eth0" : " without class/net");
        }
    }
}

TEST_F(DialUpStatsRegistryTest, OnePppInterface) {
    AddEthernet(tree);
    AddPpp(tree, "ppp0", "305419896", "258");  // 0x12345678, 0x102
    EXPECT_EQ(Read(registry, kReceived), (Bytes{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(Read(registry, kSent), (Bytes{0x02, 0x01, 0x00, 0x00}));
    EXPECT_EQ(Read(registry, kSpeed), (Bytes{0, 0, 0, 0}));
}

TEST_F(DialUpStatsRegistryTest, AnInterfaceReplacedUnderTheSameNameIsSeenAsItIsNow) {
    // Types are remembered per interface; a new interface of the same name is another one. The
    // new directory exists before the old one goes, so it cannot take the old inode.
    const auto net = std::filesystem::path(tree.Root()) / "sys/class/net";
    auto replace = [&](const std::string& name, auto add) {
        add(name + ".new");
        std::filesystem::remove_all(net / name);
        std::filesystem::rename(net / (name + ".new"), net / name);
    };
    AddPpp(tree, "ppp0", "5", "6");
    EXPECT_EQ(Read(registry, kReceived), (Bytes{5, 0, 0, 0}));
    replace("ppp0", [&](const std::string& n) { AddInterface(tree, n, "0x1003", 1); });
    EXPECT_EQ(registry.QueryValue(kStatsKey, kReceived).Result, RegQuery::Status::Absent);
    replace("ppp0", [&](const std::string& n) { AddPpp(tree, n, "7", "8"); });
    EXPECT_EQ(Read(registry, kReceived), (Bytes{7, 0, 0, 0}));
}

// The reads of one tick share one listing of the interfaces; the counters are read at each
// read, and the next tick lists again, seeing interfaces that came and went.
TEST_F(DialUpStatsRegistryTest, ReadsOfOneTickShareOneListing) {
    AddPpp(tree, "ppp0", "5", "6");
    clock.Frozen = true;
    EXPECT_EQ(Read(registry, kReceived), (Bytes{5, 0, 0, 0}));
    AddPpp(tree, "ppp1", "100", "200");
    tree.Write("sys/class/net/ppp0/statistics/tx_bytes", "9\n");
    EXPECT_EQ(Read(registry, kSent), (Bytes{9, 0, 0, 0})) << "same listing, counter read now";
    clock.Now += NetInterfaceTable::kListingLifetime - std::chrono::milliseconds(1);
    EXPECT_EQ(Read(registry, kReceived), (Bytes{5, 0, 0, 0}));
    clock.Now += std::chrono::milliseconds(1);
    EXPECT_EQ(Read(registry, kReceived), (Bytes{105, 0, 0, 0})) << "a listing that old is made again";
    const auto net = std::filesystem::path(tree.Root()) / "sys/class/net";
    std::filesystem::remove_all(net / "ppp0");
    std::filesystem::remove_all(net / "ppp1");
    clock.Now += NetInterfaceTable::kListingLifetime;
    EXPECT_EQ(registry.QueryValue(kStatsKey, kSpeed).Result, RegQuery::Status::Absent);
    // A clock that goes back lists again too.
    AddPpp(tree, "ppp2", "1", "2");
    clock.Now -= std::chrono::seconds(5);
    EXPECT_EQ(Read(registry, kReceived), (Bytes{1, 0, 0, 0}));
}

TEST_F(DialUpStatsRegistryTest, SumsPppInterfacesOnly) {
    AddEthernet(tree);
    AddPpp(tree, "ppp0", "1000", "10");
    // In a real sysfs every entry of class/net is a symbolic link into the device tree.
    WritePppAttributes(tree, "sys/devices/virtual/net/ppp1", "24", "5");
    tree.Symlink("../../devices/virtual/net/ppp1", "sys/class/net/ppp1");
    EXPECT_EQ(Read(registry, kReceived), (Bytes{0x00, 0x04, 0, 0}));  // 1024
    EXPECT_EQ(Read(registry, kSent), (Bytes{15, 0, 0, 0}));
}

TEST_F(DialUpStatsRegistryTest, CountersReducedModulo2To32) {
    AddPpp(tree, "ppp0", "4294967306", "18446744073709551615");  // 2^32 + 10, 2^64 - 1
    AddPpp(tree, "ppp1", "0", "2");
    EXPECT_EQ(Read(registry, kReceived), (Bytes{0x0A, 0, 0, 0}));
    EXPECT_EQ(Read(registry, kSent), (Bytes{0x01, 0, 0, 0}));  // the 64-bit sum wraps too
}

TEST_F(DialUpStatsRegistryTest, UnreadableCounterCountsZero) {
    AddPpp(tree, "ppp0", "not a number", "7");
    AddInterface(tree, "ppp1", "0x10d1", 512);  // no statistics directory at all
    EXPECT_EQ(Read(registry, kReceived), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(Read(registry, kSent), (Bytes{7, 0, 0, 0}));
}

TEST_F(DialUpStatsRegistryTest, ConnectSpeedInKilobits) {
    struct Case {
        const char* Name;
        const char* Speed;  // nullptr: no speed file
        Bytes Expected;
    };
    const Case cases[] = {
        {"no speed file", nullptr, {0, 0, 0, 0}},
        {"speed unknown to the driver", "-1", {0, 0, 0, 0}},
        {"zero", "0", {0, 0, 0, 0}},
        {"not a number", "fast", {0, 0, 0, 0}},
        {"one megabit", "1", {0xE8, 0x03, 0, 0}},
        {"ten gigabits", "10000", {0x80, 0x96, 0x98, 0x00}},
        {"the largest that fits after * 1000", "4294967", {0xD8, 0xFE, 0xFF, 0xFF}},
        {"clamped", "4294968", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"not a 64-bit number", "99999999999999999999", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempTree local;
        AddPpp(local, "ppp0", "0", "0");
        if (c.Speed != nullptr) local.Write("sys/class/net/ppp0/speed", std::string(c.Speed) + "\n");
        DialUpStatsRegistry stats(local.Root() + "/sys");
        EXPECT_EQ(Read(stats, kSpeed), c.Expected);
    }
}

TEST_F(DialUpStatsRegistryTest, ConnectSpeedFromFirstPppThatKnowsIt) {
    AddEthernet(tree);  // eth0 reports 1000 Mbit/s but is no dial-up adapter
    AddPpp(tree, "ppp0", "0", "0");
    // A speed file whose read fails, as sysfs does with EINVAL for PPP.
    tree.MakeDirectory("sys/class/net/ppp0/speed");
    AddPpp(tree, "ppp1", "0", "0");
    tree.Write("sys/class/net/ppp1/speed", "2\n");
    EXPECT_EQ(Read(registry, kSpeed), (Bytes{0xD0, 0x07, 0, 0}));  // 2000
}

TEST_F(DialUpStatsRegistryTest, NamesAndKeysCompareWithoutCase) {
    AddPpp(tree, "ppp0", "5", "6");
    for (const std::string key : {"\\PerfStats\\StatData", "PerfStats\\StatData", "perfstats\\STATDATA\\"}) {
        const RegQuery query = registry.QueryValue(key, "DIAL-UP ADAPTER\\bytesrecvd");
        EXPECT_EQ(query.Result, RegQuery::Status::Found) << key;
        EXPECT_EQ(query.Value.Data, (Bytes{5, 0, 0, 0})) << key;
    }
}

TEST_F(DialUpStatsRegistryTest, OtherKeysAndNamesAbsent) {
    AddPpp(tree, "ppp0", "5", "6");
    struct Case {
        std::string Key;
        std::string Name;
    };
    const Case cases[] = {
        {kStatsKey, "Dial-Up Adapter\\Bytes"},
        {kStatsKey, "BytesRecvd"},
        {kStatsKey, "Dial-Up Adapter\\BytesRecvd "},
        {kStatsKey, "\\Dial-Up Adapter\\BytesRecvd"},  // names are whole: no stripping
        {kStatsKey, "Dial-Up Adapter\\TotalBytesRecvd"},
        {kStatsKey, ""},
        // The "\" belongs to the value's name: it names no subkey.
        {"\\PerfStats\\StatData\\Dial-Up Adapter", "BytesRecvd"},
        {"\\PerfStats", kReceived},
        {"", kReceived},
        {"\\PerfStats\\StatDataX", kReceived},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registry.QueryValue(c.Key, c.Name).Result, RegQuery::Status::Absent) << c.Key << " / " << c.Name;
    }
}

TEST_F(DialUpStatsRegistryTest, HoldsOnlyTheStatisticsKeys) {
    struct Case {
        std::string Key;
        bool Exists;
    };
    const Case cases[] = {
        {"", true},
        {"\\", true},
        {"PerfStats", true},
        {"\\PerfStats\\StatData", true},
        {"perfstats\\statdata\\", true},
        {"PerfStats\\StatData\\Dial-Up Adapter", false},
        {"PerfStats\\Other", false},
        {"Software", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registry.KeyExists(c.Key), c.Exists) << c.Key;
        // Read-only: creating only succeeds where the key already is.
        EXPECT_EQ(registry.CreateKey(c.Key), c.Exists) << c.Key;
        EXPECT_EQ(registry.KeyExists(c.Key), c.Exists) << c.Key;
    }
}

}  // namespace
