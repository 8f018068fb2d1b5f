// The Qt window system on Qt's offscreen platform: what a form window shows and reports, timers
// in and out of modal loops, the popup menu's layout and choices, the tray icon's repeats and
// presses, the message boxes' answers and the ways the message loop ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <set>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/FormWindow.h"
#include "platform/qt/MenuCaption.h"
#include "platform/qt/MessageBoxDialog.h"
#include "platform/qt/PopupMenuWidget.h"
#include "platform/qt/QtWindowSystem.h"
#include "qt_event_loop.h"
#include "rtl/SysUtils.h"

namespace platform {
namespace {

// Runs events until a timer of `intervalMs` started now has ticked `ticks` times. A timer of the
// same interval started earlier would have ticked by then too, however slow the machine: a
// check that such a timer does not tick waits for this rather than for a fixed time.
void RunEventsForTicksOf(int intervalMs, int ticks) {
    int seen = 0;
    QTimer control;
    control.setTimerType(Qt::CoarseTimer);
    control.setInterval(intervalMs);
    QObject::connect(&control, &QTimer::timeout, [&] { ++seen; });
    control.start();
    EXPECT_TRUE(RunEventsUntil([&] { return seen >= ticks; })) << "the control timer did not tick";
}

// Runs events until the event loop has seen and handled every descriptor that is ready now (the
// byte a signal handler has written to its pipe, ...): a byte written now to a pipe of our own
// is seen by the same poll, and the notifiers a poll finds ready are handled in one pass.
void RunEventsUntilReadyDescriptorsHandled() {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    bool seen = false;
    {
        QSocketNotifier notifier(fds[0], QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            seen = true;
            notifier.setEnabled(false);
        });
        EXPECT_TRUE(RunEventsUntil([&] { return seen; }));
    }
    ::close(fds[0]);
    ::close(fds[1]);
}

// Runs `action` from the event loop once the modal call that follows has started (unless
// `context` is gone by then).
void Later(int ms, std::function<void()> action, QObject* context = qApp) {
    QTimer::singleShot(ms, context, std::move(action));
}

void PressKey(QWidget* target, int key, const QString& text = QString()) {
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
}

struct RecordingClient : IWindowClient {
    struct Mouse {
        std::string What;
        std::optional<MouseButton> Button;
        ShiftFlags Shift;
        int X, Y;
    };
    std::vector<Mouse> Events;
    int CloseRequests = 0;
    int Endings = 0;
    std::function<void()> OnPress;

    void WindowMouseDown(MouseButton button, ShiftFlags shift, int x, int y) override {
        Events.push_back({"down", button, shift, x, y});
        if (OnPress) OnPress();
    }
    void WindowMouseMove(ShiftFlags shift, int x, int y) override {
        Events.push_back({"move", std::nullopt, shift, x, y});
    }
    void WindowMouseUp(MouseButton button, ShiftFlags shift, int x, int y) override {
        Events.push_back({"up", button, shift, x, y});
    }
    void WindowCloseRequested() override { ++CloseRequests; }
    void WindowMaximizeRequested() override {}
    void WindowSystemEnding() override { ++Endings; }
};

// Records the regions the window repaints.
struct PaintRecorder : QObject {
    QRegion Painted;
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            Painted += static_cast<QPaintEvent*>(event)->region();
            ++Paints;
        }
        return false;
    }
    void Clear() {
        Painted = QRegion();
        Paints = 0;
    }
};

QImage TwoColourImage(QSize size, QColor left, QColor right) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(right);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x) image.setPixelColor(x, y, left);
    return image;
}

class QtBackend : public ::testing::Test {
protected:
    QtWindowSystem windows;
    RecordingClient client;
};

// ---- form windows ----

