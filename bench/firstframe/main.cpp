// Launch to first frame: starts a command and reports, in milliseconds from the exec, when its
// first override-redirect window is mapped and when the skin is on screen in it (a row of the
// pointer, window row 53, columns 33 to 57, shows the skin picture's own pixels there).
//
//   lignoscope_firstframe SKIN.bmp [--keep] -- COMMAND [ARGS...]
//
// Prints "map_ms=M first_frame_ms=F pid=P". Without --keep the command is then ended (SIGTERM).
// Needs DISPLAY. Waits on X events until the map, then looks at the pixels every millisecond.
// Qt before Xlib: Xlib's macros (Status, None, ...) break Qt's headers.
#include <QImage>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSampleRow = 53;
constexpr int kSampleLeft = 33;
constexpr int kSampleWidth = 25;
constexpr auto kTimeout = std::chrono::seconds(20);

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool ChildEnded(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void EndChild(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (ChildEnded(pid)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The first override-redirect window mapped on the root, or None at the time limit.
Window WaitForMap(Display* display, pid_t child, Clock::time_point start) {
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (Clock::now() - start < kTimeout) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.override_redirect) return event.xmap.window;
        }
        if (ChildEnded(child)) return None;
        poll(&fd, 1, 50);
    }
    return None;
}

// The window may start at the skin picture's left edge (the baseline) or at its region's
// bounding box (the program, the floor): the sample is looked for at every shift up to
// kSampleLeft columns.
bool ShowsSkin(Display* display, Window window, const std::vector<unsigned long>& expected) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
    const int width = std::min(attributes.width, kSampleLeft + kSampleWidth);
    if (width < kSampleWidth || attributes.height <= kSampleRow) return false;
    XImage* image = XGetImage(display, window, 0, kSampleRow, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool found = false;
    for (int shift = 0; shift <= kSampleLeft && !found; ++shift) {
        const int left = kSampleLeft - shift;
        if (left + kSampleWidth > width) continue;
        bool same = true;
        for (int x = 0; x < kSampleWidth && same; ++x) same = (XGetPixel(image, left + x, 0) & 0xFFFFFF) == expected[x];
        found = same;
    }
    XDestroyImage(image);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    int dashes = 0;
    bool keep = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0) keep = true;
        if (std::strcmp(argv[i], "--") == 0) {
            dashes = i;
            break;
        }
    }
    if (argc < 4 || dashes == 0 || dashes + 1 >= argc) {
        std::fprintf(stderr, "usage: %s SKIN.bmp [--keep] -- COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    const QImage skin(QString::fromLocal8Bit(argv[1]));
    if (skin.width() < kSampleLeft + kSampleWidth || skin.height() <= kSampleRow) {
        std::fprintf(stderr, "cannot read the skin picture %s\n", argv[1]);
        return 2;
    }
    std::vector<unsigned long> expected;
    for (int x = 0; x < kSampleWidth; ++x) expected.push_back(skin.pixel(kSampleLeft + x, kSampleRow) & 0xFFFFFF);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[dashes + 1], argv + dashes + 1);
        std::perror("exec");
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 2;
    }

    const Window window = WaitForMap(display, child, start);
    if (window == None) {
        std::fprintf(stderr, "no window was mapped\n");
        EndChild(child);
        return 1;
    }
    const double mapMs = MsSince(start);
    double frameMs = -1;
    while (Clock::now() - start < kTimeout) {
        if (ShowsSkin(display, window, expected)) {
            frameMs = MsSince(start);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("map_ms=%.1f first_frame_ms=%.1f pid=%d\n", mapMs, frameMs, static_cast<int>(child));
    std::fflush(stdout);
    if (!keep) EndChild(child);
    XCloseDisplay(display);
    return frameMs < 0 ? 1 : 0;
}
