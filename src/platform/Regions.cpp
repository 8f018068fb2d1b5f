/*
 * Turns rectangle lists in bytes into QRegion values kept in one process-wide handle table, and
 * writes them back as bytes on request. A caller owns the handle it gets from ExtCreateRegion
 * until SetWindowRgn marks the entry as window-owned; after that DeleteObject refuses it. Queries
 * on a handle that is not in the table give an empty result, 0 or false instead of an error.
 */
#include "platform/Regions.h"

#include "platform/HandleTable.h"
#include "rtl/LittleEndian.h"

namespace platform {
namespace {

struct RegionEntry {
    QRegion Region;
    bool OwnedByWindow = false;
};

HandleTable<RegionEntry>& table() {
    static HandleTable<RegionEntry> regions(0x3000);
    return regions;
}

std::int32_t readI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(LoadLittleEndian32(p));
}

void writeI32(std::uint8_t* p, std::int32_t value) {
    StoreLittleEndian32(p, static_cast<std::uint32_t>(value));
}

}  // namespace

HRGN ExtCreateRegion(const void*, std::uint32_t count, const std::uint8_t* data) {
    if (data == nullptr || count < kRegionHeaderSize) return 0;
    const std::int32_t headerSize = readI32(data);
    const std::int32_t type = readI32(data + 4);
    const std::int32_t rects = readI32(data + 8);
    // The size check above keeps the subtraction from wrapping, and the 64-bit product cannot
    // overflow for a huge rectangle count. With count 64, 32 bytes follow the header, so 2
    // rectangles (32 bytes) pass and 3 (48 bytes) are refused.
    if (headerSize != static_cast<std::int32_t>(kRegionHeaderSize) || type != static_cast<std::int32_t>(RDH_RECTANGLES) ||
        rects < 0 || static_cast<std::uint64_t>(rects) * 16 > count - kRegionHeaderSize)
        return 0;
    QRegion region;
    for (std::int32_t i = 0; i < rects; ++i) {
        const std::uint8_t* r = data + kRegionHeaderSize + 16 * static_cast<std::size_t>(i);
        const std::int32_t left = readI32(r), top = readI32(r + 4), right = readI32(r + 8), bottom = readI32(r + 12);
        // Coordinates are kept within +-2^20 pixels: far beyond any screen, and small enough that
        // every rectangle, the union of them all and its bounds stay well inside int.
        constexpr std::int32_t kLimit = 1 << 20;
        const auto inside = [](std::int32_t v) { return v >= -kLimit && v <= kLimit; };
        // Empty, inverted or out-of-range rectangles are skipped without failing the call, so a
        // list with none left still yields an empty region. The union merges overlaps, so the
        // stored rectangles may differ in number from those given.
        if (right > left && bottom > top && inside(left) && inside(top) && inside(right) && inside(bottom))
            region += QRect(left, top, right - left, bottom - top);
    }
    return table().Add(RegionEntry{region, false});
}

std::uint32_t GetRegionData(HRGN region, std::uint32_t size, std::uint8_t* buffer) {
    const RegionEntry* entry = table().Find(region);
    if (entry == nullptr) return 0;
    const QRegion& r = entry->Region;
    const std::uint32_t count = static_cast<std::uint32_t>(r.rectCount());
    const std::uint32_t needed = kRegionHeaderSize + 16 * count;
    // One rectangle needs 48 bytes: a size of 0 asks for that number, while 47 returns 0 and
    // writes nothing.
    if (size == 0 || buffer == nullptr) return needed;
    if (size < needed) return 0;
    const QRect bound = r.boundingRect();
    writeI32(buffer, static_cast<std::int32_t>(kRegionHeaderSize));
    writeI32(buffer + 4, static_cast<std::int32_t>(RDH_RECTANGLES));
    writeI32(buffer + 8, static_cast<std::int32_t>(count));
    writeI32(buffer + 12, static_cast<std::int32_t>(16 * count));
    writeI32(buffer + 16, bound.left());
    writeI32(buffer + 20, bound.top());
    // QRect::right() is left + width - 1, but this layout stores the edge just past the last
    // pixel, so the width is added back as ExtCreateRegion subtracted it.
    writeI32(buffer + 24, bound.left() + bound.width());
    writeI32(buffer + 28, bound.top() + bound.height());
    std::uint8_t* p = buffer + kRegionHeaderSize;
    for (const QRect& rect : r) {
        writeI32(p, rect.left());
        writeI32(p + 4, rect.top());
        writeI32(p + 8, rect.left() + rect.width());
        writeI32(p + 12, rect.top() + rect.height());
        p += 16;
    }
    return needed;
}

int SetWindowRgn(HWND window, HRGN region, bool) {
    RegionEntry* entry = table().Find(region);
    // A handle that is not in the table gives an empty mask, which the window system takes as no
    // mask: the window becomes a plain rectangle.
    QRegion mask = entry != nullptr ? entry->Region : QRegion();
    if (entry != nullptr) entry->OwnedByWindow = true;
    WindowSystem().SetWindowMask(window, mask);
    return 1;
}

bool DeleteObject(HRGN region) {
    const RegionEntry* entry = table().Find(region);
    if (entry == nullptr || entry->OwnedByWindow) return false;
    table().Remove(region);
    return true;
}

QRegion RegionOf(HRGN region) {
    const RegionEntry* entry = table().Find(region);
    return entry == nullptr ? QRegion() : entry->Region;
}

bool RegionOwnedByWindow(HRGN region) {
    const RegionEntry* entry = table().Find(region);
    return entry != nullptr && entry->OwnedByWindow;
}

std::size_t LiveRegionCount() { return table().Size(); }

}  // namespace platform
