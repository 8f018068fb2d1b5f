// The connected-state query on Linux against small procfs/sysfs trees written in the kernel's
// own formats.

#include "platform/linux/RouteConnectionState.h"
#include "platform_temp_tree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::INTERNET_CONNECTION_LAN;
using platform::INTERNET_CONNECTION_MODEM;
using platform::NetInterfaceTable;
using platform::RouteConnectionState;

// /proc/net/route pads every line, the header included, to 127 characters.
std::string PadRouteLine(std::string line) {
    // With the newline each line takes 128 characters. A longer line is passed on whole, not cut.
    if (line.size() < 127) line.append(127 - line.size(), ' ');
    return line + "\n";
}

// Built when the program starts. Objects like this one are initialised in the order they are
// defined in the file, so a string that needs another must stand below it.
const std::string kIpv4Header =
    PadRouteLine("Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT");

// Addresses as the kernel prints them: the network-order word read on a little-endian host,
// so 192.0.2.1 is 010200C0.
std::string Ipv4Route(const std::string& device, std::uint32_t destination, std::uint32_t gateway,
                      std::uint32_t flags, std::uint32_t mask) {
    char line[256];
    // The columns follow kIpv4Header: after the flags come the reference count, use and metric,
    // then the mask, then MTU, window and IRTT. Only the columns given as parameters vary between
    // the tests; the rest stay zero.
    std::snprintf(line, sizeof line, "%s\t%08X\t%08X\t%04X\t%d\t%u\t%d\t%08X\t%d\t%u\t%u", device.c_str(),
                  destination, gateway, flags, 0, 0u, 0, mask, 0, 0u, 0u);
    return PadRouteLine(line);
}

// Used for an any-address destination, for the source column and for a missing next hop. It must
// stay above kIpv6UnreachableOnLo, whose initialiser reads it through Ipv6Route.
const std::string kIpv6Any = "00000000000000000000000000000000";

// The columns are destination and prefix length, source and prefix length, next hop, metric,
// reference count, use, flags and device. Numbers are hexadecimal, so a prefix of 64 is printed as
// 40. The device is right-aligned to eight characters, which puts several blanks before a name
// such as eth0; a reader has to skip runs of blanks.
std::string Ipv6Route(const std::string& destination, unsigned prefixLength, const std::string& nextHop,
                      std::uint32_t metric, std::uint32_t flags, const std::string& device) {
    char line[256];
    std::snprintf(line, sizeof line, "%s %02x %s %02x %s %08x %08x %08x %08x %8s\n", destination.c_str(),
                  prefixLength, kIpv6Any.c_str(), 0u, nextHop.c_str(), metric, 1u, 0u, flags, device.c_str());
    return line;
}

// Route flags: U, UG, and the reject bit.
constexpr std::uint32_t kUp = 0x0001;
// The up bit 1 together with the gateway bit 2.
constexpr std::uint32_t kUpGateway = 0x0003;
constexpr std::uint32_t kReject = 0x0200;

// The kernel lists its "unreachable" IPv6 default on lo, with RTF_REJECT | RTF_NONEXTHOP.
const std::string kIpv6UnreachableOnLo = Ipv6Route(kIpv6Any, 0, kIpv6Any, 0xffffffff, 0x00200200, "lo");

// What AddInterface needs to make one interface. Flags is text, as sysfs shows it; Type is the
// kernel's hardware type: 1 for Ethernet, 512 for PPP, 772 for loopback.
struct Interface {
    std::string Name;
    std::string Flags;
    std::uint32_t Type;
};

// Common sysfs entries: flags as a live interface shows them.
const Interface kEth0Up{"eth0", "0x1003", 1};
// Differs from kEth0Up only in the lowest bit, the one that says the interface is up.
const Interface kEth0Down{"eth0", "0x1002", 1};
// The lowest bit of 0x10d1 is set, so it is up; type 512 is what makes the expected answer a
// modem.
const Interface kPpp0Up{"ppp0", "0x10d1", 512};
// 0x9 is up (1) plus loopback (8). Name, flag and type all mark it as loopback here; three of the
// cases below leave only one of these signs.
const Interface kLo{"lo", "0x9", 772};

