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

}  // namespace
