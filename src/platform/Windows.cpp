/*
 * Routes messages by handle: a child window is just a table entry, created with an empty
 * procedure, given a real one by SetWindowProc and called synchronously by SendMessage.
 * WindowSystem looks up the backend at each call and throws when none is installed, so callers
 * need no null check.
 */
#include "platform/Windows.h"

#include <stdexcept>

#include "platform/HandleTable.h"
#include "platform/Services.h"

namespace platform {
namespace {
HandleTable<WindowProc>& procs() {
    static HandleTable<WindowProc> table(0x100000);
    return table;
}
}  // namespace

IWindowSystem& WindowSystem() {
    IWindowSystem* ws = Current().Windows;
    if (ws == nullptr) throw std::logic_error("no window system installed");
    return *ws;
}

HWND CreateChildWindowHandle(HWND) {
    return procs().Add(nullptr);
}

void DestroyWindowHandle(HWND window) { procs().Remove(window); }

void SetWindowProc(HWND window, WindowProc proc) { procs().Set(window, std::move(proc)); }

std::intptr_t SendMessage(HWND window, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    const WindowProc* found = procs().Find(window);
    if (found == nullptr || !*found) return 0;
    WindowProc proc = *found;  // the procedure may replace itself
    return proc(msg, wParam, lParam);
}

}  // namespace platform