TEST_F(QtBackend, FormWindowShowsItsPictureClippedToItsMaskWherePlaced) {
    HWND h = windows.CreateFormWindow(&client);
    QWidget* w = windows.FormWidget(h);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));

    // Hanging off the top edge of the screen, as the skin does.
    windows.SetWindowBounds(h, 100, -48, 40, 60);
    QRegion mask = QRegion(0, 0, 40, 50) + QRegion(10, 50, 20, 10);
    windows.SetWindowMask(h, mask);
    windows.UpdateWindowImage(h, TwoColourImage({40, 60}, Qt::red, Qt::blue), QRegion(0, 0, 40, 60));
    windows.SetWindowVisible(h, true);
    QCoreApplication::processEvents();

    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry(), QRect(100, -48, 40, 60));
    EXPECT_EQ(w->mask(), mask);
    QImage shown = w->grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(35, 55), QColor(Qt::blue));

    windows.SetWindowMask(h, QRegion());
    EXPECT_TRUE(w->mask().isEmpty());
    windows.SetWindowVisible(h, false);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(QtBackend, FormWindowRepaintsOnlyWhatChangedAndNothingWhenMoved) {
    HWND h = windows.CreateFormWindow(&client);
    QWidget* w = windows.FormWidget(h);
    windows.SetWindowBounds(h, 10, 10, 40, 30);
    windows.UpdateWindowImage(h, TwoColourImage({40, 30}, Qt::red, Qt::blue), QRegion(0, 0, 40, 30));
    PaintRecorder recorder;
    w->installEventFilter(&recorder);
    windows.SetWindowVisible(h, true);
    ASSERT_TRUE(RunEventsUntil([&] { return recorder.Paints >= 1; })) << "never shown";
    // Whatever else showing the window brought along (exposures, a move) is handled too.
    QCoreApplication::processEvents();

    recorder.Clear();
    const QRect dirty(2, 3, 5, 4);
    windows.UpdateWindowImage(h, TwoColourImage({40, 30}, Qt::green, Qt::green), dirty);
    EXPECT_TRUE(RunEventsUntil([&] { return recorder.Paints >= 1; }));
    EXPECT_EQ(recorder.Painted, QRegion(dirty));

    // A repaint that a move asked for, early or late, comes before the repaint of a marker asked
    // for once the moves' events are handled, or is merged into it: the marker's paint, seen
    // alone, shows that the moves asked for none.
    recorder.Clear();
    for (int step = 1; step <= 5; ++step) windows.SetWindowBounds(h, 10 + step, 10, 40, 30);
    QCoreApplication::processEvents();
    const QRect marker(39, 29, 1, 1);
    w->update(marker);
    EXPECT_TRUE(RunEventsUntil([&] { return recorder.Paints >= 1; }));
    EXPECT_EQ(recorder.Paints, 1);
    EXPECT_EQ(recorder.Painted, QRegion(marker)) << "the moves repainted the window";
    EXPECT_EQ(w->pos(), QPoint(15, 10));
    w->removeEventFilter(&recorder);
}

// A screen-wide form whose mask is a small skin: the native window covers the mask's bounding
// box only, and the form still sees its own bounds, coordinates and shown area.
TEST_F(QtBackend, FormWindowCoversOnlyItsMasksBoundingBoxWhileTheFormKeepsItsGeometry) {
    HWND h = windows.CreateFormWindow(&client);
    auto* w = static_cast<FormWindow*>(windows.FormWidget(h));
    const int screenWidth = windows.ScreenWidth();
    windows.SetWindowBounds(h, 0, -48, 930, 740);
    const QRegion skin = QRegion(176, 0, 69, 7) + QRegion(12, 7, 252, 41) + QRegion(22, 48, 47, 38);
    windows.SetWindowMask(h, skin);
    windows.SetWindowBounds(h, 0, -48, screenWidth, 740);
    windows.SetWindowBounds(h, 40, -48, screenWidth, 740);
    QImage picture = TwoColourImage({screenWidth, 740}, Qt::red, Qt::blue);
    picture.setPixelColor(12, 7, Qt::green);
    windows.UpdateWindowImage(h, picture, QRegion(0, 0, screenWidth, 740));
    windows.SetWindowVisible(h, true);
    QCoreApplication::processEvents();

    // The native window: the box (12,0)-(264,86), shaped inside it.
    EXPECT_EQ(w->geometry(), QRect(40 + 12, -48, 252, 86));
    EXPECT_EQ(w->mask(), skin.translated(-12, 0));
    EXPECT_EQ(w->NativeArea(), QRect(12, 0, 252, 86));
    EXPECT_EQ(w->Bounds(), QRect(40, -48, screenWidth, 740));
    // The picture it shows is the box's part of the form's.
    const QImage shown = w->grab().toImage();
    EXPECT_EQ(shown.size(), QSize(252, 86));
    EXPECT_EQ(shown.pixelColor(0, 7), QColor(Qt::green));
    // What is shown, in form pixels: the box, less the rows above the screen.
    EXPECT_EQ(windows.ShownArea(h), std::optional<QRect>(QRect(12, 48, 252, 38)));

    // Mouse coordinates reach the form in its own pixels.
    client.Events.clear();
    const QPointF at(21, 50);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    ASSERT_EQ(client.Events.size(), 1u);
    EXPECT_EQ(QPoint(client.Events[0].X, client.Events[0].Y), QPoint(21 + 12, 50));

    // A move keeps the box; the drop shows the whole skin.
    windows.SetWindowBounds(h, 41, 48, screenWidth, 740);
    EXPECT_EQ(w->Bounds().topLeft(), QPoint(41, 48));
    EXPECT_EQ(w->geometry().size(), QSize(252, 86));
    EXPECT_EQ(windows.ShownArea(h), std::optional<QRect>(QRect(12, 0, 252, 86)));

    // Without a mask the window is the whole form again.
    windows.SetWindowMask(h, QRegion());
    EXPECT_EQ(w->NativeArea(), QRect(0, 0, screenWidth, 740));
    EXPECT_EQ(w->geometry().size(), QSize(screenWidth, 740));
}

