// Region handles: what the window system's region data becomes, and back.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/Regions.h"

namespace {

// Lays out a header of eight 32-bit words (header size, type, number of rectangles, their size in
// bytes, and a bounding box left at zero), then 16 bytes for each rectangle as left, top, right,
// bottom. One rectangle makes 32 + 16 = 48 bytes. Right and bottom are exclusive: {0, 0, 1, 1} is
// a single pixel.
std::vector<std::uint8_t> RegionData(const std::vector<std::array<std::int32_t, 4>>& rects) {
    std::vector<std::int32_t> words = {32, 1, static_cast<std::int32_t>(rects.size()),
                                       16 * static_cast<std::int32_t>(rects.size()), 0, 0, 0, 0};
    for (const auto& r : rects) words.insert(words.end(), r.begin(), r.end());
    std::vector<std::uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());  // little-endian machine
    return bytes;
}

QRegion RoundTrip(platform::HRGN h) {
    // With no buffer the call only tells the size needed; the second call fills the buffer and
    // must report the same size.
    const std::uint32_t size = platform::GetRegionData(h, 0, nullptr);
    std::vector<std::uint8_t> out(size);
    EXPECT_EQ(platform::GetRegionData(h, size, out.data()), size);
    const platform::HRGN again = platform::ExtCreateRegion(nullptr, size, out.data());
    // The region is copied out before its handle is deleted. The handle passed in stays the
    // caller's to delete.
    QRegion r = platform::RegionOf(again);
    platform::DeleteObject(again);
    return r;
}

TEST(Regions, WhatIsWrittenReadsBackTheSame) {
    const std::vector<std::vector<std::array<std::int32_t, 4>>> cases = {
        {{176, 0, 245, 7}, {30, 7, 246, 8}},
        // Side by side, each within the limit, together wider than one rectangle may be.
        {{0, 0, 600000, 1}, {600000, 0, 1048576, 1}},
        {{-1048576, -1048576, -1048575, -1048575}, {1048575, 1048575, 1048576, 1048576}},
    };
    for (const auto& rects : cases) {
        const auto data = RegionData(rects);
        const platform::HRGN h = platform::ExtCreateRegion(nullptr, static_cast<std::uint32_t>(data.size()), data.data());
        ASSERT_NE(h, 0u);
        // Two empty regions would compare equal, so without this check the round trip could pass
        // with every rectangle lost.
        EXPECT_FALSE(platform::RegionOf(h).isEmpty());
        EXPECT_EQ(RoundTrip(h), platform::RegionOf(h));
        platform::DeleteObject(h);
    }
}

TEST(Regions, RectanglesFarOutsideAnyScreenAreLeftOutWithoutOverflow) {
    // The outer two are one pixel in size but sit at the ends of the int range; only the middle
    // one may remain.
    const auto data = RegionData({{0, INT_MIN, 1, INT_MIN + 1}, {0, 0, 1, 1}, {INT_MAX - 1, 0, INT_MAX, 1}});
    const platform::HRGN h = platform::ExtCreateRegion(nullptr, static_cast<std::uint32_t>(data.size()), data.data());
    ASSERT_NE(h, 0u);
    EXPECT_EQ(platform::RegionOf(h), QRegion(0, 0, 1, 1));
    EXPECT_EQ(RoundTrip(h), QRegion(0, 0, 1, 1));
    platform::DeleteObject(h);
}

TEST(Regions, MalformedHeadersMakeNoRegion) {
    auto data = RegionData({{0, 0, 1, 1}});
    // These words are the header size, the type and the count. Writing 99 to the lowest byte turns
    // 32, 1 or 1 into 99; as a count it claims 99 * 16 = 1584 bytes of rectangles where 16 follow.
    for (std::size_t field : {0u, 1u, 2u}) {
        auto bad = data;
        bad[field * 4] = 99;
        EXPECT_EQ(platform::ExtCreateRegion(nullptr, static_cast<std::uint32_t>(bad.size()), bad.data()), 0u) << field;
    }
    EXPECT_EQ(platform::ExtCreateRegion(nullptr, 40, data.data()), 0u);  // shorter than its rectangles
    // Eight bytes end inside the header, before the count.
    EXPECT_EQ(platform::ExtCreateRegion(nullptr, 8, data.data()), 0u);
}

}  // namespace
