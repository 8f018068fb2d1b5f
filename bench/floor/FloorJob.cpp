/*
 * Draws the skin with the X server doing the painting. The constructor decodes the embedded
 * bitmap, uploads it to a pixmap, makes that the background of a shaped window and maps it. From
 * then on Step only sends a new position, built from the shared left_ counter, and no pixels are
 * sent again. ReadRoutes is independent of the window and keeps nothing it reads.
 */
#include "FloorJob.h"

#include <xcb/shape.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "artgen/SkinRegion.h"

extern const unsigned char lignoscope_floor_skin[];
extern const std::size_t lignoscope_floor_skin_size;

namespace floorjob {
namespace {

constexpr int kPointerTop = -48;
constexpr int kWrapMargin = 235;

// The top byte is widened first, because shifting it by 24 as an int could reach the sign bit.
std::uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

// The bounding box of the 24-bit bottom-up skin bitmap, as 32-bit pixels (x8r8g8b8).
std::vector<std::uint32_t> SkinBox(int boxW, int boxH) {
    const unsigned char* bmp = lignoscope_floor_skin;
    const std::uint32_t offset = Le32(bmp + 10);
    const int width = static_cast<int>(Le32(bmp + 18));
    const int height = static_cast<int>(Le32(bmp + 22));
    // Bitmap rows are padded to a multiple of 4 bytes: 58 pixels take 174 bytes, and (174 + 3) &
    // ~3 gives 176.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(boxW) * boxH);
    for (int y = 0; y < boxH; ++y)
        for (int x = 0; x < boxW; ++x) {
            const int sx = x + skin::kRegionBounds.left, sy = y + skin::kRegionBounds.top;
            // Rows are stored last first, so picture row sy lies height - 1 - sy strides into the
            // data; row 0 is the final one.
            const unsigned char* p = bmp + offset + static_cast<std::size_t>(height - 1 - sy) * stride + sx * 3;
            pixels[static_cast<std::size_t>(y) * boxW + x] = p[0] | (p[1] << 8) | (p[2] << 16);
        }
    return pixels;
}

}  // namespace

SkinWindow::SkinWindow(xcb_connection_t* connection, const xcb_screen_t* screen)
    : connection_(connection), screenWidth_(screen->width_in_pixels), boxLeft_(skin::kRegionBounds.left) {
    xcb_connection_t* c = connection_;
    const int boxT = skin::kRegionBounds.top;
    const int boxW = skin::kRegionBounds.right - boxLeft_, boxH = skin::kRegionBounds.bottom - boxT;

    // The skin into a pixmap of the root's depth (24 on the displays measured: 32 bits a pixel).
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, boxW, boxH);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    const std::vector<std::uint32_t> pixels = SkinBox(boxW, boxH);
    for (int y = 0; y < boxH; y += 16) {  // in bands, under the request size limit
        // The last band takes what is left: a height of 40 goes out as 16, 16 and 8 rows.
        const int rows = y + 16 <= boxH ? 16 : boxH - y;
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, boxW, rows, 0, y, 0, screen->root_depth,
                      static_cast<std::uint32_t>(boxW * rows * 4),
                      reinterpret_cast<const std::uint8_t*>(pixels.data() + static_cast<std::size_t>(y) * boxW));
    }

    window_ = xcb_generate_id(c);
    // The values must follow the order of the mask bits, lowest first: background pixmap, then
    // override-redirect.
    const std::uint32_t values[] = {pixmap, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, static_cast<std::int16_t>(left_ + boxLeft_),
                      static_cast<std::int16_t>(kPointerTop + boxT), boxW, boxH, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    // Window and pixmap both start at the box's corner, so the outline is shifted by the same
    // amount.
    std::vector<xcb_rectangle_t> rects;
    for (const skin::Rect& r : skin::kRegionRects)
        rects.push_back(xcb_rectangle_t{static_cast<std::int16_t>(r.left - boxLeft_), static_cast<std::int16_t>(r.top - boxT),
                                        static_cast<std::uint16_t>(r.right - r.left),
                                        static_cast<std::uint16_t>(r.bottom - r.top)});
    // The bounding shape limits what is seen, the input shape where the pointer hits. YX_BANDED
    // promises the server that the rectangles are already sorted in bands, so kRegionRects must
    // keep that order.
    for (xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT})
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_YX_BANDED, window_, 0, 0,
                             static_cast<std::uint32_t>(rects.size()), rects.data());
    // The property holds two strings, each with its NUL: 17 * 2 = 34 bytes, the last being the
    // literal's own terminator.
    const char name[] = "lignoscope_floor";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof name * 2,
                        "lignoscope_floor\0lignoscope_floor");
    xcb_map_window(c, window_);
    xcb_flush(c);
}

void SkinWindow::Step() {
    ++left_;
    // On a screen 1920 wide the limit is 1685: left_ may equal it, and 1686 becomes 0.
    if (screenWidth_ - kWrapMargin < left_) left_ = 0;
    const std::uint32_t move[] = {static_cast<std::uint32_t>(left_ + boxLeft_), XCB_STACK_MODE_ABOVE};
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_STACK_MODE, move);
    xcb_flush(connection_);
}

void ReadRoutes() {
    static char buffer[16384];
    if (FILE* f = std::fopen("/proc/net/route", "r")) {
        // A short read marks the end of the file; a full buffer means there may be more.
        while (std::fread(buffer, 1, sizeof buffer, f) == sizeof buffer) {
        }
        std::fclose(f);
    }
}

}  // namespace floorjob