TEST_F(QtBackend, MouseReachesTheFormWithButtonAndShiftState) {
    HWND h = windows.CreateFormWindow(&client);
    QWidget* w = windows.FormWidget(h);
    constexpr auto left = MouseButton::Left, right = MouseButton::Right, middle = MouseButton::Middle;
    const struct {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons held;  // after the event, as Qt reports them
        Qt::KeyboardModifiers modifiers;
        std::string what;
        std::optional<MouseButton> formButton;
        ShiftFlags shift;
    } cases[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, "down", left, kLeftHeld},
        {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier, "down", right,
         kRightHeld | kShiftKey},
        {QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton | Qt::LeftButton, Qt::ControlModifier, "down",
         middle, kMiddleHeld | kLeftHeld | kCtrlKey},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier, "down", left,
         kLeftHeld | kAltKey},
        {QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Qt::NoModifier, "up", right, 0},
        {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, "up",
         left, kRightHeld | kShiftKey | kCtrlKey},
        {QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Qt::NoModifier, "move", std::nullopt, 0},
        {QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::NoModifier, "move", std::nullopt, kLeftHeld},
    };
    // The flags keep the values the class library has always read (ssLeft 8, ssShift 1, ...).
    static_assert(kShiftKey == 1 && kAltKey == 2 && kCtrlKey == 4);
    static_assert(kLeftHeld == 8 && kRightHeld == 16 && kMiddleHeld == 32);
    for (const auto& c : cases) {
        client.Events.clear();
        const QPointF at(7, 9);
        QMouseEvent event(c.type, at, w->mapToGlobal(at), c.button, c.held, c.modifiers);
        QCoreApplication::sendEvent(w, &event);
        ASSERT_EQ(client.Events.size(), 1u) << c.what << " " << c.button;
        const auto& got = client.Events.front();
        EXPECT_EQ(got.What, c.what);
        EXPECT_EQ(got.Button, c.formButton) << c.what << " " << c.button;
        EXPECT_EQ(got.Shift, c.shift) << c.what << " " << c.button;
        EXPECT_EQ(QPoint(got.X, got.Y), QPoint(7, 9));
    }
}

TEST_F(QtBackend, CloseRequestGoesToTheFormAndTheWindowStays) {
    HWND h = windows.CreateFormWindow(&client);
    windows.SetWindowBounds(h, 0, 0, 20, 20);
    windows.SetWindowVisible(h, true);
    QWidget* w = windows.FormWidget(h);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(client.CloseRequests, 1);
}

