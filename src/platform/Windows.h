// The window-system services the class library is built on: top-level windows for forms,
// message windows, timers, the notification area, the popup menu, message boxes, the cursor,
// the screen and the system move of a window. A backend (Qt, or the fake one of the tests)
// implements IWindowSystem; the handle and message routing around it is common to both.
#pragma once

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Icons.h"

namespace platform {

using HWND = std::uintptr_t;
using TimerId = std::uint64_t;

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// The mouse as a form's window reports it: the button that acted, and the keys and buttons
// held after it acted, as a set of flags.
enum class MouseButton { Left, Right, Middle };
using ShiftFlags = unsigned;
constexpr ShiftFlags kShiftKey = 1, kAltKey = 2, kCtrlKey = 4;
constexpr ShiftFlags kLeftHeld = 8, kRightHeld = 16, kMiddleHeld = 32;
constexpr ShiftFlags HeldFlag(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return kLeftHeld;
        case MouseButton::Right: return kRightHeld;
        case MouseButton::Middle: return kMiddleHeld;
    }
    return 0;
}

// The mouse messages that controls hand each other through Perform, and that the program's
// tray component reads from its callback message (Shell.h translates a TrayActivation into them).
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201, WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204, WM_MBUTTONDOWN = 0x0207;

// What an assistive technology (a screen reader) is told about one of a form's controls. The
// form draws its controls into one picture, so the window system cannot see them: the form
// describes them.
enum class AccessibleRole { StaticText, ProgressBar, PushButton };
struct AccessibleItem {
    std::uintptr_t Id = 0;  // the same for a control as long as it lives
    AccessibleRole Role = AccessibleRole::StaticText;
    std::string Name;       // UTF-8; also the text of a static text
    int Value = 0, Minimum = 0, Maximum = 0;  // a progress bar's
    QRect Bounds;           // in form pixels
    bool Pressable = false; // has a press action (IWindowClient::WindowAccessiblePress)
    bool TabStop = false;   // Tab reaches it while the window has the keyboard focus
    std::uintptr_t LabelledBy = 0;  // the id of the static text that names it (0: none)
    bool operator==(const AccessibleItem&) const = default;
};
// A form as an assistive technology sees it: the window's name and its shown controls, in
// z-order, and its state in a few words (Status): a change of it is told once, whichever
// window has the focus, where a changed caption is only there to be read.
struct AccessibleForm {
    std::string Name;
    std::vector<AccessibleItem> Items;
    std::string Status;
    bool operator==(const AccessibleForm&) const = default;
};

// What a form's window reports to its form. Coordinates are the window's own pixels.
class IWindowClient {
public:
    virtual ~IWindowClient() = default;
    virtual void WindowMouseDown(MouseButton button, ShiftFlags shift, int x, int y) = 0;
    virtual void WindowMouseMove(ShiftFlags shift, int x, int y) = 0;
    virtual void WindowMouseUp(MouseButton button, ShiftFlags shift, int x, int y) = 0;
    virtual void WindowCloseRequested() = 0;
    virtual void WindowMaximizeRequested() = 0;
    // The window system ends (X session gone, display lost).
    virtual void WindowSystemEnding() = 0;
    // The window was moved by the window system (a system move): its new top-left, in screen
    // pixels. Reported at each step of the move.
    virtual void WindowMoved(int /*left*/, int /*top*/) {}
    // What an assistive technology is told about the form; asked only while one listens.
    virtual AccessibleForm WindowAccessible() { return {}; }
    // An assistive technology pressed the control described with this id (also Return or
    // Space on the control that has the keyboard focus).
    virtual void WindowAccessiblePress(std::uintptr_t /*id*/) {}
    // The window became the active one, with the keyboard focus.
    virtual void WindowActivated() {}
    // The menu key (or Shift+F10) was pressed while the described control `id` had the keyboard
    // focus: the form opens the menu that a right click on it would open.
    virtual void WindowContextMenuKey(std::uintptr_t /*id*/) {}
};

// The notification-area request record's fields that the window system uses.
struct NotifyIconData {
    HWND Wnd = 0;
    std::uint32_t Id = 0;
    std::uint32_t Flags = 0;
    std::uint32_t CallbackMessage = 0;
    HICON Icon = 0;
    std::string Tip;
};

constexpr std::uint32_t NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2;
constexpr std::uint32_t NIF_MESSAGE = 1, NIF_ICON = 2, NIF_TIP = 4;

struct MenuEntry {
    std::string Caption;  // "&" marks the access key
    bool BarBreak = false;
    bool Checked = false;
    bool Enabled = true;
    bool Checkable = false;  // a check item: its state is told even while unchecked
};

