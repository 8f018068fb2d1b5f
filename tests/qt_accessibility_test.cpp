// What an assistive technology reads of the Qt backend's windows, through Qt's own accessibility
// interfaces on the offscreen platform: a form window as the tree of the controls its form
// describes, following the window as it moves, with the events a caption change sends; the
// popup menu as a menu of named, pressable items.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/FormAccessible.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/PopupMenuWidget.h"
#include "platform/qt/QtWindowSystem.h"
#include "qt_event_loop.h"

namespace platform {
namespace {

constexpr std::uintptr_t kThroughput = 11, kGauge = 12, kPointer = 13, kFarAway = 14;

// A form that describes itself as the program's does: a text, a progress bar, a push button,
// and a text outside the part of the form that shows.
struct DescribingClient : IWindowClient {
    AccessibleForm Form{"lignoscope",
                        {{kThroughput, AccessibleRole::StaticText, "Débit :", 0, 0, 0, QRect(157, 16, 31, 13), false},
                         {kGauge, AccessibleRole::ProgressBar, "", 3, 0, 10, QRect(178, 2, 63, 7), false},
                         {kPointer, AccessibleRole::PushButton, "Afficher le panneau", 0, 0, 0, QRect(30, 48, 31, 37),
                          true},
                         {kFarAway, AccessibleRole::StaticText, "loin", 0, 0, 0, QRect(700, 234, 32, 13), false}},
                        ""};
    std::vector<std::uintptr_t> Presses;
    int Descriptions = 0;

    AccessibleForm WindowAccessible() override {
        ++Descriptions;
        return Form;
    }
    void WindowAccessiblePress(std::uintptr_t id) override { Presses.push_back(id); }
    void WindowContextMenuKey(std::uintptr_t id) override { MenuKeys.push_back(id); }
    std::vector<std::uintptr_t> MenuKeys;
    void WindowMouseDown(MouseButton, ShiftFlags, int, int) override {}
    void WindowMouseMove(ShiftFlags, int, int) override {}
    void WindowMouseUp(MouseButton, ShiftFlags, int, int) override {}
    void WindowCloseRequested() override {}
    void WindowMaximizeRequested() override {}
    void WindowSystemEnding() override {}
};

// The skin as the program shows it: a screen-wide form with a mask over its top-left corner,
// hanging 48 pixels above the screen.
class QtFormAccessibility : public ::testing::Test {
protected:
    void SetUp() override {
        handle = windows.CreateFormWindow(&client);
        windows.SetWindowBounds(handle, 0, -48, 930, 740);
        windows.SetWindowMask(handle, QRegion(12, 0, 252, 86));
        windows.SetWindowVisible(handle, true);
        window = static_cast<FormWindow*>(windows.FormWidget(handle));
        form = QAccessible::queryAccessibleInterface(window);
        ASSERT_NE(form, nullptr);
    }
    QAccessibleInterface* Child(std::size_t index) { return form->child(static_cast<int>(index)); }

