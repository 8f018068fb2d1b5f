// The Qt tray icons on each kind of host: the menu exported to a StatusNotifierItem host (its
// entries, their check marks, the command each runs, answered before it runs) and none in an
// XEmbed tray, where Qt would open it over the program's own; presses as typed activations.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/TrayIconSizes.h"
#include "qt_event_loop.h"

namespace platform {
namespace {

// The icon's window: records each callback with the cursor the program would read meanwhile.
struct IconWindow {
    struct Got {
        std::intptr_t Mouse;
        Point Cursor;
        bool operator==(const Got&) const = default;
    };
    HWND Handle = CreateChildWindowHandle(0);
    std::vector<Got> Received;
    std::function<void()> OnMessage;
    IconWindow() {
        SetWindowProc(Handle, [this](unsigned, std::uintptr_t, std::intptr_t lParam) -> std::intptr_t {
            POINT p{};
            GetCursorPos(&p);
            Received.push_back({lParam, Point{p.x, p.y}});
            if (OnMessage) OnMessage();
            return 0;
        });
    }
    ~IconWindow() { DestroyWindowHandle(Handle); }
};

// The program's side of a menu: four commands, one of which toggles its own check mark.
struct ProgramMenu {
    std::vector<MenuEntry> Entries{{"&Réinitialiser le compteur"}, {"&Masquer"}, {"&Quitter", true}, {"&A propos de ..."}};
    std::vector<int> Chosen;
    std::function<void(int)> OnChoose;
    TrayMenu Tray() {
        return TrayMenu{[this] { return Entries; },
                        [this](int i) {
                            Chosen.push_back(i);
                            if (i == 1) Entries[1].Checked = !Entries[1].Checked;
                            if (OnChoose) OnChoose(i);
                        }};
    }
};

class QtTray : public ::testing::Test {
protected:
    QtTray() : previous_(Current().Windows) { Current().Windows = &windows; }
    ~QtTray() override { Current().Windows = previous_; }

    IWindowSystem* previous_;
    QtWindowSystem windows;
    IconWindow target;
    ProgramMenu program;
    NotifyIconData data{0, 1, NIF_MESSAGE | NIF_ICON | NIF_TIP, 0x8200, 0, "Lignoscope"};

    QSystemTrayIcon* AddIcon(TrayHost host) {
        windows.AssumeTrayHost(host);
        data.Wnd = target.Handle;
        EXPECT_TRUE(windows.ShellNotifyIcon(NIM_ADD, data));
        EXPECT_TRUE(windows.SetTrayIconMenu(target.Handle, 1, program.Tray()));
        return windows.Tray().Find(target.Handle, 1);
    }
};

QStringList Texts(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions()) out << a->text() + (a->isChecked() ? " [x]" : "");
    return out;
}

TEST_F(QtTray, AStatusNotifierItemExportsTheProgramsMenuAndRunsItsCommandsAfterTheHostsCall) {
    QSystemTrayIcon* icon = AddIcon(TrayHost::StatusNotifier);
    ASSERT_NE(icon, nullptr);
    QMenu* menu = icon->contextMenu();
    ASSERT_NE(menu, nullptr) << "nothing for a host that draws menus itself";
    EXPECT_EQ(Texts(menu), (QStringList{"&Réinitialiser le compteur", "&Masquer", "&Quitter", "&A propos de ..."}));
    EXPECT_FALSE(menu->actions()[1]->isCheckable()) << "an unchecked entry shows no box";

    // Chosen in the host: the command runs once the host's call is answered (it may be modal).
    menu->actions()[1]->trigger();
    EXPECT_TRUE(program.Chosen.empty()) << "ran inside the host's call";
    ASSERT_TRUE(RunEventsUntil([&] { return !program.Chosen.empty(); }));
    EXPECT_EQ(program.Chosen, std::vector<int>{1});
    EXPECT_EQ(Texts(menu), (QStringList{"&Réinitialiser le compteur", "&Masquer [x]", "&Quitter", "&A propos de ..."}));
    menu->actions()[1]->trigger();  // Qt would tick it off itself: the program's state decides
    ASSERT_TRUE(RunEventsUntil([&] { return program.Chosen.size() == 2; }));
    EXPECT_FALSE(menu->actions()[1]->isChecked());

    // Changed by the program elsewhere: in step when the host opens the menu, or at the next
    // update of the icon (every second).
    program.Entries[1].Checked = true;
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    program.Entries[1].Checked = false;
    program.Entries[3].Enabled = false;
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
    EXPECT_FALSE(menu->actions()[1]->isChecked());
    EXPECT_FALSE(menu->actions()[3]->isEnabled());
    EXPECT_EQ(menu->actions().size(), 4);

    // A command that removes the icon ("Quitter"): the menu goes with it, later.
    program.OnChoose = [&](int) { windows.ShellNotifyIcon(NIM_DELETE, data); };
    QPointer<QMenu> watched(menu);
    menu->actions()[2]->trigger();
    ASSERT_TRUE(RunEventsUntil([&] { return program.Chosen.size() == 3; }));
    EXPECT_EQ(windows.Tray().Find(target.Handle, 1), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "the exported menu outlives its icon";
    EXPECT_FALSE(windows.SetTrayIconMenu(target.Handle, 1, program.Tray()));
}

TEST_F(QtTray, AHostsCallIsAnsweredFirstThenDeliveredWithThePointerWhereTheProgramOpensItsMenu) {
    QSystemTrayIcon* icon = AddIcon(TrayHost::StatusNotifier);
    ASSERT_NE(icon, nullptr);
    const QPoint pointer = QCursor::pos();
    emit icon->activated(QSystemTrayIcon::Context);  // what Qt does on the host's ContextMenu
    EXPECT_TRUE(target.Received.empty()) << "delivered inside the host's call";
    ASSERT_TRUE(RunEventsUntil([&] { return !target.Received.empty(); }));
    emit icon->activated(QSystemTrayIcon::Trigger);
    emit icon->activated(QSystemTrayIcon::MiddleClick);
    ASSERT_TRUE(RunEventsUntil([&] { return target.Received.size() == 3; }));
    const Point at{pointer.x(), pointer.y()};
    EXPECT_EQ(target.Received, (std::vector<IconWindow::Got>{{WM_RBUTTONDOWN, at}, {WM_LBUTTONDOWN, at}, {WM_MBUTTONDOWN, at}}));

    // An icon removed before its call is delivered: nothing reaches the window.
    emit icon->activated(QSystemTrayIcon::Context);
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_DELETE, data));
    RunQueued();
    EXPECT_EQ(target.Received.size(), 3u);
}

