// What the main window tells an assistive technology through its window: its shown controls in
// z-order with their captions, values and places, when that may have changed, and the pointer's
// press.
#include <algorithm>

#include "app_fixture.h"

namespace {

class FormAccessibilityTest : public AppFixture {
protected:
    platform::FakeWindowSystem::FormWindow& Window() { return windows.Forms.at(Form1->Handle()); }
    platform::AccessibleForm Describe() { return Window().Client->WindowAccessible(); }
    static std::uintptr_t Id(const TControl* c) { return reinterpret_cast<std::uintptr_t>(c); }
    static const platform::AccessibleItem* Find(const platform::AccessibleForm& f, const TControl* c) {
        auto it = std::find_if(f.Items.begin(), f.Items.end(), [c](const auto& i) { return i.Id == Id(c); });
        return it != f.Items.end() ? &*it : nullptr;
    }
};

TEST_F(FormAccessibilityTest, TheSkinDescribesItsShownControlsInZOrder) {
    CreateForm();
    const platform::AccessibleForm form = Describe();
    EXPECT_EQ(form.Name, Application->Title());
    using platform::AccessibleRole;
    const struct {
        const TControl* control;
        AccessibleRole role;
        std::string name;
        bool pressable;
    } expected[] = {
        {Form1->Gauge1, AccessibleRole::ProgressBar, "", false},
        {Form1->Label3, AccessibleRole::StaticText, "Débit :", false},
        {Form1->Label2, AccessibleRole::StaticText, "0", false},
        {Form1->Label7, AccessibleRole::StaticText, "  ko/s   ", false},
        {Form1->origine, AccessibleRole::PushButton, "Afficher le panneau", true},
        {Form1->Label1, AccessibleRole::StaticText, Form1->Label1->Caption(), false},
        {Form1->Label8, AccessibleRole::StaticText, "Déconnecté", false},
    };
    // The skin picture, the tip's marker and the hidden labels tell nothing.
    ASSERT_EQ(form.Items.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const platform::AccessibleItem& item = form.Items[i];
        EXPECT_EQ(item.Id, Id(expected[i].control)) << i;
        EXPECT_EQ(item.Role, expected[i].role) << i;
        EXPECT_EQ(item.Name, expected[i].name) << i;
        EXPECT_EQ(item.Pressable, expected[i].pressable) << i;
        EXPECT_EQ(item.Bounds, expected[i].control->BoundsRect()) << i;
    }
    EXPECT_EQ(form.Items[0].Maximum, 10);
}

TEST_F(FormAccessibilityTest, TheWindowHearsOfAChangeAfterTheDrawingOnlyWhenSomethingWasInvalidated) {
    CreateForm();
    const int before = Window().AccessibleChanges;
    Application->Dispatch([] {});  // nothing changed
    EXPECT_EQ(Window().AccessibleChanges, before);

    Ticks(true, 1);
    EXPECT_GT(Window().AccessibleChanges, before);
    const platform::AccessibleForm connected = Describe();
    EXPECT_EQ(Find(connected, Form1->Label8)->Name, Form1->Label8->Caption());
    EXPECT_NE(Form1->Label8->Caption(), "Déconnecté");
    // A label that takes its text's size is described with its new size.
    EXPECT_EQ(Find(connected, Form1->Label2)->Bounds, Form1->Label2->BoundsRect());

    Application->Dispatch([] { Form1->Label3->SetVisible(false); });
    EXPECT_EQ(Find(Describe(), Form1->Label3), nullptr);
}

TEST_F(FormAccessibilityTest, ThePointersPressIsItsClickAndAStaleIdDoesNothing) {
    CreateForm();
    ASSERT_EQ(Form1->Top(), -48);
    Window().Client->WindowAccessiblePress(12345);
    EXPECT_EQ(Form1->Top(), -48);
    Window().Client->WindowAccessiblePress(Id(Form1->origine));
    EXPECT_EQ(Form1->Top(), 48);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FormAccessibilityTest, TabWalksTheLinesAndTheFigureIsNamedByItsCaption) {
    CreateForm();
    const platform::AccessibleForm form = Describe();
    // The state line, the throughput figure, the total line and the pointer; the captions
    // around the figure, the gauge and the hidden labels are no stops.
    std::vector<std::uintptr_t> stops;
    for (const platform::AccessibleItem& item : form.Items)
        if (item.TabStop) stops.push_back(item.Id);
    std::sort(stops.begin(), stops.end());
    std::vector<std::uintptr_t> expected{Id(Form1->Label8), Id(Form1->Label2), Id(Form1->Label1), Id(Form1->origine)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stops, expected);
    EXPECT_EQ(Find(form, Form1->Label2)->LabelledBy, Id(Form1->Label3));
    EXPECT_EQ(Find(form, Form1->Label1)->LabelledBy, 0u);
    // A caption that is not shown names nothing.
    Application->Dispatch([] { Form1->Label3->SetVisible(false); });
    EXPECT_EQ(Find(Describe(), Form1->Label2)->LabelledBy, 0u);
}

TEST_F(FormAccessibilityTest, TheStatusChangesWhenAConnectionStartsOrEndsNotWithItsSeconds) {
    CreateForm();
    EXPECT_EQ(Describe().Status, "Déconnecté");
    Ticks(false, 2);
    EXPECT_EQ(Describe().Status, "Déconnecté");
    const int quiet = Window().AccessibleChanges;
    Ticks(true, 1);
    EXPECT_EQ(Describe().Status, "Connecté");
    EXPECT_GT(Window().AccessibleChanges, quiet);
    const std::string firstSeconds = Find(Describe(), Form1->Label8)->Name;
    Ticks(true, 3);
    EXPECT_NE(Find(Describe(), Form1->Label8)->Name, firstSeconds);
    EXPECT_EQ(Describe().Status, "Connecté");
    Ticks(false, 1);
    EXPECT_EQ(Describe().Status, "Déconnecté");
}

TEST_F(FormAccessibilityTest, ActivationBringsTheSkinIntoViewAndKeepsTheTaskbarEntryHidden) {
    CreateForm();
    ASSERT_EQ(Form1->Top(), -48);
    windows.ApplicationWindowCalls.clear();
    Window().Client->WindowActivated();
    EXPECT_EQ(Form1->Top(), 48);
    // The tray component's activation handler runs: the taskbar entry stays hidden.
    EXPECT_EQ(windows.ApplicationWindowCalls, std::vector<bool>{false});
    EXPECT_TRUE(errors.empty());
}

TEST_F(FormAccessibilityTest, TheMenuKeyOpensTheWindowsMenuUnderTheFocusedLine) {
    CreateForm();
    Application->Dispatch([] { Form1->SetLeft(100); });
    windows.ChooseMenuEntry = [](const platform::FakeWindowSystem::MenuCall&) { return -1; };
    Window().Client->WindowContextMenuKey(Id(Form1->Label1));
    ASSERT_EQ(windows.Menus.size(), 1u);
    EXPECT_EQ(windows.Menus[0].Entries.size(), Form1->PopupMenu1->Items.size());
    EXPECT_EQ(windows.Menus[0].At, (platform::Point{100 + Form1->Label1->Left(),
                                                     Form1->Top() + Form1->Label1->Top() + Form1->Label1->Height()}));
    // With no control (or one gone), the form's own menu at its corner.
    Window().Client->WindowContextMenuKey(12345);
    ASSERT_EQ(windows.Menus.size(), 2u);
    EXPECT_EQ(windows.Menus[1].At, (platform::Point{100, Form1->Top()}));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
