/*
 * Translates shell-style calls into requests to the installed window system, refusing null records
 * before touching them. In the other direction, DeliverTrayActivation turns a press on a tray icon
 * into a message to the icon's window, with the icon id in wParam. One file-level handle remembers
 * the application window so that ShowWindow can treat it apart.
 */
#include "platform/Shell.h"

#include <cstring>
#include <string>
#include <utility>

namespace platform {
namespace {
HWND applicationWindow = 0;

std::intptr_t MouseMessage(TrayButton button) {
    switch (button) {
        case TrayButton::Left: return WM_LBUTTONDOWN;
        case TrayButton::LeftDouble: return WM_LBUTTONDBLCLK;
        case TrayButton::Right: return WM_RBUTTONDOWN;
        case TrayButton::Middle: return WM_MBUTTONDOWN;
    }
    return 0;
}
}  // namespace

void DeliverTrayActivation(HWND window, std::uint32_t id, std::uint32_t callbackMessage,
                           const TrayActivation& activation) {
    SendMessage(window, callbackMessage, id, MouseMessage(activation.Button));
}

bool SetNotifyIconMenu(const NOTIFYICONDATAA* data, TrayMenu menu) {
    if (data == nullptr) return false;
    return WindowSystem().SetTrayIconMenu(data->hWnd, data->uID, std::move(menu));
}

bool SetNotifyIconDescription(const NOTIFYICONDATAA* data, const std::string& text) {
    if (data == nullptr) return false;
    return WindowSystem().SetTrayIconDescription(data->hWnd, data->uID, text);
}

bool Shell_NotifyIconA(std::uint32_t message, const NOTIFYICONDATAA* data) {
    if (data == nullptr || data->cbSize != sizeof(NOTIFYICONDATAA)) return false;
    NotifyIconData d;
    d.Wnd = data->hWnd;
    d.Id = data->uID;
    d.Flags = data->uFlags;
    d.CallbackMessage = data->uCallbackMessage;
    d.Icon = data->hIcon;
    // A tip that fills all 64 bytes has no terminator, so the length is bounded by the array.
    d.Tip.assign(data->szTip, strnlen(data->szTip, sizeof(data->szTip)));
    return WindowSystem().ShellNotifyIcon(message, d);
}

void RegisterApplicationWindow(HWND window) { applicationWindow = window; }

bool ShowWindow(HWND window, int command) {
    // The window must have been registered for this branch to take it; otherwise the call goes to
    // SetWindowVisible as for a form. Command 0 hides and any other value shows.
    if (window == applicationWindow) {
        WindowSystem().ShowApplicationWindow(command != SW_HIDE);
        return true;
    }
    WindowSystem().SetWindowVisible(window, command != SW_HIDE);
    return true;
}

bool GetCursorPos(POINT* point) {
    if (point == nullptr) return false;
    const Point p = WindowSystem().CursorPos();
    point->x = p.x;
    point->y = p.y;
    return true;
}

}  // namespace platform