TEST_F(QtBackend, FormMayDestroyItsWindowFromThatWindowsOwnEvent) {
    HWND h = windows.CreateFormWindow(&client);
    QPointer<QWidget> w = windows.FormWidget(h);
    client.OnPress = [&] { windows.DestroyFormWindow(h); };
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    EXPECT_EQ(windows.FormWidget(h), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    windows.SetWindowBounds(h, 1, 1, 1, 1);  // a stale handle is ignored
}

// ---- timers ----

// A busy machine may make ticks late, never early: three ticks take at least about three
// intervals (a coarse timer may fire up to 5 % early), however slow the machine.
TEST_F(QtBackend, TimerTicksAtItsIntervalUntilStopped) {
    int ticks = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    TimerId id = windows.StartTimer(100, [&] { ++ticks; });
    ASSERT_TRUE(RunEventsUntil([&] { return ticks >= 3; }));
    // Coarse timers may fire up to 5 % early, and the clock reads whole milliseconds: never
    // early by more than that, however late a loaded machine makes them.
    EXPECT_GE(elapsed.elapsed(), 3 * 90);
    windows.StopTimer(id);
    const int stoppedAt = ticks;
    RunEventsForTicksOf(100, 3);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(QtBackend, TimerMayStopItselfFromItsTick) {
    int ticks = 0;
    TimerId id = 0;
    id = windows.StartTimer(10, [&] {
        ++ticks;
        windows.StopTimer(id);
    });
    ASSERT_TRUE(RunEventsUntil([&] { return ticks >= 1; }));
    RunEventsForTicksOf(10, 3);
    EXPECT_EQ(ticks, 1);
}

// A failure escaping a tick is reported on standard error in the program's language, whole
// (a NUL byte from a damaged log shown, not cutting the text), and the timer keeps ticking.
TEST_F(QtBackend, AFailingTickIsReportedWholeInFrenchAndTheTimerGoesOn) {
    const struct {
        const char* name;
        std::function<void()> fail;
        std::string report;
    } cases[] = {
        {"program error", [] { throw Exception(std::string("'1") + '\0' + "' n'est pas une valeur entière correcte"); },
         "lignoscope: minuterie : '1\\0' n'est pas une valeur entière correcte\n"},
        {"anything else", [] { throw 42; }, "lignoscope: minuterie : Exception inconnue\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int ticks = 0;
        testing::internal::CaptureStderr();
        const TimerId id = windows.StartTimer(10, [&] {
            if (++ticks == 1) c.fail();
        });
        const bool ticked = RunEventsUntil([&] { return ticks >= 2; });
        windows.StopTimer(id);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(ticked);
        EXPECT_EQ(err, c.report);
    }
}

// ---- message boxes ----

TEST_F(QtBackend, MessageBoxAnswersWithTheButtonAndTimersTickMeanwhile) {
    const struct {
        DialogButtons buttons;
        int key;
        int answer;
    } cases[] = {
        {DialogButtons::YesNo, Qt::Key_Return, mrYes},  // "Oui" is the default button
        {DialogButtons::YesNo, Qt::Key_Escape, mrNo},
        {DialogButtons::Ok, Qt::Key_Escape, mrOk},
        {DialogButtons::Ok, Qt::Key_Return, mrOk},
    };
    for (const auto& c : cases) {
        int ticks = 0;
        TimerId id = windows.StartTimer(20, [&] { ++ticks; });
        QPoint centre;
        // Answered once the box is open and the timer has ticked three times under it, however
        // long that takes on a busy machine.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (box == nullptr || ticks < 3) return;
            answer.stop();
            centre = box->geometry().center();
            PressKey(box, c.key);
        });
        answer.start(10);
        EXPECT_EQ(windows.MessageBox("Titre", "Texte", DialogType::Confirmation, c.buttons), c.answer) << c.key;
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        EXPECT_LE(std::abs(centre.x() - screenCentre.x()), 2) << "box not centred across the screen";
        EXPECT_LE(std::abs(centre.y() - screenCentre.y()), 2) << "box not centred down the screen";
        EXPECT_GE(ticks, 3) << "timers stopped while the box was open";
        windows.StopTimer(id);
    }
}

TEST(QtMessageBox, CarriesTitleTextIconAndFrenchButtons) {
    auto box = CreateMessageBox("Lignoscope", "Effacer <b>tout</b> ?", DialogType::Confirmation, DialogButtons::YesNo);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Lignoscope"));
    EXPECT_EQ(box->text(), QStringLiteral("Effacer <b>tout</b> ?"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_EQ(box->buttons().size(), 2);
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("&Oui"));
    EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("&Non"));

    const struct {
        DialogType type;
        QMessageBox::Icon icon;
    } icons[] = {{DialogType::Information, QMessageBox::Information},
                 {DialogType::Error, QMessageBox::Critical}};
    for (const auto& c : icons) {
        auto ok = CreateMessageBox("t", "x", c.type, DialogButtons::Ok);
        EXPECT_EQ(ok->icon(), c.icon);
        ASSERT_EQ(ok->buttons().size(), 1);
        EXPECT_EQ(ok->buttons().front()->text(), QStringLiteral("OK"));
    }
}

// ---- popup menu ----

TEST(QtMenuCaption, StripsMarksAndFindsTheAccessKey) {
    const struct {
        const char* caption;
        const char* text;
        int keyIndex;
    } cases[] = {
        {"&Quitter", "Quitter", 0},
        {"Re&mise à zéro", "Remise à zéro", 2},
        {"Sans clé", "Sans clé", -1},
        {"Pierre && Paul", "Pierre & Paul", -1},
        {"&&A&bc", "&Abc", 2},
        {"&Un &deux", "Un deux", 0},  // only the first mark names the key
        {"Fin&", "Fin", -1},
        {"&Éteindre", "Éteindre", 0},
    };
    for (const auto& c : cases) {
        MenuCaption parsed = ParseMenuCaption(c.caption);
        EXPECT_EQ(parsed.Text, QString::fromUtf8(c.text)) << c.caption;
        EXPECT_EQ(parsed.KeyIndex, c.keyIndex) << c.caption;
    }
    EXPECT_EQ(ParseMenuCaption("&Quitter").Key(), QLatin1Char('Q'));
    EXPECT_TRUE(MatchesAccessKey(QLatin1Char('Q'), QLatin1Char('q')));
    EXPECT_TRUE(MatchesAccessKey(ParseMenuCaption("&Éteindre").Key(), QString::fromUtf8("é").at(0)));
    EXPECT_FALSE(MatchesAccessKey(QChar(), QLatin1Char('q')));
}

std::vector<MenuEntry> TwoColumnMenu() {
    return {{"&Statistiques", false, true, true},
            {"&Remise à zéro", false, false, false},
            {"À &propos", true, false, true},
            {"&Quitter", false, false, true}};
}

TEST(QtPopupMenu, BarBreakStartsASecondColumnPastAVerticalLine) {
    PopupMenuWidget menu(TwoColumnMenu());
    const auto& r = menu.EntryRects();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].x(), r[1].x());
    EXPECT_EQ(r[2].x(), r[3].x());
    EXPECT_EQ(r[0].y(), r[2].y());
    EXPECT_EQ(r[1].y(), r[3].y());
    EXPECT_LT(r[0].y(), r[1].y());
    ASSERT_EQ(menu.ColumnSeparatorXs().size(), 1u);
    const int line = menu.ColumnSeparatorXs().front();
    EXPECT_GT(line, std::max(r[0].right(), r[1].right()));
    EXPECT_LT(line, r[2].left());
    EXPECT_TRUE(menu.rect().contains(r[3]));
    EXPECT_EQ(menu.Column(1), 0);
    EXPECT_EQ(menu.Column(2), 1);

    // A bar break on the first entry starts no empty column.
    PopupMenuWidget single({{"&A", true, false, true}, {"&B", false, false, true}});
    EXPECT_TRUE(single.ColumnSeparatorXs().empty());
    EXPECT_EQ(single.EntryRects()[0].x(), single.EntryRects()[1].x());

    EXPECT_EQ(menu.objectName(), QStringLiteral("LignoscopePopupMenu"));
    EXPECT_EQ(menu.windowTitle(), QStringLiteral("Menu"));
}