    QtWindowSystem windows;
    DescribingClient client;
    HWND handle = 0;
    FormWindow* window = nullptr;
    QAccessibleInterface* form = nullptr;
};

TEST_F(QtFormAccessibility, WindowIsNamedAndHasTheDescribedControlsAsChildren) {
    EXPECT_EQ(form->role(), QAccessible::Window);
    EXPECT_EQ(form->text(QAccessible::Name), QStringLiteral("lignoscope"));
    ASSERT_EQ(form->childCount(), 4);

    QAccessibleInterface* text = Child(0);
    EXPECT_EQ(text->role(), QAccessible::StaticText);
    EXPECT_EQ(text->text(QAccessible::Name), QStringLiteral("Débit :"));
    ASSERT_NE(text->textInterface(), nullptr);
    EXPECT_EQ(text->textInterface()->text(0, text->textInterface()->characterCount()), QStringLiteral("Débit :"));
    EXPECT_EQ(text->actionInterface(), nullptr);
    EXPECT_FALSE(text->state().focusable);

    QAccessibleInterface* gauge = Child(1);
    EXPECT_EQ(gauge->role(), QAccessible::ProgressBar);
    ASSERT_NE(gauge->valueInterface(), nullptr);
    EXPECT_EQ(gauge->valueInterface()->currentValue().toInt(), 3);
    EXPECT_EQ(gauge->valueInterface()->minimumValue().toInt(), 0);
    EXPECT_EQ(gauge->valueInterface()->maximumValue().toInt(), 10);
    EXPECT_EQ(gauge->textInterface(), nullptr);

    QAccessibleInterface* pointer = Child(2);
    EXPECT_EQ(pointer->role(), QAccessible::Button);
    EXPECT_EQ(pointer->text(QAccessible::Name), QStringLiteral("Afficher le panneau"));
    ASSERT_NE(pointer->actionInterface(), nullptr);
    EXPECT_EQ(pointer->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    for (int i = 0; i < form->childCount(); ++i) {
        EXPECT_EQ(form->child(i)->parent(), form) << i;
        EXPECT_EQ(form->indexOfChild(form->child(i)), i) << i;
        // The same interface each time: an assistive technology keeps its path.
        EXPECT_EQ(form->child(i), form->child(i)) << i;
    }
}

TEST_F(QtFormAccessibility, ExtentsFollowTheWindowAsItMoves) {
    const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
    QAccessibleInterface* text = Child(0);
    EXPECT_EQ(text->rect(), QRect(157, 16 - 48, 31, 13).translated(origin));
    // The window covers the mask's bounding box only.
    EXPECT_EQ(form->rect(), QRect(12, -48, 252, 86).translated(origin));

    // The crawl, then the drop: the window is moved by its own requests, not through Qt.
    for (const QPoint to : {QPoint(3, -48), QPoint(3, 0), QPoint(40, 48)}) {
        windows.SetWindowBounds(handle, to.x(), to.y(), 930, 740);
        EXPECT_EQ(text->rect(), QRect(157, 16, 31, 13).translated(to + origin)) << to.x() << "," << to.y();
        EXPECT_EQ(form->rect(), QRect(12, 0, 252, 86).translated(to + origin)) << to.x() << "," << to.y();
        EXPECT_EQ(form->childAt(text->rect().center().x(), text->rect().center().y()), text);
    }
}

TEST_F(QtFormAccessibility, ControlsThatCannotBeSeenCarryTheInvisibleState) {
    // Hanging above the screen, only the pointer shows; the panel's texts are off the screen.
    EXPECT_FALSE(Child(2)->state().invisible);
    EXPECT_TRUE(Child(0)->state().invisible);
    windows.SetWindowBounds(handle, 0, 48, 930, 740);
    EXPECT_FALSE(Child(0)->state().invisible);
    EXPECT_FALSE(Child(0)->state().offscreen);
    // Outside the skin's outline: in the form, never on the screen.
    EXPECT_TRUE(Child(3)->state().invisible);
    EXPECT_TRUE(Child(3)->state().offscreen);

    windows.SetWindowVisible(handle, false);
    for (int i = 0; i < form->childCount(); ++i) EXPECT_TRUE(form->child(i)->state().invisible) << i;
}

TEST_F(QtFormAccessibility, PressReachesTheFormFromTheMessageLoopOnly) {
    QAccessibleInterface* pointer = Child(2);
    pointer->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The assistive technology's call returns before the click runs (it may open a modal box).
    EXPECT_TRUE(client.Presses.empty());
    ASSERT_TRUE(RunEventsUntil([&] { return !client.Presses.empty(); }));
    EXPECT_EQ(client.Presses, std::vector<std::uintptr_t>{kPointer});

    // A control the form no longer describes cannot be pressed.
    client.Form.Items.erase(client.Form.Items.begin() + 2);
    window->AccessibleChanged();
    form->childCount();  // the window asks the form again
    EXPECT_FALSE(pointer->isValid());

    // A window destroyed before a press is delivered: the form hears nothing.
    window->PressAccessible(kThroughput);
    windows.DestroyFormWindow(handle);
    RunQueued();
    EXPECT_EQ(client.Presses, std::vector<std::uintptr_t>{kPointer});
}

TEST_F(QtFormAccessibility, TheFormIsAskedAgainOnlyAfterItSaysItChanged) {
    form->childCount();
    const int asked = client.Descriptions;
    for (int i = 0; i < 20; ++i) {
        Child(0)->text(QAccessible::Name);
        Child(0)->rect();
    }
    EXPECT_EQ(client.Descriptions, asked);

    client.Form.Items[0].Name = "Débit";
    window->AccessibleChanged();
    EXPECT_EQ(Child(0)->text(QAccessible::Name), QStringLiteral("Débit"));
}

struct SeenEvent {
    QAccessible::Event Type;
    QString Who;       // the name of the object the event is about
    QString OldText, NewText;
    bool operator==(const SeenEvent&) const = default;
};

std::vector<SeenEvent> Seen(const std::vector<std::unique_ptr<QAccessibleEvent>>& events) {
    std::vector<SeenEvent> seen;
    for (const auto& e : events) {
        SeenEvent s{e->type(), e->accessibleInterface()->text(QAccessible::Name), {}, {}};
        if (e->type() == QAccessible::TextUpdated) {
            auto* update = static_cast<QAccessibleTextUpdateEvent*>(e.get());
            s.OldText = update->textRemoved();
            s.NewText = update->textInserted();
        }
        seen.push_back(s);
    }
    return seen;
}

TEST_F(QtFormAccessibility, ACaptionChangeSendsWhatALabelWouldAndAnimationSendsNothing) {
    auto* accessible = dynamic_cast<FormAccessible*>(form);
    ASSERT_NE(accessible, nullptr);
    const AccessibleForm before = window->Accessible();

    struct Case {
        const char* name;
        std::function<void(AccessibleForm&)> change;
        std::vector<SeenEvent> expected;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](AccessibleForm&) {}, {}},
        {"the gauge moves and a label grows: read when asked, no event",
         [](AccessibleForm& f) {
             f.Items[1].Value = 7;
             f.Items[0].Bounds.setWidth(40);
         },
         {}},
        {"a caption changes",
         [](AccessibleForm& f) { f.Items[0].Name = "12,5"; },
         {{QAccessible::NameChanged, "12,5", {}, {}}, {QAccessible::TextUpdated, "12,5", "Débit :", "12,5"}}},
        {"a button's name changes: no text", [](AccessibleForm& f) { f.Items[2].Name = "Montrer"; },
         {{QAccessible::NameChanged, "Montrer", {}, {}}}},
        {"the window's name changes", [](AccessibleForm& f) { f.Name = "autre"; },
         {{QAccessible::NameChanged, "autre", {}, {}}}},
        {"a control is hidden", [](AccessibleForm& f) { f.Items.erase(f.Items.begin()); },
         {{QAccessible::ObjectReorder, "lignoscope", {}, {}}}},
        {"a control is shown",
         [](AccessibleForm& f) {
             f.Items.push_back({99, AccessibleRole::StaticText, "nouveau", 0, 0, 0, QRect(40, 20, 30, 13), false});
         },
         {{QAccessible::ObjectCreated, "nouveau", {}, {}}}},
    };
    for (const Case& c : cases) {
        AccessibleForm after = before;
        c.change(after);
        client.Form = after;
        window->AccessibleChanged();
        window->Accessible();  // offscreen there is no bridge: the window learns of it when asked
        EXPECT_EQ(Seen(accessible->ChangeEvents(before, after)), c.expected) << c.name;
    }
}

TEST_F(QtFormAccessibility, TheStatusIsANotificationShownOnceAtEachChange) {
    auto* accessible = dynamic_cast<FormAccessible*>(form);
    ASSERT_NE(accessible, nullptr);
    client.Form.Status = "Déconnecté";
    window->AccessibleChanged();
    ASSERT_EQ(form->childCount(), 5);
    QAccessibleInterface* status = Child(4);
    EXPECT_EQ(status->role(), QAccessible::Notification);
    EXPECT_EQ(status->text(QAccessible::Name), QStringLiteral("Déconnecté"));
    EXPECT_EQ(status->parent(), form);
    EXPECT_EQ(form->indexOfChild(status), 4);
    // Told, not shown: nothing for a review of the screen to find, nothing under the mouse.
    EXPECT_TRUE(status->state().invisible);
    EXPECT_EQ(status->rect(), form->rect());
    EXPECT_NE(form->childAt(form->rect().center().x(), form->rect().center().y()), status);

    const AccessibleForm base = client.Form;
    struct Case {
        const char* name;
        std::string before, after;
        std::function<void(AccessibleForm&)> alsoChange;
        std::vector<SeenEvent> expected;
    };
    const std::vector<Case> cases = {
        {"a connection starts", "Déconnecté", "Connecté", [](AccessibleForm&) {},
         {{QAccessible::NameChanged, "Connecté", {}, {}}, {QAccessible::ObjectShow, "Connecté", {}, {}}}},
        {"the seconds go on: a caption, not the status", "Connecté", "Connecté",
         [](AccessibleForm& f) { f.Items[0].Name = "42 s à 0 Kb"; },
         {{QAccessible::NameChanged, "42 s à 0 Kb", {}, {}},
          {QAccessible::TextUpdated, "42 s à 0 Kb", "Débit :", "42 s à 0 Kb"}}},
        {"the status the form starts with is no news", "", "Déconnecté", [](AccessibleForm&) {}, {}},
        {"a form that stops telling one", "Connecté", "", [](AccessibleForm&) {}, {}},
    };
    for (const Case& c : cases) {
        AccessibleForm before = base, after = base;
        before.Status = c.before;
        after.Status = c.after;
        c.alsoChange(after);
        client.Form = after;
        window->AccessibleChanged();
        window->Accessible();
        EXPECT_EQ(Seen(accessible->ChangeEvents(before, after)), c.expected) << c.name;
    }
}

// The lines a keyboard user walks: two on the first row, the pointer, and a text far below; the
// gauge is no stop. The figure is named by the text left of it.
class QtFormKeyboard : public QtFormAccessibility {
protected:
    static constexpr std::uintptr_t kState = 15;
    void SetUp() override {
        QtFormAccessibility::SetUp();
        client.Form.Items.push_back(
            {kState, AccessibleRole::StaticText, "Déconnecté", 0, 0, 0, QRect(32, 16, 60, 13), false, true, 0});
        for (AccessibleItem& item : client.Form.Items)
            if (item.Id == kThroughput || item.Id == kPointer || item.Id == kFarAway) item.TabStop = true;
        client.Form.Items[3].LabelledBy = kThroughput;
        windows.SetWindowBounds(handle, 0, 48, 930, 740);
        window->AccessibleChanged();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(window, &press);
    }
};

TEST_F(QtFormKeyboard, TabAndShiftTabWalkTheStopsInReadingOrderAndWrap) {
    EXPECT_EQ(window->FocusedItem(), 0u);
    std::vector<std::uintptr_t> walked;
    for (int i = 0; i < 5; ++i) {
        Key(Qt::Key_Tab);
        walked.push_back(window->FocusedItem());
    }
    EXPECT_EQ(walked, (std::vector<std::uintptr_t>{kState, kThroughput, kPointer, kFarAway, kState}));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->FocusedItem(), kFarAway);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->FocusedItem(), kPointer);

    EXPECT_TRUE(Child(0)->state().focusable);
    EXPECT_FALSE(Child(1)->state().focusable);  // the gauge
}