TEST_F(QtTray, AnXEmbedIconExportsNoMenuAndDeliversThePressAtOnceWithItsPoint) {
    QSystemTrayIcon* icon = AddIcon(TrayHost::XEmbed);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->contextMenu(), nullptr) << "Qt would open it on the right button, over the program's menu";
    const QPoint pointer = QCursor::pos();
    const Point at{pointer.x(), pointer.y()};
    emit icon->activated(QSystemTrayIcon::Context);
    emit icon->activated(QSystemTrayIcon::Trigger);
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(target.Received, (std::vector<IconWindow::Got>{{WM_RBUTTONDOWN, at}, {WM_LBUTTONDOWN, at}, {WM_LBUTTONDBLCLK, at}}));

    // The program may remove the icon from its own handler.
    target.OnMessage = [&] { windows.ShellNotifyIcon(NIM_DELETE, data); };
    emit icon->activated(QSystemTrayIcon::Context);
    EXPECT_EQ(windows.Tray().Find(target.Handle, 1), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A panel takes the picture of its own size from those the icon offers: each must be the
// 16-pixel picture with whole pixels, never a blurred scaling.
TEST_F(QtTray, TheIconOffersThePictureAtEverySizePanelsDrawCrisp) {
    QImage frame(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) frame.setPixelColor(x, y, QColor::fromHsv((x * 16 + y * 7) % 360, 200, 100 + x * 9, x == 0 ? 0 : 255));
    const HICON handle = CreateIconHandle(frame);
    data.Icon = handle;
    QSystemTrayIcon* icon = AddIcon(TrayHost::StatusNotifier);
    ASSERT_NE(icon, nullptr);
    const QList<QSize> offered = icon->icon().availableSizes();
    struct Case {
        int Size, Factor, Border;
    };
    for (Case c : {Case{16, 1, 0}, Case{22, 1, 3}, Case{24, 1, 4}, Case{32, 2, 0}, Case{48, 3, 0}, Case{64, 4, 0}}) {
        SCOPED_TRACE(c.Size);
        EXPECT_TRUE(offered.contains(QSize(c.Size, c.Size)));
        const QImage got = icon->icon().pixmap(QSize(c.Size, c.Size)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(got.size(), QSize(c.Size, c.Size));
        int wrong = 0;
        for (int y = 0; y < c.Size; ++y)
            for (int x = 0; x < c.Size; ++x) {
                const int sx = (x - c.Border) / c.Factor, sy = (y - c.Border) / c.Factor;
                const bool inside = x >= c.Border && y >= c.Border && sx < 16 && sy < 16;
                const QRgb want = inside ? frame.pixel(sx, sy) : qRgba(0, 0, 0, 0);
                const QRgb have = got.pixel(x, y);
                if (qAlpha(want) == 0 ? qAlpha(have) != 0 : have != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_DELETE, data));
    DestroyIconHandle(handle);
}

// A picture the program describes with drawings of it at other sizes (its animation's frames,
// its icon) is offered at each size as drawn, pixel for pixel, and as the program's own pixels
// at its own size; a size it has no drawing for is still offered, made from the picture; an
// undescribed picture is offered as before.
TEST_F(QtTray, ADescribedPictureIsOfferedAsDrawnAtEachSize) {
    auto solid = [](int size, QColor colour) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        image.setPixel(size - 1, 0, qRgba(0, 0, 0, 0));  // a corner cut, as the art has
        return image;
    };
    const QImage picture = solid(16, Qt::blue);
    std::vector<QImage> drawn;
    for (int size : {16, 22, 24, 32, 48})  // none at 64; the 16 one differs from the picture
        drawn.push_back(solid(size, QColor::fromHsv(size * 5, 255, 200)));
    windows.DescribeTrayPicture(picture, drawn, QString());
    const HICON handle = CreateIconHandle(picture);
    data.Icon = handle;
    QSystemTrayIcon* icon = AddIcon(TrayHost::StatusNotifier);
    ASSERT_NE(icon, nullptr);
    auto at = [&](int size) {
        return icon->icon().pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_EQ(at(16), picture);
    for (const QImage& image : drawn) {
        if (image.width() == 16) continue;
        EXPECT_EQ(at(image.width()), image) << image.width();
    }
    EXPECT_EQ(at(64), TrayPictureAtSize(picture, 64));

    const HICON other = CreateIconHandle(solid(16, Qt::green));
    data.Icon = other;
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
    EXPECT_EQ(at(48), TrayPictureAtSize(solid(16, Qt::green), 48));

    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_DELETE, data));
    DestroyIconHandle(handle);
    DestroyIconHandle(other);
}

}  // namespace
}  // namespace platform