TEST(QtPopupMenu, KeyboardChoosesOrDismisses) {
    const struct {
        const char* name;
        std::vector<std::pair<int, QString>> keys;
        int chosen;
    } cases[] = {
        {"enter on a disabled entry does nothing",
         {{Qt::Key_Down, {}}, {Qt::Key_Down, {}}, {Qt::Key_Return, {}}, {Qt::Key_Escape, {}}},
         -1},
        {"down, enter", {{Qt::Key_Down, {}}, {Qt::Key_Return, {}}}, 0},
        {"up wraps to the column's end",
         {{Qt::Key_Down, {}}, {Qt::Key_Right, {}}, {Qt::Key_Up, {}}, {Qt::Key_Enter, {}}},
         3},
        {"right keeps the row", {{Qt::Key_Down, {}}, {Qt::Key_Down, {}}, {Qt::Key_Right, {}}, {Qt::Key_Return, {}}},
         3},
        {"left wraps round the columns", {{Qt::Key_Down, {}}, {Qt::Key_Left, {}}, {Qt::Key_Return, {}}}, 2},
        {"access key, either case", {{Qt::Key_Q, QStringLiteral("q")}}, 3},
        {"access key inside the caption", {{Qt::Key_P, QStringLiteral("P")}}, 2},
        {"access key of a disabled entry", {{Qt::Key_R, QStringLiteral("r")}, {Qt::Key_Escape, {}}}, -1},
        {"escape", {{Qt::Key_Escape, {}}}, -1},
    };
    for (const auto& c : cases) {
        PopupMenuWidget menu(TwoColumnMenu());
        Later(0, [&] {
            for (const auto& [key, text] : c.keys)
                if (menu.isVisible()) PressKey(&menu, key, text);
            menu.close();  // a sequence that chose nothing must not leave the test waiting
        });
        EXPECT_EQ(menu.Exec(QPoint(20, 20)), c.chosen) << c.name;
        EXPECT_FALSE(menu.isVisible());
    }
}

TEST(QtPopupMenu, MouseChoosesOnReleaseOnceArmedAndDismissesOutside) {
    PopupMenuWidget menu(TwoColumnMenu());
    const QPoint onQuit = menu.EntryRects()[3].center();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(menu.mapToGlobal(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&menu, &event);
    };

    Later(0, [&] {
        // The release of the click that opened the menu picks nothing, even over an entry.
        send(QEvent::MouseButtonRelease, onQuit, Qt::NoButton);
        EXPECT_TRUE(menu.isVisible());
        send(QEvent::MouseMove, onQuit + QPoint(1, 0), Qt::NoButton);
        EXPECT_EQ(menu.Highlighted(), 3);
        send(QEvent::MouseButtonPress, menu.EntryRects()[1].center(), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, menu.EntryRects()[1].center(), Qt::NoButton);  // disabled
        EXPECT_TRUE(menu.isVisible());
        send(QEvent::MouseButtonPress, onQuit, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, onQuit, Qt::NoButton);
    });
    EXPECT_EQ(menu.Exec(QPoint(30, 30)), 3);

    Later(0, [&] { send(QEvent::MouseButtonPress, QPoint(-5, -5), Qt::LeftButton); });
    EXPECT_EQ(menu.Exec(QPoint(30, 30)), -1);
}

