#include "platform/Shell.h"

#include <cstring>
#include <string>

namespace platform {
namespace {
HWND applicationWindow = 0;
}

bool Shell_NotifyIconA(std::uint32_t message, const NOTIFYICONDATAA* data) {
    if (data == nullptr || data->cbSize != sizeof(NOTIFYICONDATAA)) return false;
    NotifyIconData d;
    d.Wnd = data->hWnd;
    d.Id = data->uID;
    d.Flags = data->uFlags;
    d.CallbackMessage = data->uCallbackMessage;
    d.Icon = data->hIcon;
    d.Tip.assign(data->szTip, strnlen(data->szTip, sizeof(data->szTip)));
    return WindowSystem().ShellNotifyIcon(message, d);
}

void RegisterApplicationWindow(HWND window) { applicationWindow = window; }

bool ShowWindow(HWND window, int command) {
    if (window == applicationWindow) {
        WindowSystem().ShowApplicationWindow(command != SW_HIDE);
        return true;
    }
    WindowSystem().SetWindowVisible(window, command != SW_HIDE);
    return true;
}

bool GetCursorPos(POINT* point) {
    if (point == nullptr) return false;
    Point p = WindowSystem().CursorPos();
    point->x = p.x;
    point->y = p.y;
    return true;
}

}  // namespace platform
