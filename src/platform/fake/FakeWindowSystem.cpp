/*
 * Simulates a window system in memory: windows, tray icons, menus and message boxes are recorded
 * for inspection, and a clock moved by hand replaces real time. Simulated input goes to the form's
 * client or the tray icon's window, and the posted calls are run once that handler has returned,
 * as a message loop would. AdvanceTime does the same after each timer tick. Modal calls return at
 * once with a scripted answer or a default.
 */
#include "platform/fake/FakeWindowSystem.h"

#include <QPainter>

#include <algorithm>

namespace platform {

HWND FakeWindowSystem::CreateFormWindow(IWindowClient* client) {
    HWND h = nextWindow_++;
    Forms[h].Client = client;
    return h;
}

void FakeWindowSystem::DestroyFormWindow(HWND window) { Forms.erase(window); }

void FakeWindowSystem::SetWindowBounds(HWND window, int left, int top, int width, int height) {
    FormWindow& f = Forms[window];
    f.Left = left;
    f.Top = top;
    f.Width = width;
    f.Height = height;
}

void FakeWindowSystem::SetWindowVisible(HWND window, bool visible) { Forms[window].Visible = visible; }

void FakeWindowSystem::SetWindowMask(HWND window, const QRegion& region) { Forms[window].Mask = region; }

void FakeWindowSystem::UpdateWindowImage(HWND window, const QImage& image, const QRegion& dirty) {
    FormWindow& f = Forms[window];
    // The window keeps its own copy, as a real one does, and takes only the changed pixels: a
    // whole screen-wide picture copied at every tick would make long simulated runs crawl.
    if (f.Image.size() != image.size() || f.Image.format() != image.format()) {
        // A first picture, or one of another size or format, cannot be patched in place, so it is
        // copied whole whatever the dirty region says.
        f.Image = image.copy();
    } else {
        QPainter painter(&f.Image);
        // Source mode replaces pixels together with their alpha; the default mode would blend
        // transparent new pixels over the old ones and leave these visible.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : dirty.intersected(image.rect())) painter.drawImage(r.topLeft(), image, r);
    }
    ++f.ImageUpdates;
}

std::optional<QRect> FakeWindowSystem::ShownArea(HWND window) {
    auto it = Forms.find(window);
    return it == Forms.end() ? std::nullopt : it->second.Shown;
}

void FakeWindowSystem::SystemMove(HWND window) {
    SystemMoves.push_back(window);
    // Without a scripted landing place the move is only recorded. With one, the whole move is a
    // single step, and the bounds are updated before the client hears of it.
    if (DropWindowAt) {
        Point p = DropWindowAt(window);
        FormWindow& f = Forms[window];
        f.Left = p.x;
        f.Top = p.y;
        if (f.Client != nullptr) f.Client->WindowMoved(p.x, p.y);
    }
}

TimerId FakeWindowSystem::StartTimer(int intervalMs, std::function<void()> tick) {
    TimerId id = nextTimer_++;
    timers_[id] = Timer{intervalMs, now_ + intervalMs, std::move(tick)};
    return id;
}

void FakeWindowSystem::StopTimer(TimerId timer) { timers_.erase(timer); }

bool FakeWindowSystem::ShellNotifyIcon(std::uint32_t message, const NotifyIconData& data) {
    NotifyCalls.push_back({message, data});
    switch (message) {
        case NIM_ADD: TrayIcons[data.Id] = data; return true;
        case NIM_MODIFY:
            // A modify replaces the whole record, whichever Flags are set, but does not create a
            // missing icon.
            if (!TrayIcons.count(data.Id)) return false;
            TrayIcons[data.Id] = data;
            return true;
        case NIM_DELETE:
            // Menu and description go with the icon, so an icon added later under the same id
            // starts without them.
            TrayMenus.erase(data.Id);
            TrayDescriptions.erase(data.Id);
            return TrayIcons.erase(data.Id) > 0;
        default: return false;
    }
}

bool FakeWindowSystem::SetTrayIconMenu(HWND window, std::uint32_t id, TrayMenu menu) {
    auto it = TrayIcons.find(id);
    // Icons are stored by id alone, so the window is compared here to refuse a request from one
    // that does not own the icon.
    if (it == TrayIcons.end() || it->second.Wnd != window) return false;
    TrayMenus[id] = std::move(menu);
    return true;
}

bool FakeWindowSystem::SetTrayIconDescription(HWND window, std::uint32_t id, const std::string& text) {
    auto it = TrayIcons.find(id);
    if (it == TrayIcons.end() || it->second.Wnd != window) return false;
    DescriptionCalls.push_back(text);
    TrayDescriptions[id] = text;
    return true;
}

bool FakeWindowSystem::TrayPress(std::uint32_t id, const TrayActivation& activation) {
    auto it = TrayIcons.find(id);
    if (it == TrayIcons.end()) return false;
    // Copied because the window's procedure may remove or modify the icon while the message is
    // being delivered.
    const NotifyIconData icon = it->second;
    DeliverTrayActivation(icon.Wnd, icon.Id, icon.CallbackMessage, activation);
    RunPosted();
    return true;
}

std::vector<MenuEntry> FakeWindowSystem::TrayMenuEntries(std::uint32_t id) const {
    auto it = TrayMenus.find(id);
    if (it == TrayMenus.end() || !it->second.Entries) return {};
    return it->second.Entries();
}

void FakeWindowSystem::ChooseFromTrayMenu(std::uint32_t id, int index) {
    auto it = TrayMenus.find(id);
    if (it == TrayMenus.end() || !it->second.Choose) return;
    const TrayMenu menu = it->second;  // the command may remove the icon
    menu.Choose(index);
    RunPosted();
}

int FakeWindowSystem::PopupMenu(const std::vector<MenuEntry>& entries, Point at) {
    Menus.push_back({entries, at});
    return ChooseMenuEntry ? ChooseMenuEntry(Menus.back()) : -1;
}

int FakeWindowSystem::MessageBox(const std::string& title, const std::string& text, DialogType type,
                                 DialogButtons buttons) {
    MessageBoxes.push_back({title, text, type, buttons});
    // The answer callback gets a copy, which stays valid if the callback opens another box and the
    // list grows.
    MessageBoxCall call = MessageBoxes.back();
    if (AnswerMessageBox) return AnswerMessageBox(call);
    return buttons == DialogButtons::YesNo ? mrNo : mrOk;
}

int FakeWindowSystem::RunMessageLoop() {
    ++LoopRuns;
    RunPosted();
    return 0;
}

void FakeWindowSystem::RunPosted() {
    while (!posted_.empty()) {
        // The call is taken off the queue before it runs: it may post more calls, which this loop
        // also runs, or start a nested RunPosted, which must not run it a second time.
        std::function<void()> call = std::move(posted_.front());
        posted_.erase(posted_.begin());
        call();
    }
}

void FakeWindowSystem::QuitMessageLoop(int) { QuitRequested = true; }

void FakeWindowSystem::AdvanceTime(int ms) {
    // With a 100 ms timer started at 0, advancing by 250 fires it at 100 and 200, leaves it due at
    // 300 and ends with the clock at 250.
    const std::int64_t target = now_ + ms;
    for (;;) {
        TimerId next = 0;
        // Starting one past the target lets a timer due exactly at the target still fire. The
        // earliest due time wins, and a next of 0 means that nothing is due, so timer ids must not
        // be 0.
        std::int64_t due = target + 1;
        for (const auto& [id, t] : timers_)
            if (!t.Running && t.Due < due) {
                due = t.Due;
                next = id;
            }
        if (next == 0) break;
        now_ = std::max(now_, due);
        Timer& t = timers_[next];
        // The next due time is set before the tick runs, and Running keeps a nested AdvanceTime
        // from firing this timer again inside its own handler.
        t.Due = now_ + t.Interval;
        t.Running = true;
        std::function<void()> tick = t.Tick;  // the tick may stop its own timer
        tick();
        // Looked up again because the tick may have stopped the timer, which would leave the
        // earlier reference dangling.
        auto it = timers_.find(next);
        if (it != timers_.end()) {
            it->second.Running = false;
            // Periods missed while the tick was held up by a nested loop are not fired late.
            if (it->second.Due <= now_) it->second.Due = now_ + it->second.Interval;
        }
        RunPosted();
    }
    // A nested AdvanceTime may have moved the clock past this target, and time must not run
    // backwards.
    now_ = std::max(now_, target);
}

void FakeWindowSystem::MouseDown(HWND window, MouseButton button, int x, int y) {
    FormWindow& f = Forms[window];
    Cursor = {f.Left + x, f.Top + y};
    // The flag is set before a press is reported and cleared before a release, so the client sees
    // the state after the event: left down alone reports 8, and its release reports 0.
    buttons_ |= HeldFlag(button);
    f.Client->WindowMouseDown(button, buttons_, x, y);
    RunPosted();
}

void FakeWindowSystem::MouseMove(HWND window, int x, int y, ShiftFlags buttons) {
    FormWindow& f = Forms[window];
    Cursor = {f.Left + x, f.Top + y};
    // Nonzero buttons replace the tracked state for this one move only; 0 means to use what
    // MouseDown and MouseUp have tracked.
    f.Client->WindowMouseMove(buttons != 0 ? buttons : buttons_, x, y);
    RunPosted();
}

void FakeWindowSystem::MouseUp(HWND window, MouseButton button, int x, int y) {
    // The press handler may have destroyed the window, so the second half of a Click must accept a
    // handle that is gone.
    auto it = Forms.find(window);
    if (it == Forms.end()) return;
    Cursor = {it->second.Left + x, it->second.Top + y};
    buttons_ &= ~HeldFlag(button);
    it->second.Client->WindowMouseUp(button, buttons_, x, y);
    RunPosted();
}

void FakeWindowSystem::Click(HWND window, MouseButton button, int x, int y) {
    MouseDown(window, button, x, y);
    MouseUp(window, button, x, y);
}

void FakeWindowSystem::RequestClose(HWND window) {
    Forms[window].Client->WindowCloseRequested();
    RunPosted();
}

void FakeWindowSystem::EndSession(HWND window) {
    Forms[window].Client->WindowSystemEnding();
    RunPosted();
}

}  // namespace platform