TEST(QtPopupMenu, StaysOnTheScreen) {
    const QRect screen(0, 0, 800, 600);
    const QSize size(200, 100);
    const struct {
        QPoint at;
        QPoint placed;
    } cases[] = {
        {{10, 20}, {10, 20}},      // fits
        {{700, 20}, {500, 20}},    // right edge overflows: opens to the left of the point
        {{750, 560}, {550, 460}},  // bottom right corner, as from a tray icon
        {{150, 580}, {150, 480}},
        {{-30, -10}, {0, 0}},
        {{100, 550}, {100, 450}},
    };
    for (const auto& c : cases) EXPECT_EQ(PopupMenuWidget::PlaceOnScreen(c.at, size, screen), c.placed) << c.at.x();
    // Wider than the point leaves room for on either side: pushed back onto the screen.
    EXPECT_EQ(PopupMenuWidget::PlaceOnScreen({100, 0}, QSize(750, 50), screen), QPoint(50, 0));
}

// ---- tray icons ----

struct MessageWindow {
    HWND Handle = CreateChildWindowHandle(0);
    std::vector<std::pair<unsigned, std::intptr_t>> Received;
    std::function<void()> OnMessage;
    MessageWindow() {
        SetWindowProc(Handle, [this](unsigned msg, std::uintptr_t, std::intptr_t lParam) -> std::intptr_t {
            Received.emplace_back(msg, lParam);
            if (OnMessage) OnMessage();
            return 0;
        });
    }
    ~MessageWindow() { DestroyWindowHandle(Handle); }
};

QImage SolidIcon(QColor colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST_F(QtBackend, TrayIconChangesOnlyWhenPictureOrTipDo) {
    MessageWindow target;
    const HICON green = CreateIconHandle(SolidIcon(Qt::green));
    const HICON sameGreen = CreateIconHandle(SolidIcon(Qt::green));
    const HICON red = CreateIconHandle(SolidIcon(Qt::red));
    NotifyIconData data{target.Handle, 1, NIF_MESSAGE | NIF_ICON | NIF_TIP, 0x8001, green, "Connecté"};

    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_ADD, data));
    EXPECT_FALSE(windows.ShellNotifyIcon(NIM_ADD, data));
    QSystemTrayIcon* icon = windows.Tray().Find(target.Handle, 1);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), QString::fromUtf8("Connecté"));
    EXPECT_FALSE(icon->icon().isNull());
    EXPECT_EQ(windows.Tray().IconChanges(), 1);

    // The program sends the same request every second, even through another handle.
    EXPECT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
    data.Icon = sameGreen;
    EXPECT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
    EXPECT_EQ(windows.Tray().IconChanges(), 1);

    data.Icon = red;
    data.Tip = "Déconnecté";
    EXPECT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
    EXPECT_EQ(windows.Tray().IconChanges(), 2);
    EXPECT_EQ(icon->toolTip(), QString::fromUtf8("Déconnecté"));

    // Fields not flagged are left alone.
    data.Flags = NIF_TIP;
    data.Icon = green;
    data.Tip = "Autre";
    EXPECT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
    EXPECT_EQ(windows.Tray().IconChanges(), 2);
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Autre"));

    NotifyIconData other = data;
    other.Id = 2;
    EXPECT_FALSE(windows.ShellNotifyIcon(NIM_MODIFY, other));
    EXPECT_FALSE(windows.ShellNotifyIcon(NIM_DELETE, other));
    EXPECT_TRUE(windows.ShellNotifyIcon(NIM_DELETE, data));
    EXPECT_EQ(windows.Tray().Find(target.Handle, 1), nullptr);
    EXPECT_FALSE(windows.ShellNotifyIcon(NIM_DELETE, data));

    for (HICON h : {green, sameGreen, red}) DestroyIconHandle(h);
}

