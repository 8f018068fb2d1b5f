// A window system for tests: records every request, keeps virtual time, and lets a test press
// and move the mouse, answer dialogs and choose menu entries, with no display and no sleeping.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Windows.h"

namespace platform {

class FakeWindowSystem : public IWindowSystem {
public:
    struct FormWindow {
        IWindowClient* Client = nullptr;
        int Left = 0, Top = 0, Width = 0, Height = 0;
        bool Visible = false;
        QRegion Mask;
        QImage Image;
        int ImageUpdates = 0;
        int AccessibleChanges = 0;  // times the form said its description may have changed
        std::optional<QRect> Shown;  // what ShownArea answers; nothing: the whole window
    };
    struct NotifyCall {
        std::uint32_t Message;
        NotifyIconData Data;
    };
    struct MessageBoxCall {
        std::string Title, Text;
        DialogType Type;
        DialogButtons Buttons;
    };
    struct MenuCall {
        std::vector<MenuEntry> Entries;
        Point At;
    };

    // ---- IWindowSystem ----
    HWND CreateFormWindow(IWindowClient* client) override;
    void DestroyFormWindow(HWND window) override;
    void SetWindowBounds(HWND window, int left, int top, int width, int height) override;
    void SetWindowVisible(HWND window, bool visible) override;
    void SetWindowMask(HWND window, const QRegion& region) override;
    void UpdateWindowImage(HWND window, const QImage& image, const QRegion& dirty) override;
    std::optional<QRect> ShownArea(HWND window) override;
    void AccessibleChanged(HWND window) override { ++Forms[window].AccessibleChanges; }
    void SystemMove(HWND window) override;
    void ReleaseCapture() override { ++ReleaseCaptureCalls; }
    void ShowApplicationWindow(bool visible) override { ApplicationWindowCalls.push_back(visible); }
    TimerId StartTimer(int intervalMs, std::function<void()> tick) override;
    void StopTimer(TimerId timer) override;
    void Post(std::function<void()> call) override { posted_.push_back(std::move(call)); }
    bool ShellNotifyIcon(std::uint32_t message, const NotifyIconData& data) override;
    bool SetTrayIconMenu(HWND window, std::uint32_t id, TrayMenu menu) override;
    bool SetTrayIconDescription(HWND window, std::uint32_t id, const std::string& text) override;
    int PopupMenu(const std::vector<MenuEntry>& entries, Point at) override;
    int MessageBox(const std::string& title, const std::string& text, DialogType type,
                   DialogButtons buttons) override;
    Point CursorPos() override { return Cursor; }
    int ScreenWidth() override { return ScreenW; }
    int ScreenHeight() override { return ScreenH; }
    int RunMessageLoop() override;
    void QuitMessageLoop(int exitCode) override;

    // ---- driving ----
    // Moves virtual time forward, firing due timers in order, and runs what was posted after
    // each tick. A modal box sees later ticks fire inside it, as a real nested loop would,
    // through its answer hook; as with Qt, a timer is not fired again while its own tick is
    // still on the stack, and the periods it missed meanwhile are dropped.
    void AdvanceTime(int ms);
    // Runs the posted calls, in order, those they post included (the message loop's turn; the
    // driving calls below do it after each event).
    void RunPosted();
    std::size_t PostedCalls() const { return posted_.size(); }
    std::int64_t NowMs() const { return now_; }
    // Mouse at window pixels of `window`; the cursor follows (screen = window origin + point).
    void MouseDown(HWND window, MouseButton button, int x, int y);
    void MouseMove(HWND window, int x, int y, ShiftFlags buttons = 0);
    void MouseUp(HWND window, MouseButton button, int x, int y);
    void Click(HWND window, MouseButton button, int x, int y);
    void RequestClose(HWND window);
    // A press on the tray icon `id`, as a host or tray reports it; the icon's callback message
    // reaches its window. False when no such icon is present.
    bool TrayPress(std::uint32_t id, const TrayActivation& activation);
    // The entries of the menu the tray icon `id` exports, as a host would read them now.
    std::vector<MenuEntry> TrayMenuEntries(std::uint32_t id) const;
    // The user chooses entry `index` of that menu in the host's own drawing of it.
    void ChooseFromTrayMenu(std::uint32_t id, int index);
    void EndSession(HWND window);

    // ---- what was asked ----
    std::map<HWND, FormWindow> Forms;
    std::vector<bool> ApplicationWindowCalls;
    std::vector<NotifyCall> NotifyCalls;
    std::map<std::uint32_t, NotifyIconData> TrayIcons;  // icons present, by id
    std::map<std::uint32_t, TrayMenu> TrayMenus;        // menus they export, by id
    std::map<std::uint32_t, std::string> TrayDescriptions;  // their descriptions, by id
    std::vector<std::string> DescriptionCalls;          // every description handed over, in order
    std::vector<MessageBoxCall> MessageBoxes;
    std::vector<MenuCall> Menus;
    std::vector<HWND> SystemMoves;
    int ReleaseCaptureCalls = 0;
    int LoopRuns = 0;
    bool QuitRequested = false;
    int ActiveTimers() const { return static_cast<int>(timers_.size()); }

    // ---- answers ----
    // Result of each message box; by default OK for one button, "No" for Yes/No.
    std::function<int(const MessageBoxCall&)> AnswerMessageBox;
    // Index chosen in each popup menu; -1 (dismissed) by default.
    std::function<int(const MenuCall&)> ChooseMenuEntry;
    // Where a system move drops the window (screen coordinates); none leaves it.
    std::function<Point(HWND)> DropWindowAt;

    Point Cursor;
    int ScreenW = 1024, ScreenH = 768;

private:
    struct Timer {
        int Interval;
        std::int64_t Due;
        std::function<void()> Tick;
        bool Running = false;
    };
    std::vector<std::function<void()>> posted_;
    std::map<TimerId, Timer> timers_;
    TimerId nextTimer_ = 1;
    HWND nextWindow_ = 0x200000;
    std::int64_t now_ = 0;
    ShiftFlags buttons_ = 0;
};

}  // namespace platform