// The cases fill this by position, so the order of the fields matters.
struct RouteCase {
    const char* Name;
    std::vector<std::string> Ipv4Routes;
    // When false the routes before it are not written. True with no routes gives a file holding
    // just the header, which is a different case from no file.
    bool HasIpv4Table;  // false: no file at all
    std::vector<std::string> Ipv6Routes;
    bool HasIpv6Table;
    std::vector<Interface> Interfaces;
    // 1 for connected, 0 for not. In the cases with 0 the expected flags are 0 as well.
    int ExpectedResult;
    std::uint32_t ExpectedFlags;
};

// GoogleTest finds this through the parameter's type and prints the case's name in its messages in
// place of the raw bytes of the struct.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.Name; }

// Holds no state: each case builds its own tree in the test body, so no files carry over from one
// case to the next.
class RouteConnectionStateTest : public testing::TestWithParam<RouteCase> {};

TEST_P(RouteConnectionStateTest, ReportsConnectionFromDefaultRoute) {
    const RouteCase& c = GetParam();
    TempTree tree;
    if (c.HasIpv4Table) {
        // The IPv4 table starts with a header line even when it has no routes; the IPv6 table
        // below has none, so its first line is already a route.
        std::string table = kIpv4Header;
        for (const auto& row : c.Ipv4Routes) table += row;
        tree.Write("proc/net/route", table);
    }
    if (c.HasIpv6Table) {
        std::string table;
        for (const auto& row : c.Ipv6Routes) table += row;
        tree.Write("proc/net/ipv6_route", table);
    }
    for (const auto& i : c.Interfaces) AddInterface(tree, i.Name, i.Flags, i.Type);

    RouteConnectionState state(tree.Root() + "/proc", tree.Root() + "/sys");
    std::uint32_t flags = 0xDEADBEEF;  // must be overwritten either way
    EXPECT_EQ(state.InternetGetConnectedState(&flags, 0), c.ExpectedResult);
    EXPECT_EQ(flags, c.ExpectedFlags);
}

// 192.0.2.1 and 192.0.2.0/24 as the kernel prints them.
constexpr std::uint32_t kGateway = 0x010200C0;
constexpr std::uint32_t kSubnet = 0x000200C0;
constexpr std::uint32_t kSubnetMask = 0x00FFFFFF;
// fd00::1 written out as 32 digits in network order. Unlike the IPv4 addresses it is not
// byte-swapped.
const std::string kIpv6Gateway = "fd000000000000000000000000000001";

