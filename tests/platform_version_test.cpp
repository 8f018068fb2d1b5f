// The version query on Linux: the NT family, numbered after the kernel release.

#include "platform/linux/NtVersionQuery.h"

#include <sys/utsname.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using platform::KernelRelease;
using platform::NtVersionQuery;
using platform::OSVERSIONINFOA;
using platform::ParseKernelRelease;

TEST(ParseKernelRelease, ReadsLeadingNumbers) {
    struct Case {
        std::string Release;
        KernelRelease Expected;
    };
    // Parsing stops at the first part that is not a number or does not fit: that part and those
    // after it are 0, the ones before it are kept. So "6.x.3" gives 6, 0, 0 and not 6, 0, 3, and
    // 4294967296, one past the 32-bit maximum, costs only the build number.
    const Case cases[] = {
        {"6.1.0-18-amd64", {6, 1, 0}},
        {"5.15.153.1-microsoft-standard-WSL2", {5, 15, 153}},
        {"6.8", {6, 8, 0}},
        {"4.19.0+", {4, 19, 0}},
        {"6.10.0-rc3", {6, 10, 0}},
        {"6.x.3", {6, 0, 0}},
        {"6..3", {6, 0, 0}},
        {"", {0, 0, 0}},
        {"linux", {0, 0, 0}},
        {"-6.1.0", {0, 0, 0}},
        {"99999999999.1.2", {0, 0, 0}},  // does not fit 32 bits
        {"6.1.4294967296", {6, 1, 0}},
    };
    for (const Case& c : cases) {
        const KernelRelease parsed = ParseKernelRelease(c.Release);
        EXPECT_EQ(parsed.Major, c.Expected.Major) << c.Release;
        EXPECT_EQ(parsed.Minor, c.Expected.Minor) << c.Release;
        EXPECT_EQ(parsed.Build, c.Expected.Build) << c.Release;
    }
}

TEST(NtVersionQuery, ReportsNtFamilyWithKernelNumbers) {
    OSVERSIONINFOA info;
    // A field the query failed to write would still read 0xABABABAB, not a plausible 0. The size
    // is set after the fill, which would overwrite it.
    std::memset(&info, 0xAB, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(NtVersionQuery().GetVersionExA(&info));
    // Five 32-bit fields and the 128 characters of szCSDVersion: 20 + 128.
    EXPECT_EQ(info.dwOSVersionInfoSize, 148u);
    EXPECT_EQ(info.dwPlatformId, platform::VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.szCSDVersion[0], '\0');

    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    // Parsed from the running kernel's own release, so the test holds on any machine; the table
    // above checks the parser itself.
    const KernelRelease expected = ParseKernelRelease(names.release);
    EXPECT_EQ(info.dwMajorVersion, expected.Major);
    EXPECT_EQ(info.dwMinorVersion, expected.Minor);
    EXPECT_EQ(info.dwBuildNumber, expected.Build);
}

TEST(NtVersionQuery, RefusesUnsizedRecordAndLeavesItUntouched) {
    NtVersionQuery query;
    EXPECT_FALSE(query.GetVersionExA(nullptr));
    // Zero, one byte short, and eight bytes too many: a larger record is refused too.
    for (const std::uint32_t size : {0u, 147u, 156u}) {
        OSVERSIONINFOA info;
        std::memset(&info, 0xAB, sizeof info);
        info.dwOSVersionInfoSize = size;
        // Copied once the size is set, so the comparison covers that field as well.
        OSVERSIONINFOA before = info;
        EXPECT_FALSE(query.GetVersionExA(&info)) << size;
        EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << size;
    }
}

}  // namespace