TEST_F(QtFormKeyboard, AFigureIsLabelledByItsCaptionBothWays) {
    QAccessibleInterface* caption = Child(0);  // "Débit :"
    QAccessibleInterface* figure = Child(3);
    const auto labels = figure->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first, caption);
    EXPECT_EQ(labels[0].second, QAccessible::Label);
    const auto labelled = caption->relations(QAccessible::Labelled);
    ASSERT_EQ(labelled.size(), 1);
    EXPECT_EQ(labelled[0].first, figure);
    EXPECT_TRUE(Child(4)->relations(QAccessible::AllRelations).isEmpty());
}

TEST_F(QtFormKeyboard, TheMenuKeysAndReturnActOnTheFocusedControl) {
    Key(Qt::Key_Tab);  // the state line
    Key(Qt::Key_Menu);
    Key(Qt::Key_F10, Qt::ShiftModifier);
    Key(Qt::Key_F10);  // F10 alone is not the menu key
    EXPECT_EQ(client.MenuKeys, (std::vector<std::uintptr_t>{kState, kState}));
    // Return on a text does nothing; on the pointer it presses it, from the message loop.
    Key(Qt::Key_Return);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    ASSERT_EQ(window->FocusedItem(), kPointer);
    Key(Qt::Key_Space);
    EXPECT_TRUE(client.Presses.empty());
    ASSERT_TRUE(RunEventsUntil([&] { return !client.Presses.empty(); }));
    RunQueued();
    EXPECT_EQ(client.Presses, std::vector<std::uintptr_t>{kPointer});
}