INSTANTIATE_TEST_SUITE_P(
    Tables, RouteConnectionStateTest,
    testing::Values(
        RouteCase{"Ipv4DefaultThroughGatewayIsLan",
                  {Ipv4Route("eth0", 0, kGateway, kUpGateway, 0), Ipv4Route("eth0", kSubnet, 0, kUp, kSubnetMask)},
                  true, {kIpv6UnreachableOnLo}, true, {kEth0Up, kLo}, 1, INTERNET_CONNECTION_LAN},
        RouteCase{"PppDefaultWithoutGatewayIsModem",
                  {Ipv4Route("ppp0", 0, 0, kUp, 0)}, true, {}, false, {kPpp0Up, kLo},
                  1, INTERNET_CONNECTION_MODEM},
        RouteCase{"Ipv6DefaultAloneIsEnough",
                  {Ipv4Route("eth0", kSubnet, 0, kUp, kSubnetMask)}, true,
                  {Ipv6Route("fd000000000000000000000000000000", 0x40, kIpv6Any, 0x100, kUp, "eth0"),
                   Ipv6Route(kIpv6Any, 0, kIpv6Gateway, 0x400, kUpGateway, "eth0"), kIpv6UnreachableOnLo},
                  true, {kEth0Up, kLo}, 1, INTERNET_CONNECTION_LAN},
        RouteCase{"Ipv6PppDefaultIsModem", {}, false,
                  {Ipv6Route(kIpv6Any, 0, kIpv6Any, 0x400, kUp, "ppp0")}, true, {kPpp0Up},
                  1, INTERNET_CONNECTION_MODEM},
        RouteCase{"LaterUsableDefaultCountsAfterUnusableOne",
                  {Ipv4Route("eth0", 0, kGateway, kUpGateway, 0), Ipv4Route("ppp0", 0, 0, kUp, 0)}, true, {},
                  false, {kEth0Down, kPpp0Up}, 1, INTERNET_CONNECTION_MODEM},
        RouteCase{"Ipv6UsedWhenIpv4DefaultUnusable",
                  {Ipv4Route("eth0", 0, kGateway, kUpGateway, 0)}, true,
                  {Ipv6Route(kIpv6Any, 0, kIpv6Any, 0x400, kUp, "ppp0")}, true, {kEth0Down, kPpp0Up},
                  1, INTERNET_CONNECTION_MODEM},
        // Tunnels such as WireGuard have no hardware type (ARPHRD_NONE) and no gateway.
        RouteCase{"TunnelIsLan", {Ipv4Route("wg0", 0, 0, kUp, 0)}, true, {}, false, {{"wg0", "0x91", 65534}},
                  1, INTERNET_CONNECTION_LAN},

        RouteCase{"DefaultOnDownInterface",
                  {Ipv4Route("eth0", 0, kGateway, kUpGateway, 0)}, true,
                  {Ipv6Route(kIpv6Any, 0, kIpv6Gateway, 0x400, kUpGateway, "eth0")}, true, {kEth0Down}, 0, 0},
        RouteCase{"DefaultOnLo", {Ipv4Route("lo", 0, 0, kUp, 0)}, true, {}, false, {kLo}, 0, 0},
        RouteCase{"DefaultOnInterfaceFlaggedLoopback",
                  {Ipv4Route("lback", 0, 0, kUp, 0)}, true, {}, false, {{"lback", "0x9", 1}}, 0, 0},
        RouteCase{"DefaultOnInterfaceOfLoopbackType",
                  {Ipv4Route("lback", 0, 0, kUp, 0)}, true, {}, false, {{"lback", "0x1", 772}}, 0, 0},
        RouteCase{"NamedLoEvenWithoutLoopbackFlags",
                  {Ipv4Route("lo", 0, 0, kUp, 0)}, true, {}, false, {{"lo", "0x1", 1}}, 0, 0},
        RouteCase{"NoTables", {}, false, {}, false, {kEth0Up}, 0, 0},
        RouteCase{"DefaultOnInterfaceMissingFromSysfs",
                  {Ipv4Route("eth0", 0, kGateway, kUpGateway, 0)}, true, {}, false, {}, 0, 0},
        RouteCase{"HeaderOnly", {}, true, {}, true, {kEth0Up}, 0, 0},
        RouteCase{"SubnetRouteOnly", {Ipv4Route("eth0", kSubnet, 0, kUp, kSubnetMask)}, true, {}, false,
                  {kEth0Up}, 0, 0},
        // A VPN's 0.0.0.0/1 has a zero destination but is not a default route.
        RouteCase{"ZeroDestinationWithMask", {Ipv4Route("eth0", 0, kGateway, kUpGateway, 0x00000080)}, true,
                  {}, false, {kEth0Up}, 0, 0},
        RouteCase{"Ipv6ZeroDestinationWithPrefix", {}, false,
                  {Ipv6Route(kIpv6Any, 1, kIpv6Gateway, 0x400, kUpGateway, "eth0")}, true, {kEth0Up}, 0, 0},
        RouteCase{"DefaultWithoutUpFlag", {Ipv4Route("eth0", 0, kGateway, 0x0002, 0)}, true,
                  {Ipv6Route(kIpv6Any, 0, kIpv6Gateway, 0x400, 0x0002, "eth0")}, true, {kEth0Up}, 0, 0},
        RouteCase{"Ipv6UnreachableDefaultOnLo", {}, true, {kIpv6UnreachableOnLo}, true, {kLo, kEth0Up}, 0, 0},
        // "ip route add unreachable default" shows a device-less route with RTF_REJECT.
        RouteCase{"Ipv4UnreachableDefault", {Ipv4Route("*", 0, 0, kUp | kReject, 0)}, true, {}, false,
                  {kEth0Up}, 0, 0},
        RouteCase{"RejectFlagOnUsableInterface", {Ipv4Route("eth0", 0, 0, kUp | kReject, 0)}, true,
                  {Ipv6Route(kIpv6Any, 0, kIpv6Any, 0x400, kUp | kReject, "eth0")}, true, {kEth0Up}, 0, 0},
        RouteCase{"MalformedRows",
                  {"eth0\t00000000\n", PadRouteLine("eth0\tzzzzzzzz\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0")},
                  true, {kIpv6Any + " 00 " + kIpv6Any + "\n"}, true, {kEth0Up}, 0, 0}),
    [](const testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.Name); });