// The animation while connected: three frames in turn, each second in a new handle, and the
// tray painting the icon each time. Nothing may pile up: not the QIcons (each new one is a new
// entry in Qt's pixmap cache once painted, a kilobyte a second), not the handles, not the
// heap. Allocations are counted by the C library's arena (under the sanitizers their own
// allocator keeps them, and that part checks nothing).
TEST_F(QtBackend, AnAnimatedTrayIconKeepsMemoryFlat) {
    MessageWindow target;
    const QImage frames[] = {SolidIcon(Qt::red), SolidIcon(Qt::yellow), SolidIcon(Qt::blue)};
    NotifyIconData data{target.Handle, 1, NIF_MESSAGE | NIF_ICON | NIF_TIP, 0x8001, 0, "Connecté"};
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_ADD, data));
    QSystemTrayIcon* icon = windows.Tray().Find(target.Handle, 1);
    ASSERT_NE(icon, nullptr);
    const std::size_t handlesBefore = IconHandleCount();
    std::set<qint64> iconKeys;
    auto secondsConnected = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const HICON handle = CreateIconHandle(frames[i % 3]);
            data.Icon = handle;
            ASSERT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
            DestroyIconHandle(handle);
            iconKeys.insert(icon->icon().cacheKey());
            QImage tray(22, 22, QImage::Format_ARGB32);
            QPainter painter(&tray);
            icon->icon().paint(&painter, tray.rect());  // what an embedded tray icon paints
        }
    };
    secondsConnected(300);
    const std::size_t heapBefore = mallinfo2().uordblks;
    secondsConnected(3000);
    const std::size_t heapAfter = mallinfo2().uordblks;
    EXPECT_LE(iconKeys.size(), 3u) << "a new QIcon for a picture already shown";
    EXPECT_LT(heapAfter, heapBefore + 64 * 1024) << "the heap grew by " << (heapAfter - heapBefore)
                                                  << " bytes over 3000 seconds";
    EXPECT_EQ(IconHandleCount(), handlesBefore);
    EXPECT_TRUE(windows.ShellNotifyIcon(NIM_DELETE, data));
}

TEST_F(QtBackend, TrayIconPressReachesTheMessageWindowAsItsCallback) {
    MessageWindow target;
    NotifyIconData data{target.Handle, 7, NIF_MESSAGE | NIF_ICON | NIF_TIP, 0x8123, 0, "Lignoscope"};
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_ADD, data));
    QSystemTrayIcon* icon = windows.Tray().Find(target.Handle, 7);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->icon().isNull()) << "an icon with no picture shows nothing in a tray";
    EXPECT_EQ(icon->contextMenu(), nullptr);

    emit icon->activated(QSystemTrayIcon::Context);
    emit icon->activated(QSystemTrayIcon::Trigger);
    using Got = std::vector<std::pair<unsigned, std::intptr_t>>;
    EXPECT_EQ(target.Received, (Got{{0x8123u, 0x0204}, {0x8123u, 0x0201}}));

    // The program may remove the icon from its own handler.
    target.OnMessage = [&] { windows.ShellNotifyIcon(NIM_DELETE, data); };
    emit icon->activated(QSystemTrayIcon::Context);
    EXPECT_EQ(windows.Tray().Find(target.Handle, 7), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(QtBackend, TrayIconCarriesTheThemeNameForTheProgramsPictureWhereTheThemeHasIt) {
    // A theme of the test's own with one icon, red where the program's picture is blue.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString themeDir = dir.path() + "/icons/lgstest";
    ASSERT_TRUE(QDir().mkpath(themeDir + "/16x16/apps"));
    QFile index(themeDir + "/index.theme");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=lgstest\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n");
    index.close();
    ASSERT_TRUE(SolidIcon(Qt::red).save(themeDir + "/16x16/apps/io.github.lignoscope.Lignoscope.png"));
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({dir.path() + "/icons"});
    QIcon::setThemeName("lgstest");

    MessageWindow target;
    const QImage program = SolidIcon(Qt::blue);
    const HICON programIcon = CreateIconHandle(program);
    const HICON frame = CreateIconHandle(SolidIcon(Qt::yellow));
    windows.DescribeTrayPicture(program, {}, "io.github.lignoscope.Lignoscope");
    NotifyIconData data{target.Handle, 4, NIF_MESSAGE | NIF_ICON | NIF_TIP, 0x8125, programIcon, "Lignoscope"};
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_ADD, data));
    QSystemTrayIcon* icon = windows.Tray().Find(target.Handle, 4);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->icon().name(), QStringLiteral("io.github.lignoscope.Lignoscope"));
    // The pixels stay the program's own: an XEmbed tray shows what it always showed.
    EXPECT_EQ(icon->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32), program);
    EXPECT_TRUE(icon->icon().availableSizes().contains(QSize(16, 16)));

    data.Icon = frame;  // a frame of the animation: the pixels only
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
    EXPECT_TRUE(icon->icon().name().isEmpty());
    data.Icon = programIcon;
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
    EXPECT_EQ(icon->icon().name(), QStringLiteral("io.github.lignoscope.Lignoscope"));

    // A theme without the icon: no name, or hosts would look for one they cannot find.
    windows.DescribeTrayPicture(program, {}, "io.github.lignoscope.Absent");
    data.Icon = frame;
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
    data.Icon = programIcon;
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
    EXPECT_TRUE(icon->icon().name().isEmpty());
    EXPECT_FALSE(icon->icon().isNull());

    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_DELETE, data));
    DestroyIconHandle(programIcon);
    DestroyIconHandle(frame);
    QIcon::setThemeSearchPaths(oldPaths);
    QIcon::setThemeName(oldTheme);
}

