// The notification-area icon component: exactly the shell and show-window calls its setters
// make, its callback, and the handlers it chains into its form and the application.
#include "app/PiconeBarreTache.h"
#include "app_fixture.h"

namespace {

using platform::NIM_ADD;
using platform::NIM_DELETE;
using platform::NIM_MODIFY;

class PiconeTest : public AppFixture {
protected:
    TForm* form = nullptr;
    TPiconeBarreTache* icon = nullptr;
    std::vector<std::string> calls;  // what the form's previous handlers saw

    void SetUp() override {
        AppFixture::SetUp();
        QImage appIcon(16, 16, QImage::Format_ARGB32);
        appIcon.fill(Qt::blue);
        Application->Icon()->SetImage(appIcon);
        Application->CreateForm(form);
        form->OnClose = [this](TObject*, TCloseAction& a) {
            calls.push_back("FormClose");
            a = TCloseAction::caNone;
        };
    }
    TPiconeBarreTache* NewIcon(bool loaded = true) {
        icon = new TPiconeBarreTache(form);
        if (loaded) {  // as the main window's resource has it: present from the end of loading
            icon->SetPetiteIconeVisible(true);
            icon->Loaded();
        }
        return icon;
    }
    std::vector<std::uint32_t> ShellMessages() const {
        std::vector<std::uint32_t> out;
        for (const auto& c : windows.NotifyCalls) out.push_back(c.Message);
        return out;
    }
    void Callback(std::intptr_t mouse) {
        platform::SendMessage(icon->DonneesIcone().hWnd, WM_ICONE_NOTIFICATION, 1, mouse);
    }
    // A popup menu of the form with an item per caption, assigned to the icon as its MenuPop.
    TPopupMenu* AssignMenu(std::initializer_list<const char*> captions) {
        auto* menu = new TPopupMenu(form);
        for (const char* caption : captions) {
            auto* item = new TMenuItem(form);
            item->Caption = caption;
            menu->Items.push_back(item);
        }
        icon->SetMenuPop(menu);
        return menu;
    }
};

TEST_F(PiconeTest, LoadedAddsTheIconWithTheApplicationIconAndTip) {
    NewIcon(false);
    icon->SetHint("Lignoscope");
    icon->SetPetiteIconeVisible(true);
    EXPECT_TRUE(windows.NotifyCalls.empty());  // before Loaded only stored
    icon->Loaded();
    ASSERT_EQ(ShellMessages(), std::vector<std::uint32_t>{NIM_ADD});
    const auto& d = icon->DonneesIcone();
    EXPECT_EQ(d.cbSize, 88u);
    EXPECT_EQ(d.uID, 1u);
    EXPECT_EQ(d.uFlags, 7u);
    EXPECT_EQ(d.uCallbackMessage, 0x0464u);
    EXPECT_EQ(windows.TrayIcons.at(1).Tip, "Lignoscope");
    EXPECT_TRUE(platform::IconImage(windows.TrayIcons.at(1).Icon) == Application->Icon()->Image());
}

TEST_F(PiconeTest, TipKeepsAtMost63Characters) {
    NewIcon();
    const std::string s63(63, 'a'), s64 = s63 + "b";
    icon->SetHint(s63);
    EXPECT_EQ(std::string(icon->DonneesIcone().szTip), s63);
    icon->SetHint(s64);
    EXPECT_EQ(std::string(icon->DonneesIcone().szTip), s63);
    EXPECT_EQ(icon->Hint(), s64);
}

TEST_F(PiconeTest, VisibilityChangesMakeOnlyTheCallsThatChangeSomething) {
    NewIcon(false);
    icon->SetPetiteIconeVisible(false);
    icon->Loaded();  // False before Loaded: nothing added
    EXPECT_TRUE(windows.NotifyCalls.empty());
    icon->SetPetiteIconeVisible(false);  // same value: nothing
    EXPECT_TRUE(windows.NotifyCalls.empty());

    // Picture and tip changed while absent: no call, and the next add shows both.
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    TIcon frame;
    frame.SetImage(red);
    icon->SetIcone(&frame);
    icon->SetHint("nouveau");
    EXPECT_TRUE(windows.NotifyCalls.empty());
    icon->SetPetiteIconeVisible(true);
    icon->SetPetiteIconeVisible(true);
    EXPECT_EQ(ShellMessages(), std::vector<std::uint32_t>{NIM_ADD});
    EXPECT_EQ(windows.TrayIcons.at(1).Tip, "nouveau");
    EXPECT_TRUE(platform::IconImage(windows.TrayIcons.at(1).Icon) == red);

    icon->SetIcone(Application->Icon());  // present: one modify per assignment
    icon->SetHint("x");
    icon->SetPetiteIconeVisible(false);
    EXPECT_EQ(ShellMessages(), (std::vector<std::uint32_t>{NIM_ADD, NIM_MODIFY, NIM_MODIFY, NIM_DELETE}));
    delete icon;  // absent at destruction: no call
    EXPECT_EQ(windows.NotifyCalls.size(), 4u);
}

// The description is set every second and seldom changes: it goes to the icon when it changes
// and each time the icon is added, never while there is no icon.
TEST_F(PiconeTest, TheDescriptionGoesWithTheIconAndOnlyWhenItChanges) {
    NewIcon(false);
    icon->SetDescription("avant");
    EXPECT_TRUE(windows.DescriptionCalls.empty());
    icon->SetPetiteIconeVisible(true);
    icon->Loaded();
    EXPECT_EQ(windows.DescriptionCalls, std::vector<std::string>{"avant"});
    EXPECT_EQ(windows.TrayDescriptions.at(1), "avant");

    icon->SetDescription("avant");
    icon->SetDescription("après");
    icon->SetDescription("après");
    EXPECT_EQ(windows.DescriptionCalls, (std::vector<std::string>{"avant", "après"}));
    EXPECT_EQ(icon->Description(), "après");

    icon->SetPetiteIconeVisible(false);
    EXPECT_TRUE(windows.TrayDescriptions.empty());
    icon->SetDescription("absente");
    EXPECT_EQ(windows.DescriptionCalls.size(), 2u);
    icon->SetPetiteIconeVisible(true);
    EXPECT_EQ(windows.TrayDescriptions.at(1), "absente");
    EXPECT_EQ(windows.DescriptionCalls.size(), 3u);
}

TEST_F(PiconeTest, EveryGrandeIconeVisibleAssignmentActs) {
    NewIcon();
    icon->SetGrandeIconeVisible(false);
    icon->SetGrandeIconeVisible(false);
    icon->SetGrandeIconeVisible(true);
    EXPECT_EQ(windows.ApplicationWindowCalls, (std::vector<bool>{false, false, true}));
}

TEST_F(PiconeTest, ButtonsOnTheIcon) {
    NewIcon();
    AssignMenu({"Masquer"});
    windows.Cursor = {300, 12};
    Callback(WM_RBUTTONDOWN);
    ASSERT_EQ(windows.Menus.size(), 1u);
    EXPECT_EQ(windows.Menus[0].At, (platform::Point{300, 12}));

    form->SetVisible(false);
    Callback(WM_LBUTTONDOWN);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(windows.ApplicationWindowCalls, std::vector<bool>{true});

    for (std::intptr_t other : {0x0200, 0x0202, 0x0203, 0x0205, 0x0207}) Callback(other);
    EXPECT_EQ(windows.Menus.size(), 1u);
    EXPECT_EQ(windows.ApplicationWindowCalls.size(), 1u);

    icon->SetMenuPop(nullptr);
    Callback(WM_RBUTTONDOWN);
    EXPECT_EQ(windows.Menus.size(), 1u);
}

// What a tray reports reaches the component as the mouse message of its callback: the right
// button opens the menu where the pointer is (on the icon), the left one shows the window.
TEST_F(PiconeTest, TypedTrayPressesBecomeTheCallbackMessage) {
    using platform::TrayActivation;
    using platform::TrayButton;
    NewIcon();
    AssignMenu({"Masquer"});
    windows.Cursor = {40, 700};
    struct Case {
        TrayButton Button;
        bool Menu;
        bool Shows;
    };
    const Case cases[] = {
        {TrayButton::Right, true, false},
        {TrayButton::Left, false, true},
        {TrayButton::LeftDouble, false, false},
        {TrayButton::Middle, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Button));
        windows.Menus.clear();
        form->SetVisible(false);
        ASSERT_TRUE(windows.TrayPress(1, TrayActivation{c.Button}));
        ASSERT_EQ(windows.Menus.size(), c.Menu ? 1u : 0u);
        if (c.Menu) {
            EXPECT_EQ(windows.Menus[0].At, (platform::Point{40, 700}));
        }
        EXPECT_EQ(form->Visible(), c.Shows);
    }
}

