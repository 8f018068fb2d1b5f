// The floor: the least a program can do for the visible job of the indicator window (FloorJob.h),
// in plain xcb on one thread with its own poll loop. No tray icon, no text. It selects no events,
// so nothing comes back from the server while it crawls.
#include <poll.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "FloorJob.h"

namespace {

long long NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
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
    floorjob::SkinWindow window(c, it.data);

    long long nextStep = NowMs() + floorjob::kStepMs;
    long long nextRoute = NowMs();
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        long long now = NowMs();
        if (now >= nextRoute) {
            floorjob::ReadRoutes();
            nextRoute += 1000;
        }
        if (now >= nextStep) {
            window.Step();
            nextStep += floorjob::kStepMs;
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