// ---- the message loop and its end ----

TEST_F(QtBackend, QuitEndsTheLoopWithItsCodeEvenFromAnOpenMenu) {
    Later(0, [&] { windows.QuitMessageLoop(7); });
    EXPECT_EQ(windows.RunMessageLoop(), 7);

    int menuAnswer = 0;
    Later(0, [&] { menuAnswer = windows.PopupMenu(TwoColumnMenu(), Point{10, 10}); });
    Later(100, [&] { windows.QuitMessageLoop(3); });
    EXPECT_EQ(windows.RunMessageLoop(), 3);
    EXPECT_EQ(menuAnswer, -1);
    EXPECT_FALSE(windows.MessageLoopRunning());
}

TEST_F(QtBackend, TerminationSignalReachesTheFirstFormOnce) {
    RecordingClient second;
    windows.CreateFormWindow(&client);
    windows.CreateFormWindow(&second);
    for (int signal : {SIGTERM, SIGHUP}) {
        // The handler has written to its pipe once raise returns.
        std::raise(signal);
        EXPECT_TRUE(RunEventsUntil([&] { return client.Endings >= 1; }));
        RunEventsUntilReadyDescriptorsHandled();  // the signal is handled: a second ending would be here
    }
    EXPECT_EQ(client.Endings, 1);
    EXPECT_EQ(second.Endings, 0);
}

TEST(QtEnding, SignalWithNoFormEndsTheLoop) {
    QtWindowSystem windows;
    QObject fallback;
    Later(0, [] { std::raise(SIGINT); });
    Later(60'000, [&] { windows.QuitMessageLoop(99); }, &fallback);  // only if the signal went unheard
    EXPECT_EQ(windows.RunMessageLoop(), 0);
}

// Whatever signal would end the program, it ends through the program (which records the
// connection in progress first); only the faults the process raises on itself keep their
// default action, and SIGPIPE is ignored. The list is the system's, not the handler's.
TEST(QtEnding, EverySignalThatWouldEndTheProgramEndsItThroughTheProgram) {
    const std::set<int> notEnding = {SIGCHLD, SIGCONT, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGURG, SIGWINCH};
    const std::set<int> keptDefault = {SIGKILL, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGPIPE};
    auto handler = [](int s) {
        struct sigaction now = {};
        ::sigaction(s, nullptr, &now);
        return now.sa_handler;
    };
    std::vector<int> ending;
    for (int s = 1; s <= SIGRTMAX; ++s) {
        if (notEnding.count(s) || keptDefault.count(s) || (s > SIGSYS && s < SIGRTMIN)) continue;
        ending.push_back(s);
    }
    ASSERT_GT(ending.size(), 20u);
    {
        QtWindowSystem windows;
        for (int s : ending) {
            EXPECT_NE(handler(s), SIG_DFL) << "signal " << s << " (" << strsignal(s) << ") would end it unrecorded";
            EXPECT_NE(handler(s), SIG_IGN) << "signal " << s << " (" << strsignal(s) << ") is ignored";
        }
        EXPECT_EQ(handler(SIGPIPE), SIG_IGN);
    }
    // A few of them, sent for real: each ends the loop the way SIGTERM does.
    for (int s : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGRTMIN, SIGRTMAX}) {
        QtWindowSystem windows;
        if (handler(s) == SIG_DFL) continue;  // reported above; raising it would end the tests
        QObject fallback;
        Later(0, [s] { std::raise(s); });
        Later(60'000, [&] { windows.QuitMessageLoop(99); }, &fallback);  // only if the signal went unheard
        EXPECT_EQ(windows.RunMessageLoop(), 0) << strsignal(s);
    }
    // The previous actions are back once the window system is gone.
    EXPECT_EQ(handler(SIGUSR1), SIG_DFL);
    EXPECT_EQ(handler(SIGPIPE), SIG_DFL);
}

}  // namespace
}  // namespace platform
