#include "platform/qt/QtWindowSystem.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "platform/qt/EndingSignals.h"
#include "platform/qt/FormAccessible.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/GuardedCall.h"
#include "platform/qt/MessageBoxDialog.h"
#include "platform/qt/PointerDrag.h"
#include "platform/qt/PopupMenuWidget.h"

namespace platform {

QtWindowSystem::QtWindowSystem() : signals_(std::make_unique<EndingSignals>([this](int) { EndWindowSystem(); })) {
    // Costs nothing until an assistive technology asks for the application's tree.
    InstallAccessibleFactory();
#if QT_CONFIG(sessionmanager)
    // The X session is ending: the session manager asks the program to save its data.
    sessionEnding_ = QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest,
                                      [this](QSessionManager&) { EndWindowSystem(); });
#endif
}

QtWindowSystem::~QtWindowSystem() {
    QObject::disconnect(sessionEnding_);
    for (auto& [handle, form] : forms_) delete form.data();
}

FormWindow* QtWindowSystem::Find(HWND window) const {
    auto it = forms_.find(window);
    return it == forms_.end() ? nullptr : it->second.data();
}

QWidget* QtWindowSystem::FormWidget(HWND window) const { return Find(window); }

// ---- form windows ----

HWND QtWindowSystem::CreateFormWindow(IWindowClient* client) {
    const HWND handle = nextWindow_++;
    forms_[handle] = new FormWindow(client);
    return handle;
}

void QtWindowSystem::DestroyFormWindow(HWND window) {
    auto it = forms_.find(window);
    if (it == forms_.end()) return;
    FormWindow* form = it->second.data();
    forms_.erase(it);
    if (form == nullptr) return;
    form->DetachClient();
    form->hide();
    // A form freed from one of its own window's events: Qt is still in that event.
    if (form->InClientCall())
        form->deleteLater();
    else
        delete form;
}

void QtWindowSystem::SetWindowBounds(HWND window, int left, int top, int width, int height) {
    if (FormWindow* form = Find(window)) form->SetBounds(QRect(left, top, width, height));
}

void QtWindowSystem::SetWindowVisible(HWND window, bool visible) {
    if (FormWindow* form = Find(window)) form->SetShown(visible);
}

void QtWindowSystem::SetWindowMask(HWND window, const QRegion& region) {
    if (FormWindow* form = Find(window)) form->SetMaskRegion(region);
}

void QtWindowSystem::UpdateWindowImage(HWND window, const QImage& image, const QRegion& dirty) {
    if (FormWindow* form = Find(window)) form->SetImage(image, dirty);
}

std::optional<QRect> QtWindowSystem::ShownArea(HWND window) {
    if (FormWindow* form = Find(window)) return form->ShownArea();
    return std::nullopt;
}

void QtWindowSystem::AccessibleChanged(HWND window) {
    if (FormWindow* form = Find(window)) form->AccessibleChanged();
}

void QtWindowSystem::SystemMove(HWND window) {
    FormWindow* form = Find(window);
    if (form == nullptr || displayLost_) return;
    QPointer<FormWindow> guard(form);
    // The form hears each new place, so that its own idea of its position follows the drag.
    FollowPointerUntilRelease(form, form->Bounds().topLeft(), [guard](QPoint to) {
        if (guard == nullptr) return;
        guard->MoveTo(to);
        if (guard->Client() == nullptr) return;
        GuardedCall("déplacement de la fenêtre", [&] { guard->Client()->WindowMoved(to.x(), to.y()); });
    });
}