// ---- the popup menu ----

std::vector<MenuEntry> ProgramMenu(bool hidden) {
    return {{"&Réinitialiser le compteur", false, false, true, false},
            {"&Masquer", false, hidden, true, true},
            {"&Quitter", true, false, true, false},
            {"&A propos de ...", false, false, true, false}};
}

// The program installs the factory when its window system starts; each test here may run alone,
// in a process where no window system was made.
class QtPopupMenuAccessibility : public ::testing::Test {
protected:
    void SetUp() override { InstallAccessibleFactory(); }
};

TEST_F(QtPopupMenuAccessibility, IsAPopupMenuOfItemsNamedByTheirCaptions) {
    PopupMenuWidget menu(ProgramMenu(true));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&menu);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::PopupMenu);
    ASSERT_EQ(iface->childCount(), 4);
    const QStringList names = {QStringLiteral("Réinitialiser le compteur"), QStringLiteral("Masquer"),
                               QStringLiteral("Quitter"), QStringLiteral("A propos de ...")};
    const QStringList keys = {"R", "M", "Q", "A"};
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* item = iface->child(i);
        EXPECT_EQ(item->role(), QAccessible::MenuItem) << i;
        EXPECT_EQ(item->text(QAccessible::Name), names[i]) << i;
        EXPECT_EQ(item->parent(), iface) << i;
        EXPECT_EQ(iface->indexOfChild(item), i) << i;
        ASSERT_NE(item->actionInterface(), nullptr) << i;
        EXPECT_EQ(item->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        EXPECT_EQ(item->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                  QStringList{keys[i]});
    }
    // The check item tells its state, checked or not; the others are no check items.
    EXPECT_TRUE(iface->child(1)->state().checkable);
    EXPECT_TRUE(iface->child(1)->state().checked);
    EXPECT_FALSE(iface->child(0)->state().checkable);
    PopupMenuWidget shown(ProgramMenu(false));
    QAccessibleInterface* unchecked = QAccessible::queryAccessibleInterface(&shown)->child(1);
    EXPECT_TRUE(unchecked->state().checkable);
    EXPECT_FALSE(unchecked->state().checked);
}