// Hosts that draw the icon's menu themselves get MenuPop's items as they are when the host
// reads them, and choosing one runs its handler; the icon's removal takes its menu along.
TEST_F(PiconeTest, TheIconExportsMenuPopWithItsCurrentStateAndHandlers) {
    NewIcon();
    EXPECT_TRUE(windows.TrayMenuEntries(1).empty()) << "no MenuPop yet";
    TPopupMenu* menu = AssignMenu({"Masquer", "Quitter"});
    std::vector<std::string> clicked;
    for (TMenuItem* item : menu->Items)
        item->OnClick = [&clicked, item](TObject*) {
            clicked.push_back(item->Caption);
            item->Checked = !item->Checked;
        };
    menu->Items[1]->Break = TMenuBreak::mbBarBreak;
    auto captions = [&] {
        std::vector<std::string> out;
        for (const auto& e : windows.TrayMenuEntries(1)) out.push_back(e.Caption + (e.Checked ? " [x]" : ""));
        return out;
    };
    EXPECT_EQ(captions(), (std::vector<std::string>{"&Masquer", "&Quitter"}));
    EXPECT_TRUE(windows.TrayMenuEntries(1)[1].BarBreak);

    windows.ChooseFromTrayMenu(1, 0);
    EXPECT_EQ(clicked, std::vector<std::string>{"Masquer"});
    EXPECT_EQ(captions(), (std::vector<std::string>{"&Masquer [x]", "&Quitter"}));
    menu->Items[0]->Checked = false;  // changed elsewhere (the window's menu): the host sees it
    EXPECT_EQ(captions(), (std::vector<std::string>{"&Masquer", "&Quitter"}));
    windows.ChooseFromTrayMenu(1, 2);  // past the end: nothing
    windows.ChooseFromTrayMenu(1, -1);
    EXPECT_EQ(clicked.size(), 1u);

    // A handler's error is reported like any other handler's, and the program goes on.
    menu->Items[1]->OnClick = [](TObject*) { throw std::runtime_error("refusé"); };
    windows.ChooseFromTrayMenu(1, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("refusé"), std::string::npos);

    icon->SetPetiteIconeVisible(false);
    EXPECT_EQ(windows.TrayMenus.count(1), 0u);
    icon->SetPetiteIconeVisible(true);
    EXPECT_EQ(captions(), (std::vector<std::string>{"&Masquer", "&Quitter"}));
    icon->SetMenuPop(nullptr);
    EXPECT_TRUE(windows.TrayMenuEntries(1).empty());
    windows.ChooseFromTrayMenu(1, 0);
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(PiconeTest, CloseRequestRunsThePreviousHandlerAndHidesOnlyWhenAsked) {
    NewIcon();
    form->SetVisible(true);
    form->Close();
    EXPECT_EQ(calls, std::vector<std::string>{"FormClose"});
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(windows.QuitRequested);

    form->OnClose = nullptr;  // even a previous handler that would let it close...
    delete icon;
    NewIcon();
    icon->SetReduireSiFin(true);
    form->Close();
    EXPECT_FALSE(form->Visible());  // ...is overruled: hidden, not closed
    EXPECT_FALSE(windows.QuitRequested);
    EXPECT_EQ(windows.ApplicationWindowCalls, std::vector<bool>{false});
}

TEST_F(PiconeTest, ActivationHidesTheTaskbarEntryAgainAfterThePreviousHandler) {
    std::vector<std::string> order;
    Application->OnActivate = [&](TObject*) { order.push_back("previous"); };
    NewIcon();
    icon->SetGrandeIconeVisible(false);
    windows.ApplicationWindowCalls.clear();
    Application->Activate();
    EXPECT_EQ(order, std::vector<std::string>{"previous"});
    EXPECT_EQ(windows.ApplicationWindowCalls, std::vector<bool>{false});
}

TEST_F(PiconeTest, ApplicationCacheeBeforeAMainFormOnlyKeepsTheMainFormHidden) {
    TForm* main = form;
    Application->NoteFormDestroyed(main);  // as while the main form is still being read
    icon = new TPiconeBarreTache(main);
    icon->SetApplicationCachee(true);
    EXPECT_FALSE(Application->ShowMainForm);
    Application->CreateForm(main);
    main->SetVisible(true);
    auto* other = new TPiconeBarreTache(main);
    other->SetApplicationCachee(true);
    EXPECT_FALSE(main->Visible());
    other->SetApplicationCachee(false);
    EXPECT_TRUE(main->Visible());
}

TEST_F(PiconeTest, DestructionRemovesThePresentIconAndPutsThePreviousHandlersBack) {
    Application->OnActivate = [&](TObject*) { calls.push_back("activate"); };
    NewIcon();
    delete icon;
    EXPECT_EQ(ShellMessages(), (std::vector<std::uint32_t>{NIM_ADD, NIM_DELETE}));
    EXPECT_TRUE(windows.TrayIcons.empty());
    TCloseAction action = TCloseAction::caHide;
    form->OnClose(form, action);
    Application->OnActivate(Application);
    EXPECT_EQ(calls, (std::vector<std::string>{"FormClose", "activate"}));
}

TEST_F(PiconeTest, InADesignerNothingReachesTheShell) {
    form->SetDesigning(true);
    NewIcon();
    EXPECT_TRUE(icon->PetiteIconeVisible());
    EXPECT_TRUE(icon->GrandeIconeVisible());
    icon->SetHint("x");
    icon->SetDescription("x");
    icon->SetGrandeIconeVisible(false);
    delete icon;
    EXPECT_TRUE(windows.NotifyCalls.empty());
    EXPECT_TRUE(windows.DescriptionCalls.empty());
    EXPECT_TRUE(windows.ApplicationWindowCalls.empty());
}

}  // namespace
