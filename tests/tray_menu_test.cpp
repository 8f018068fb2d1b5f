// The main window's menu as a tray host that draws menus itself gets it: the same four
// commands, in the same order, each running the window menu's handler, with "Masquer"'s check
// mark as the program has it; and a left press on the icon bringing the hidden window back.
#include "app/Credit.h"
#include "app/PiconeBarreTache.h"
#include "app_fixture.h"

namespace {

using platform::TrayActivation;
using platform::TrayButton;

class TrayMenuTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        CreateForm();
        Form1->SetVisible(true);
    }
    std::vector<platform::MenuEntry> Exported() const { return windows.TrayMenuEntries(1); }
    // The host's menu entry whose caption, access-key mark aside, is `caption`.
    int Index(const std::string& caption) const {
        const auto entries = Exported();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::string plain = entries[i].Caption;
            plain.erase(std::remove(plain.begin(), plain.end(), '&'), plain.end());
            if (plain == caption) return static_cast<int>(i);
        }
        ADD_FAILURE() << "no entry \"" << caption << "\" in the exported menu";
        return -1;
    }
};

// What each entry of the menu is, written out here rather than read from the program: caption,
// column break, check mark, enabled, check item. "Masquer" is a check item in both states.
struct Want {
    std::string Caption;
    bool BarBreak, Checked, Enabled, Checkable;
    bool operator==(const Want&) const = default;
    friend void PrintTo(const Want& w, std::ostream* out) {
        *out << "{\"" << w.Caption << "\"" << (w.BarBreak ? " column break" : "") << (w.Checked ? " checked" : "")
             << (w.Enabled ? "" : " disabled") << (w.Checkable ? " check item" : "") << "}";
    }
};
std::vector<Want> Described(const std::vector<platform::MenuEntry>& entries) {
    std::vector<Want> out;
    for (const auto& e : entries) out.push_back({e.Caption, e.BarBreak, e.Checked, e.Enabled, e.Checkable});
    return out;
}
std::vector<Want> TheMenu(bool masquerChecked) {
    return {{"&Réinitialiser le compteur", false, false, true, false},
            {"&Masquer", false, masquerChecked, true, true},
            {"&Quitter", true, false, true, false},
            {"&A propos de ...", false, false, true, false}};
}

// The menu the window opens on a right click, as the fake window system was handed it.
std::vector<Want> WindowsMenu(platform::FakeWindowSystem& windows) {
    const std::size_t before = windows.Menus.size();
    windows.ChooseMenuEntry = [](const auto&) { return -1; };
    windows.Click(Form1->Handle(), platform::MouseButton::Right, 10, 10);
    if (windows.Menus.size() != before + 1) {
        ADD_FAILURE() << "no menu on a right click on the window";
        return {};
    }
    return Described(windows.Menus.back().Entries);
}

TEST_F(TrayMenuTest, TheExportedMenuIsTheWindowsMenuInBothStatesOfMasquer) {
    EXPECT_EQ(Described(Exported()), TheMenu(false));
    EXPECT_EQ(WindowsMenu(windows), TheMenu(false));

    windows.ChooseFromTrayMenu(1, Index("Masquer"));
    EXPECT_EQ(Described(Exported()), TheMenu(true));
    EXPECT_EQ(WindowsMenu(windows), TheMenu(true));
}

TEST_F(TrayMenuTest, MasquerFromTheHostKeepsItsCheckMarkAndALeftPressBringsTheWindowBack) {
    windows.ChooseFromTrayMenu(1, Index("Masquer"));
    EXPECT_FALSE(Form1->Visible());
    EXPECT_EQ(Described(Exported()), TheMenu(true));

    ASSERT_TRUE(windows.TrayPress(1, TrayActivation{TrayButton::Left}));
    EXPECT_TRUE(Form1->Visible());
    EXPECT_EQ(Described(Exported()), TheMenu(true)) << "a left press leaves the mark";

    // Cleared from the window's own menu: the host's copy follows.
    windows.ChooseMenuEntry = [](const auto&) { return 1; };
    windows.Click(Form1->Handle(), platform::MouseButton::Right, 10, 10);
    EXPECT_TRUE(Form1->Visible());
    EXPECT_EQ(Described(Exported()), TheMenu(false));
}

TEST_F(TrayMenuTest, QuitterAboutAndResetRunTheirHandlers) {
    Ticks(true, 1);
    windows.ChooseFromTrayMenu(1, Index("Quitter"));
    ASSERT_EQ(windows.MessageBoxes.size(), 1u);
    EXPECT_EQ(windows.MessageBoxes[0].Text, "Impossible en cours de connexion");
    EXPECT_FALSE(Application->Terminated());

    windows.ChooseFromTrayMenu(1, Index("A propos de ..."));
    ASSERT_EQ(windows.MessageBoxes.size(), 2u);
    EXPECT_EQ(windows.MessageBoxes[1].Text, std::string(CreditLignoscope) + "\r\n(temps mort arbitraire = 10 Secondes)");

    windows.ChooseFromTrayMenu(1, Index("Réinitialiser le compteur"));
    ASSERT_EQ(windows.MessageBoxes.size(), 3u);
    EXPECT_EQ(windows.MessageBoxes[2].Text, "Initialiser les valeurs enregistrées");
    EXPECT_TRUE(errors.empty());
}

}  // namespace
