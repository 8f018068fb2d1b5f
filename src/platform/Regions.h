// Regions: sets of rectangles behind handles, in the layout the window system exchanges
// (a 32-byte header and the rectangles, little-endian), and their hand-over to a window.
#pragma once

#include <QRegion>
#include <cstdint>

#include "platform/Services.h"
#include "platform/Windows.h"

namespace platform {

using HRGN = std::uintptr_t;

constexpr std::uint32_t RDH_RECTANGLES = 1;
constexpr std::uint32_t kRegionHeaderSize = 32;

// A region from region data of `count` bytes; 0 when the data is not a valid rectangle list.
HRGN ExtCreateRegion(const void* transform, std::uint32_t count, const std::uint8_t* data);
// With size 0 (or no buffer): the bytes needed. Otherwise fills the buffer and returns the
// bytes written, or 0 when the buffer is too small or the handle unknown.
std::uint32_t GetRegionData(HRGN region, std::uint32_t size, std::uint8_t* buffer);
// Gives the window its outline; from then on the window system owns the region.
int SetWindowRgn(HWND window, HRGN region, bool redraw);
// Deletes a region the caller owns; false for an unknown handle or one a window owns.
bool DeleteObject(HRGN region);

// For inspection: the rectangles of a live region, whether a window owns it, how many regions
// the program holds (window-owned ones included).
QRegion RegionOf(HRGN region);
bool RegionOwnedByWindow(HRGN region);
std::size_t LiveRegionCount();

}  // namespace platform