// A press on a notification-area icon, as the window system reports it. The icon was clicked,
// so the pointer (CursorPos) is where the press happened.
enum class TrayButton { Left, LeftDouble, Right, Middle };
struct TrayActivation {
    TrayButton Button = TrayButton::Left;
    bool operator==(const TrayActivation&) const = default;
};
// Hands a tray icon's activation to the icon's window as its callback message (Shell.cpp).
void DeliverTrayActivation(HWND window, std::uint32_t id, std::uint32_t callbackMessage,
                           const TrayActivation& activation);

// The menu a tray icon offers to hosts that draw menus themselves: the entries, read afresh
// each time the host may show them, and the command run when the user chooses entry i.
struct TrayMenu {
    std::function<std::vector<MenuEntry>()> Entries;
    std::function<void(int)> Choose;
};

enum class DialogType { Information, Confirmation, Error };
enum class DialogButtons { Ok, YesNo };
// Modal results.
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7;

class IWindowSystem {
public:
    virtual ~IWindowSystem() = default;

    // Forms' top-level windows. A form window is borderless, above other windows and placed by
    // the program alone.
    virtual HWND CreateFormWindow(IWindowClient* client) = 0;
    virtual void DestroyFormWindow(HWND window) = 0;
    virtual void SetWindowBounds(HWND window, int left, int top, int width, int height) = 0;
    virtual void SetWindowVisible(HWND window, bool visible) = 0;
    // rects empty: no mask (rectangular window).
    virtual void SetWindowMask(HWND window, const QRegion& region) = 0;
    // The window's picture; `dirty` is the part that changed.
    virtual void UpdateWindowImage(HWND window, const QImage& image, const QRegion& dirty) = 0;
    // The part of the window that can be seen now, in window pixels (outside a mask, or off the
    // screen, nothing shows); a form need not draw the rest until it comes into view. Nothing:
    // the whole window.
    virtual std::optional<QRect> ShownArea(HWND /*window*/) { return std::nullopt; }
    // The form's description for assistive technologies may have changed (a caption, a control
    // shown, hidden or moved): the window system asks the form again (WindowAccessible) and
    // tells a listening assistive technology what changed. Nothing to do while none listens.
    virtual void AccessibleChanged(HWND /*window*/) {}
    // Moves the window with the mouse until the button is released; returns then.
    virtual void SystemMove(HWND window) = 0;
    virtual void ReleaseCapture() = 0;

    // The application window, which carries the taskbar entry: show (true) or hide. Showing it
    // also activates the application, as on the system the program was written for: while an
    // assistive technology runs, the main form's window takes the keyboard focus.
    virtual void ShowApplicationWindow(bool visible) = 0;

    virtual TimerId StartTimer(int intervalMs, std::function<void()> tick) = 0;
    virtual void StopTimer(TimerId timer) = 0;
    // Runs `call` from the message loop once the event being handled has returned (a nested
    // loop, such as a modal box's, runs it too). A timer is not fired again while its own
    // handler is on the stack, so what must not hold a timer up is posted.
    virtual void Post(std::function<void()> call) = 0;

    virtual bool ShellNotifyIcon(std::uint32_t message, const NotifyIconData& data) = 0;
    // The menu that the icon (window, id) exports; an empty TrayMenu exports none. False when
    // there is no such icon. The icon's removal drops its menu.
    virtual bool SetTrayIconMenu(HWND window, std::uint32_t id, TrayMenu menu) = 0;
    // What the icon (window, id) says of the program's state now (UTF-8), for hosts that read
    // it beside the tooltip: assistive technologies name the icon by it. False when there is no
    // such icon, or where the window system has no use for it. The icon's removal drops it.
    virtual bool SetTrayIconDescription(HWND /*window*/, std::uint32_t /*id*/, const std::string& /*text*/) {
        return false;
    }

    // Opens the menu at a screen point; returns the chosen entry's index, or -1. Modal.
    virtual int PopupMenu(const std::vector<MenuEntry>& entries, Point at) = 0;
    // Modal message box, centred on the screen; returns the modal result.
    virtual int MessageBox(const std::string& title, const std::string& text, DialogType type,
                           DialogButtons buttons) = 0;

    virtual Point CursorPos() = 0;
    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;

    // Runs the message loop until QuitMessageLoop.
    virtual int RunMessageLoop() = 0;
    virtual void QuitMessageLoop(int exitCode) = 0;
};

// The backend in use (platform::Current().Windows).
IWindowSystem& WindowSystem();

// Message windows: handles without a picture that receive messages, such as the
// notification-area callback.
HWND CreateChildWindowHandle(HWND parent);
void DestroyWindowHandle(HWND window);
using WindowProc = std::function<std::intptr_t(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam)>;
void SetWindowProc(HWND window, WindowProc proc);
// Delivers a message to the window's procedure; 0 when the window has none.
std::intptr_t SendMessage(HWND window, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace platform