TEST(RouteConnectionState, RowsAfterMalformedOrOverlongLinesStillCount) {
    TempTree tree;
    // A row with too few columns, then a line of 2000 characters, then a good default route. The
    // reader must give up only the bad lines and pick up again after each newline.
    tree.Write("proc/net/route", kIpv4Header + "eth0\t00000000\n" + std::string(2000, 'x') + "\n" +
                                     Ipv4Route("eth0", 0, kGateway, kUpGateway, 0));
    AddInterface(tree, "eth0", "0x1003", 1);
    RouteConnectionState state(tree.Root() + "/proc", tree.Root() + "/sys");
    std::uint32_t flags = 0;
    EXPECT_EQ(state.InternetGetConnectedState(&flags, 0), 1);
    EXPECT_EQ(flags, INTERNET_CONNECTION_LAN);
}

// The tail of a line too long to read must not be taken for a row of its own: here a run of
// blanks longer than any line the kernel writes, ending in what looks like a default route.
TEST(RouteConnectionState, TailOfOverlongLineIsNotARow) {
    TempTree tree;
    // Read on its own, the tail is a complete default route: destination 0, up flag, mask 0, on an
    // interface that is up. An answer of 1 would therefore mean that the rest of the long line was
    // taken as a new one.
    tree.Write("proc/net/route", kIpv4Header + "junk" + std::string(4000, ' ') +
                                     "eth0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n");
    AddInterface(tree, "eth0", "0x1003", 1);
    RouteConnectionState state(tree.Root() + "/proc", tree.Root() + "/sys");
    std::uint32_t flags = 0;
    EXPECT_EQ(state.InternetGetConnectedState(&flags, 0), 0);
}

TEST(RouteConnectionState, AcceptsNullFlags) {
    TempTree tree;
    tree.Write("proc/net/route", kIpv4Header + Ipv4Route("ppp0", 0, 0, kUp, 0));
    AddInterface(tree, "ppp0", "0x10d1", 512);
    RouteConnectionState state(tree.Root() + "/proc", tree.Root() + "/sys");
    // Leaving the flags out must not change the result. Both outcomes are tried, since each stores
    // flags when it is given somewhere to put them.
    EXPECT_EQ(state.InternetGetConnectedState(nullptr, 0), 1);
    // Neither directory exists. That counts as not connected, not as an error.
    RouteConnectionState missing(tree.Root() + "/none", tree.Root() + "/none");
    EXPECT_EQ(missing.InternetGetConnectedState(nullptr, 0), 0);
}

// The answer follows the tables at each call: nothing is cached between ticks.
TEST(RouteConnectionState, FollowsTableChangesBetweenCalls) {
    TempTree tree;
    AddInterface(tree, "ppp0", "0x10d1", 512);
    // One object answers all the calls below, and it is made before the route table exists, so
    // anything it kept from an earlier call would show.
    RouteConnectionState state(tree.Root() + "/proc", tree.Root() + "/sys");
    std::uint32_t flags = 0;
    tree.Write("proc/net/route", kIpv4Header);
    EXPECT_EQ(state.InternetGetConnectedState(&flags, 0), 0);
    tree.Write("proc/net/route", kIpv4Header + Ipv4Route("ppp0", 0, 0, kUp, 0));
    EXPECT_EQ(state.InternetGetConnectedState(&flags, 0), 1);
    // 0x1090 is 0x10d1 without the up bit and the running bit (0x41). The route row is still in
    // the table, so the change in the answer comes from the interface alone.
    AddInterface(tree, "ppp0", "0x1090", 512);
    EXPECT_EQ(state.InternetGetConnectedState(&flags, 0), 0);
}