void QtWindowSystem::ReleaseCapture() {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

// The form window never has a taskbar entry on Linux: there is nothing to show or hide. Showing
// the application window also activates the application: its first shown form takes the
// keyboard focus, where an assistive technology runs (FormWindow::TakeKeyboardFocus).
void QtWindowSystem::ShowApplicationWindow(bool visible) {
    if (!visible) return;
    for (auto& [handle, form] : forms_) {
        if (form != nullptr && form->isVisible()) {
            form->TakeKeyboardFocus();
            return;
        }
    }
}

// ---- timers ----

TimerId QtWindowSystem::StartTimer(int intervalMs, std::function<void()> tick) {
    const TimerId id = nextTimer_++;
    auto timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::CoarseTimer);
    timer->setInterval(intervalMs);
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        const std::function<void()> tick = it->second.Tick;  // the tick may stop its own timer
        GuardedCall("minuterie", tick);
    });
    timer->start();
    timers_[id] = Timer{std::move(timer), std::move(tick)};
    return id;
}

void QtWindowSystem::StopTimer(TimerId timer) { timers_.erase(timer); }

void QtWindowSystem::Post(std::function<void()> call) {
    QMetaObject::invokeMethod(
        qApp, [call = std::move(call)] { GuardedCall("appel différé", call); }, Qt::QueuedConnection);
}

// ---- notification area ----

bool QtWindowSystem::ShellNotifyIcon(std::uint32_t message, const NotifyIconData& data) {
    switch (message) {
        case NIM_ADD: return tray_.Add(data);
        case NIM_MODIFY: return tray_.Modify(data);
        case NIM_DELETE: return tray_.Delete(data);
        default: return false;
    }
}

bool QtWindowSystem::SetTrayIconMenu(HWND window, std::uint32_t id, TrayMenu menu) {
    return tray_.SetMenu(window, id, std::move(menu));
}

bool QtWindowSystem::SetTrayIconDescription(HWND window, std::uint32_t id, const std::string& text) {
    return tray_.SetDescription(window, id, text);
}

// ---- modal windows ----

int QtWindowSystem::PopupMenu(const std::vector<MenuEntry>& entries, Point at) {
    if (displayLost_) return -1;
    PopupMenuWidget menu(entries);
    return menu.Exec(QPoint(at.x, at.y));
}

int QtWindowSystem::MessageBox(const std::string& title, const std::string& text, DialogType type,
                               DialogButtons buttons) {
    if (displayLost_) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return buttons == DialogButtons::YesNo ? mrNo : mrOk;
    }
    // A box opened while a form window had the keyboard (a screen reader's user chose "A propos
    // de ..." from the keyboard) gives it back when it closes, rather than to the root window or
    // whatever the window manager picks.
    QPointer<FormWindow> active = dynamic_cast<FormWindow*>(QApplication::activeWindow());
    std::unique_ptr<QMessageBox> box = CreateMessageBox(title, text, type, buttons);
    const int answer = RunMessageBox(*box, buttons);
    box.reset();
    if (active != nullptr) active->RegainKeyboardFocus();
    return answer;
}

// ---- cursor and screen ----

Point QtWindowSystem::CursorPos() {
    const QPoint p = QCursor::pos();
    return Point{p.x(), p.y()};
}

int QtWindowSystem::ScreenWidth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().width() : 0;
}

int QtWindowSystem::ScreenHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().height() : 0;
}

// ---- message loop ----

int QtWindowSystem::RunMessageLoop() {
    ++loopDepth_;
    const int code = QApplication::exec();
    --loopDepth_;
    return code;
}

// exit(), not quit(): quit() first asks every window to close, and the form refuses.
// exit() also ends the nested loops of an open menu or message box.
void QtWindowSystem::QuitMessageLoop(int exitCode) { QCoreApplication::exit(exitCode); }

void QtWindowSystem::EndWindowSystem() {
    if (ending_) return;
    ending_ = true;
    for (auto& [handle, form] : forms_) {
        if (form == nullptr || form->Client() == nullptr) continue;
        IWindowClient* client = form->Client();
        GuardedCall("fin de session", [client] { client->WindowSystemEnding(); });
        return;
    }
    QuitMessageLoop(0);
}

void QtWindowSystem::DisplayLost() {
    displayLost_ = true;
    EndWindowSystem();
}

}  // namespace platform
