// The shell and user calls that components name directly: the notification-area request, the
// show state of the application window, and the cursor position. A tray icon's activation
// becomes its callback message here, with the button as the mouse message in lParam.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Windows.h"

namespace platform {

// The notification-area request record: 88 bytes.
struct NOTIFYICONDATAA {
    std::uint32_t cbSize;
    std::uint32_t hWnd;
    std::uint32_t uID;
    std::uint32_t uFlags;
    std::uint32_t uCallbackMessage;
    std::uint32_t hIcon;
    char szTip[64];
};
static_assert(sizeof(NOTIFYICONDATAA) == 88);

bool Shell_NotifyIconA(std::uint32_t message, const NOTIFYICONDATAA* data);
// The menu the icon of `data` (hWnd, uID) exports to hosts that draw menus themselves.
bool SetNotifyIconMenu(const NOTIFYICONDATAA* data, TrayMenu menu);
// What the icon of `data` (hWnd, uID) says of the program's state, beside its tooltip.
bool SetNotifyIconDescription(const NOTIFYICONDATAA* data, const std::string& text);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
// On the application window: shows or hides its taskbar entry.
bool ShowWindow(HWND window, int command);
void RegisterApplicationWindow(HWND window);

struct POINT {
    std::int32_t x, y;
};
// The cursor (the pointer's position on the screen).
bool GetCursorPos(POINT* point);

}  // namespace platform