// With the statistics' listing shared, the type of the route's interface comes from the tick's
// listing, and an interface replaced under the same name is seen as it is at the next tick.
TEST(RouteConnectionState, TypeFromTheTicksSharedListing) {
    TempTree tree;
    tree.Write("proc/net/route", kIpv4Header + Ipv4Route("ppp0", 0, 0, kUp, 0));
    AddInterface(tree, "ppp0", "0x10d1", 512);
    std::chrono::steady_clock::time_point now{};
    // The clock reads the local variable by reference: time stands still until the test moves it,
    // and the variable must outlive the table.
    const auto interfaces = std::make_shared<NetInterfaceTable>(tree.Root() + "/sys", [&] { return now; });
    // This constructor takes the table itself rather than a sysfs path, so the route query and the
    // test look at the same listing.
    RouteConnectionState state(tree.Root() + "/proc", interfaces);
    std::uint32_t flags = 0;
    EXPECT_EQ(state.InternetGetConnectedState(&flags, 0), 1);
    EXPECT_EQ(flags, INTERNET_CONNECTION_MODEM);
    ASSERT_EQ(interfaces->Present().size(), 1u) << "the statistics read this tick's listing";

    const auto net = std::filesystem::path(tree.Root()) / "sys/class/net";
    // The replacement is made beside the old directory and renamed only after that is gone. Both
    // exist at once, so the new one cannot get the old one's inode and pass for the same
    // interface.
    AddInterface(tree, "ppp0.new", "0x1003", 1);
    std::filesystem::remove_all(net / "ppp0");
    std::filesystem::rename(net / "ppp0.new", net / "ppp0");
    // The directory now says type 1, but the clock has not moved, so the type still comes from the
    // listing made while ppp0 was PPP.
    EXPECT_EQ(state.InternetGetConnectedState(&flags, 0), 1);
    EXPECT_EQ(flags, INTERNET_CONNECTION_MODEM) << "same tick, same listing";
    // An age of exactly the lifetime is enough for the next call to list again, and then type 1
    // gives LAN.
    now += NetInterfaceTable::kListingLifetime;
    EXPECT_EQ(state.InternetGetConnectedState(&flags, 0), 1);
    EXPECT_EQ(flags, INTERNET_CONNECTION_LAN);

    // An interface the listing does not hold yet is read from sysfs.
    tree.Write("proc/net/route", kIpv4Header + Ipv4Route("ppp1", 0, 0, kUp, 0));
    // The clock is not moved again, so the listing in use was made before ppp1 existed and cannot
    // supply its type. The modem flag below shows that 512 was found all the same.
    AddInterface(tree, "ppp1", "0x10d1", 512);
    EXPECT_EQ(state.InternetGetConnectedState(&flags, 0), 1);
    EXPECT_EQ(flags, INTERNET_CONNECTION_MODEM);
}

// This machine's own tables: whatever they hold, the answer and the flags agree.
TEST(RouteConnectionState, ReadsThisMachinesTables) {
    // With no arguments it reads the running system, where the result depends on the machine. The
    // test can only check that the two outputs fit together.
    RouteConnectionState state;
    // A start value that is no valid answer, so flags left unwritten would fail in either branch.
    std::uint32_t flags = 0xDEADBEEF;
    const int result = state.InternetGetConnectedState(&flags, 0);
    if (result == 0) {
        EXPECT_EQ(flags, 0u);
    } else {
        EXPECT_EQ(result, 1);
        // Exactly one of the two kinds, not both at once.
        EXPECT_TRUE(flags == INTERNET_CONNECTION_LAN || flags == INTERNET_CONNECTION_MODEM) << flags;
    }
}

}  // namespace
