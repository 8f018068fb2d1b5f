// The floor: the least a program can do for the visible job of the indicator window, in plain
// xcb on one thread. A shaped override-redirect window over the skin's bounding box, with the
// skin as its background pixmap (the X server paints it, the program never does), hanging at
// Top -48 and moved one pixel right every 100 ms with the program's wrap, each step one one-way
// ConfigureWindow carrying x and stack mode Above; /proc/net/route read once a second, as the
// program's connection test does. No tray icon, no text. It selects no events, so nothing comes
// back from the server while it crawls.
#include <poll.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "artgen/SkinRegion.h"

extern const unsigned char lignoscope_floor_skin[];
extern const std::size_t lignoscope_floor_skin_size;

namespace {

constexpr int kPointerTop = -48;
constexpr int kWrapMargin = 235;
constexpr int kStepMs = 100;

std::uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

// The bounding box of the 24-bit bottom-up skin bitmap, as 32-bit pixels (x8r8g8b8).
std::vector<std::uint32_t> SkinBox(int boxW, int boxH) {
    const unsigned char* bmp = lignoscope_floor_skin;
    const std::uint32_t offset = Le32(bmp + 10);
    const int width = static_cast<int>(Le32(bmp + 18));
    const int height = static_cast<int>(Le32(bmp + 22));
    const int stride = (width * 3 + 3) & ~3;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(boxW) * boxH);
    for (int y = 0; y < boxH; ++y)
        for (int x = 0; x < boxW; ++x) {
            const int sx = x + skin::kRegionBounds.left, sy = y + skin::kRegionBounds.top;
            const unsigned char* p = bmp + offset + static_cast<std::size_t>(height - 1 - sy) * stride + sx * 3;
            pixels[static_cast<std::size_t>(y) * boxW + x] = p[0] | (p[1] << 8) | (p[2] << 16);
        }
    return pixels;
}

long long NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// What the program's connection test reads once a second.
void ReadRoutes() {
    static char buffer[16384];
    if (FILE* f = std::fopen("/proc/net/route", "r")) {
        while (std::fread(buffer, 1, sizeof buffer, f) == sizeof buffer) {
        }
        std::fclose(f);
    }
}

}  // namespace

int main() {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "lignoscope_floor: no X server\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;

    const int boxL = skin::kRegionBounds.left, boxT = skin::kRegionBounds.top;
    const int boxW = skin::kRegionBounds.right - boxL, boxH = skin::kRegionBounds.bottom - boxT;

    // The skin into a pixmap of the root's depth (24 on the displays measured: 32 bits a pixel).
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, boxW, boxH);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    const std::vector<std::uint32_t> pixels = SkinBox(boxW, boxH);
    for (int y = 0; y < boxH; y += 16) {  // in bands, under the request size limit
        const int rows = y + 16 <= boxH ? 16 : boxH - y;
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, boxW, rows, 0, y, 0, screen->root_depth,
                      static_cast<std::uint32_t>(boxW * rows * 4),
                      reinterpret_cast<const std::uint8_t*>(pixels.data() + static_cast<std::size_t>(y) * boxW));
    }

    int left = 0;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {pixmap, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(left + boxL),
                      static_cast<std::int16_t>(kPointerTop + boxT), boxW, boxH, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    std::vector<xcb_rectangle_t> rects;
    for (const skin::Rect& r : skin::kRegionRects)
        rects.push_back(xcb_rectangle_t{static_cast<std::int16_t>(r.left - boxL), static_cast<std::int16_t>(r.top - boxT),
                                        static_cast<std::uint16_t>(r.right - r.left),
                                        static_cast<std::uint16_t>(r.bottom - r.top)});
    for (xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT})
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_YX_BANDED, window, 0, 0,
                             static_cast<std::uint32_t>(rects.size()), rects.data());
    const char name[] = "lignoscope_floor";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof name * 2,
                        "lignoscope_floor\0lignoscope_floor");
    xcb_map_window(c, window);
    xcb_flush(c);

    long long nextStep = NowMs() + kStepMs;
    long long nextRoute = NowMs();
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        long long now = NowMs();
        if (now >= nextRoute) {
            ReadRoutes();
            nextRoute += 1000;
        }
        if (now >= nextStep) {
            ++left;
            if (screen->width_in_pixels - kWrapMargin < left) left = 0;
            const std::uint32_t move[] = {static_cast<std::uint32_t>(left + boxL), XCB_STACK_MODE_ABOVE};
            xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_STACK_MODE, move);
            xcb_flush(c);
            nextStep += kStepMs;
        }
        now = NowMs();
        const long long wait = (nextStep < nextRoute ? nextStep : nextRoute) - now;
        if (poll(&fd, 1, wait > 0 ? static_cast<int>(wait) : 0) > 0) {
            // Errors only (no events are selected); a broken connection ends the program.
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) std::free(event);
            if (xcb_connection_has_error(c)) return 1;
        }
    }
}
