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

TEST_F(TrayMenuTest, TheExportedMenuIsTheWindowsMenu) {
    const auto exported = Exported();
    const auto window = Form1->PopupMenu1->Entries();
    ASSERT_EQ(exported.size(), 4u);
    std::vector<std::string> captions;
    for (const auto& e : exported) captions.push_back(e.Caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"&Réinitialiser le compteur", "&Masquer", "&Quitter", "&A propos de ..."}));
    for (std::size_t i = 0; i < exported.size(); ++i) {
        EXPECT_EQ(exported[i].Caption, window[i].Caption);
        EXPECT_EQ(exported[i].Checked, window[i].Checked);
    }
}

TEST_F(TrayMenuTest, MasquerFromTheHostKeepsItsCheckMarkAndALeftPressBringsTheWindowBack) {
    windows.ChooseFromTrayMenu(1, Index("Masquer"));
    EXPECT_FALSE(Form1->Visible());
    EXPECT_TRUE(Exported()[1].Checked);

    ASSERT_TRUE(windows.TrayPress(1, TrayActivation{TrayButton::Left}));
    EXPECT_TRUE(Form1->Visible());
    EXPECT_TRUE(Exported()[1].Checked) << "a left press leaves the mark";

    // Cleared from the window's own menu: the host's copy follows.
    windows.ChooseMenuEntry = [](const auto&) { return 1; };
    windows.Click(Form1->Handle(), platform::MouseButton::Right, 10, 10);
    EXPECT_TRUE(Form1->Visible());
    EXPECT_FALSE(Exported()[1].Checked);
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
