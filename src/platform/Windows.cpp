#include "platform/Windows.h"

#include <map>
#include <stdexcept>

#include "platform/Services.h"

namespace platform {
namespace {
std::map<HWND, WindowProc>& procs() {
    static std::map<HWND, WindowProc> table;
    return table;
}
HWND nextChild = 0x100000;
}  // namespace

IWindowSystem& WindowSystem() {
    IWindowSystem* ws = Current().Windows;
    if (ws == nullptr) throw std::logic_error("no window system installed");
    return *ws;
}

HWND CreateChildWindowHandle(HWND) {
    HWND h = nextChild++;
    procs()[h] = nullptr;
    return h;
}

void DestroyWindowHandle(HWND window) { procs().erase(window); }

void SetWindowProc(HWND window, WindowProc proc) { procs()[window] = std::move(proc); }

std::intptr_t SendMessage(HWND window, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    auto it = procs().find(window);
    if (it == procs().end() || !it->second) return 0;
    WindowProc proc = it->second;  // the procedure may replace itself
    return proc(msg, wParam, lParam);
}

}  // namespace platform