TEST_F(QtPopupMenuAccessibility, PressChoosesTheItemAsAClickWouldAndTheHighlightIsTheFocus) {
    for (int entry = 0; entry < 4; ++entry) {
        PopupMenuWidget menu(ProgramMenu(false));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&menu);
        int focused = -1;
        QTimer::singleShot(0, &menu, [&] {
            // The arrows move the highlight, which an assistive technology sees as the focus.
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(&menu, &down);
            for (int i = 0; i < 4; ++i)
                if (iface->child(i)->state().focused) focused = i;
            EXPECT_EQ(iface->child(0)->rect().size(), menu.EntryRects()[0].size());
            iface->child(entry)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        });
        EXPECT_EQ(menu.Exec(QPoint(20, 20)), entry);
        EXPECT_EQ(focused, 0);
    }
}

TEST_F(QtPopupMenuAccessibility, AMenuOpenedFromTheKeyboardOpensOnItsFirstEntry) {
    for (const bool keyboard : {false, true}) {
        PopupMenuWidget menu(ProgramMenu(false));
        int highlighted = -2;
        QTimer::singleShot(0, &menu, [&] {
            highlighted = menu.Highlighted();
            menu.close();
        });
        if (keyboard) {
            const PopupMenuWidget::KeyboardOpening fromKeyboard;
            menu.Exec(QPoint(20, 20));
        } else {
            menu.Exec(QPoint(20, 20));
        }
        EXPECT_EQ(highlighted, keyboard ? 0 : -1) << (keyboard ? "keyboard" : "mouse");
    }
    EXPECT_FALSE(PopupMenuWidget::KeyboardOpening::Active());
}

}  // namespace
}  // namespace platform
