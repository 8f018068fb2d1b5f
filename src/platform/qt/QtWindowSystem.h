// The window system on Qt Widgets: form windows, timers, tray icons, the popup menu and the
// message boxes, the cursor and the screen, and the message loop with its ways to end (the
// program's own request, a signal from the system, the session ending).
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Windows.h"
#include "platform/qt/TrayIconSizes.h"
#include "platform/qt/TrayIcons.h"

class QTimer;

namespace platform {

class EndingSignals;
class FormWindow;

class QtWindowSystem : public IWindowSystem {
public:
    // Needs a QApplication; listens for SIGTERM, SIGINT and SIGHUP while it exists.
    QtWindowSystem();
    ~QtWindowSystem() override;

    HWND CreateFormWindow(IWindowClient* client) override;
    void DestroyFormWindow(HWND window) override;
    void SetWindowBounds(HWND window, int left, int top, int width, int height) override;
    void SetWindowVisible(HWND window, bool visible) override;
    void SetWindowMask(HWND window, const QRegion& region) override;
    void UpdateWindowImage(HWND window, const QImage& image, const QRegion& dirty) override;
    std::optional<QRect> ShownArea(HWND window) override;
    void AccessibleChanged(HWND window) override;
    void SystemMove(HWND window) override;
    void ReleaseCapture() override;
    void ShowApplicationWindow(bool visible) override;
    TimerId StartTimer(int intervalMs, std::function<void()> tick) override;
    void StopTimer(TimerId timer) override;
    void Post(std::function<void()> call) override;
    bool ShellNotifyIcon(std::uint32_t message, const NotifyIconData& data) override;
    bool SetTrayIconMenu(HWND window, std::uint32_t id, TrayMenu menu) override;
    bool SetTrayIconDescription(HWND window, std::uint32_t id, const std::string& text) override;
    int PopupMenu(const std::vector<MenuEntry>& entries, Point at) override;
    int MessageBox(const std::string& title, const std::string& text, DialogType type,
                   DialogButtons buttons) override;
    Point CursorPos() override;
    int ScreenWidth() override;
    int ScreenHeight() override;
    int RunMessageLoop() override;
    void QuitMessageLoop(int exitCode) override;

    // The system ends the program: the first form still open hears it (it records what it
    // holds and ends the loop); with no form the loop just ends. Only the first call acts.
    void EndWindowSystem();
    // The display went away while the loop ran: ends as above, with no window opened since.
    void DisplayLost();
    bool MessageLoopRunning() const { return loopDepth_ > 0; }

    // The tray offers `picture` with `drawn` (it at other sizes), under the icon theme's name
    // `themeName` where the theme has it (TrayIcons::DescribePicture).
    void DescribeTrayPicture(const QImage& picture, std::vector<QImage> drawn, const QString& themeName) {
        tray_.DescribePicture(picture, std::move(drawn), themeName);
    }
    // The same with the drawings as image files (PNG) and the name in UTF-8, as the program
    // carries them (app/IconSizes.h).
    void DescribeTrayPictureFiles(const QImage& picture, const std::vector<std::string_view>& drawnFiles,
                                  const std::string& themeName) {
        DescribeTrayPicture(picture, PicturesFromFiles(drawnFiles), QString::fromStdString(themeName));
    }

    // For tests.
    QWidget* FormWidget(HWND window) const;
    const TrayIcons& Tray() const { return tray_; }
    void AssumeTrayHost(TrayHost host) { tray_.AssumeHost(host); }
    void UseTrayBus(const QString& address) { tray_.UseBus(address); }

private:
    FormWindow* Find(HWND window) const;

    std::map<HWND, QPointer<FormWindow>> forms_;  // by handle, so the first is the oldest
    HWND nextWindow_ = 0x300000;
    struct Timer {
        std::unique_ptr<QTimer> Qt;
        std::function<void()> Tick;
    };
    std::map<TimerId, Timer> timers_;
    TimerId nextTimer_ = 1;
    TrayIcons tray_;
    std::unique_ptr<EndingSignals> signals_;
    QMetaObject::Connection sessionEnding_;
    bool ending_ = false;
    bool displayLost_ = false;
    int loopDepth_ = 0;
};

// Creates the application object and installs the Qt window system as the one in use. Under a
// Wayland session the program asks for X (XWayland): only there may it place its own window.
// Answers the window system installed.
QtWindowSystem& InstallQtWindowSystem(int& argc, char** argv);

}  // namespace platform
