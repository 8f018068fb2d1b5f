// The main window as its form resource composes it: the construction order, the texts and
// colours before the first tick, the drawing, and where the mouse goes.
#include "../tools/artgen/SkinRegion.h"
#include "app/CoolForm.h"
#include "app/PiconeBarreTache.h"
#include "app_fixture.h"

namespace {

// Notes, at the moment the creation handler asks for the version, what already exists.
class SnapshotVersionQuery : public platform::IVersionQuery {
public:
    explicit SnapshotVersionQuery(platform::FakeWindowSystem& w) : windows_(w) {}
    bool GetVersionExA(platform::OSVERSIONINFOA* info) override {
        trayIcons = windows_.TrayIcons;
        masks = 0;
        for (const auto& [h, f] : windows_.Forms)
            if (!f.Mask.isEmpty()) ++masks;
        anyVisible = false;
        for (const auto& [h, f] : windows_.Forms) anyVisible = anyVisible || f.Visible;
        info->dwPlatformId = platform::VER_PLATFORM_WIN32_NT;
        return true;
    }
    std::map<std::uint32_t, platform::NotifyIconData> trayIcons;
    int masks = -1;
    bool anyVisible = true;

private:
    platform::FakeWindowSystem& windows_;
};

QRegion SkinRegion() {
    QRegion r;
    for (const auto& rect : skin::kRegionRects) r += QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return r;
}

class MainWindowTest : public AppFixture {
protected:
    platform::FakeWindowSystem::FormWindow& Window() { return windows.Forms.at(Form1->Handle()); }
    platform::HWND Hwnd() { return Form1->Handle(); }
};

TEST_F(MainWindowTest, RegionAndTrayIconExistBeforeTheCreationHandlerAndTheWindowIsShownAfter) {
    SnapshotVersionQuery snapshot(windows);
    platform::Current().Version = &snapshot;
    CreateForm();
    ASSERT_EQ(snapshot.trayIcons.size(), 1u);
    EXPECT_EQ(snapshot.trayIcons.at(1).Tip, "Lignoscope, par les auteurs de Lignoscope (2026)");
    EXPECT_EQ(snapshot.masks, 1);
    EXPECT_FALSE(snapshot.anyVisible);
    EXPECT_TRUE(Window().Visible);
    EXPECT_EQ(Window().Mask, SkinRegion());
    EXPECT_EQ(Window().Left, 0);
    EXPECT_EQ(Window().Top, -48);
    EXPECT_TRUE(platform::IconImage(windows.TrayIcons.at(1).Icon) == Application->Icon()->Image());
    EXPECT_EQ(windows.ApplicationWindowCalls, std::vector<bool>{false});  // no taskbar entry
    EXPECT_EQ(windows.ActiveTimers(), 2);
}

TEST_F(MainWindowTest, TheResourceGivesEveryControlItsPlaceAndText) {
    CreateForm();
    EXPECT_EQ(Form1->Label8->Caption(), "Déconnecté");
    EXPECT_EQ(Form1->Label3->Caption(), "Débit :");
    EXPECT_EQ(Form1->Label2->Caption(), "0");
    EXPECT_EQ(Form1->Label7->Caption(), "  ko/s   ");
    EXPECT_EQ(Form1->Label1->Caption(), "?");
    EXPECT_EQ(Form1->Shape1->Brush().Color, clGreen);
    EXPECT_EQ(Form1->Gauge1->BackColor(), clGreen);
    EXPECT_EQ(Form1->Gauge1->ForeColor(), clNone);
    EXPECT_EQ(Form1->Gauge1->MaxValue(), 10);
    EXPECT_FALSE(Form1->Gauge1->Enabled());
    EXPECT_EQ(Form1->Color(), clNone);
    EXPECT_EQ(Form1->CoolForm1->BoundsRect(), QRect(0, 0, Form1->Width(), 740));
    EXPECT_EQ(Form1->Label1->BoundsRect(), QRect(22, 32, 235, 13));
    EXPECT_EQ(Form1->origine->BoundsRect(), QRect(30, 48, 31, 37));
    EXPECT_EQ(Form1->Shape1->BoundsRect(), QRect(40, 74, 11, 17));
    EXPECT_EQ(Form1->Timer1->Interval(), 1000);
    EXPECT_EQ(Form1->Timer2->Interval(), 100);
    ASSERT_EQ(Form1->PopupMenu1->Items.size(), 4u);
    EXPECT_EQ(Form1->Quitter1->Break, TMenuBreak::mbBarBreak);
    EXPECT_EQ(Form1->PiconeBarreTache1->MenuPop(), Form1->PopupMenu1);
    EXPECT_EQ(Form1->ImageList1->Count(), 3);
    for (TLabel* hidden : {Form1->Label4, Form1->Label5, Form1->Label6}) EXPECT_FALSE(hidden->Visible());
}

// Labels take their size in the layout pass that follows each event, before anything is drawn.
TEST_F(MainWindowTest, SecondLineKeepsItsWidthWhileTheThroughputTakesEachFiguresWidth) {
    CreateForm();
    const int narrow = Form1->Label2->Width();
    Application->Dispatch([] { Form1->Label2->SetCaption("12345,67"); });
    EXPECT_GT(Form1->Label2->Width(), narrow);
    EXPECT_EQ(Form1->Label2->Left(), 192);
    Application->Dispatch([] { Form1->Label1->SetCaption("123h45m6s, depuis 17/12/2026 09:05:03 et bien plus encore"); });
    EXPECT_EQ(Form1->Label1->Width(), 235);
}

TEST_F(MainWindowTest, LabelsOutOfSightSizeThemselvesOnlyOnceTheyComeIntoView) {
    // Sizing a label loads the fonts; while the window hangs from the top edge only the pointer
    // shows (rows 48 and below), so the labels wait, and catch up before they are drawn.
    CreateForm();
    platform::FakeWindowSystem::FormWindow& window = windows.Forms[Form1->Handle()];
    const int fitted = Form1->Label2->Width();
    window.Shown = QRect(0, 48, Form1->Width(), 38);
    Form1->Label2->SetCaption("12345,67");
    Form1->FlushPaint();
    EXPECT_EQ(Form1->Label2->Width(), fitted);

    window.Shown = QRect(0, 0, Form1->Width(), 86);
    Form1->FlushPaint();
    const int wide = Form1->Label2->Width();
    EXPECT_GT(wide, fitted);
    EXPECT_EQ(Form1->Label2->Left(), 192);
    // The figure is drawn in full: its last column differs from the background beside it.
    const QImage& picture = window.Image;
    bool inked = false;
    for (int y = Form1->Label2->Top(); y < Form1->Label2->Top() + Form1->Label2->Height(); ++y)
        inked = inked || picture.pixel(192 + wide - 2, y) != picture.pixel(192 + wide + 1, y);
    EXPECT_TRUE(inked);

    // A hidden window shows nothing: the label waits for the window to show again.
    Form1->SetVisible(false);
    Form1->Label2->SetCaption("1");
    EXPECT_EQ(Form1->Label2->Width(), wide);
    Form1->SetVisible(true);
    EXPECT_LT(Form1->Label2->Width(), wide);
}

TEST_F(MainWindowTest, TheWindowsOwnColourNeverShowsInsideTheSkinNorDoTheHiddenLabels) {
    CreateForm();
    Form1->Label4->SetCaption("8888888888");
    Form1->Label5->SetCaption("8888888888");
    const QRegion region = SkinRegion();
    for (TColor sentinel : {TColor(0x563412), clNone, TColor(0x00FF7F)}) {
        Form1->SetColor(sentinel);
        Application->FlushAllPaints();
        const QImage& img = Window().Image;
        QRgb rgb = qRgb(0, 0, 0);  // clNone paints black
        ColorToRgb(sentinel, rgb);
        int shows = 0;
        for (const QRect& r : region)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if ((img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) ++shows;
        EXPECT_EQ(shows, 0) << std::hex << sentinel;
        for (TLabel* hidden : {Form1->Label4, Form1->Label5})
            for (int y = hidden->Top(); y < hidden->Top() + 13; ++y)
                for (int x = hidden->Left(); x < hidden->Left() + 60; ++x)
                    ASSERT_EQ(img.pixel(x, y) & 0xFFFFFF, rgb & 0xFFFFFF) << "hidden label drawn at " << x << "," << y;
    }
}

TEST_F(MainWindowTest, MouseGoesToTheTopmostShownEnabledControl) {
    CreateForm();
    // A left press on the bar reaches the skin below it and drags the window.
    windows.MouseDown(Hwnd(), platform::MouseButton::Left, 200, 5);
    windows.MouseUp(Hwnd(), platform::MouseButton::Left, 200, 5);
    EXPECT_EQ(windows.SystemMoves.size(), 1u);
    // On a label it does nothing.
    windows.Click(Hwnd(), platform::MouseButton::Left, 50, 20);
    EXPECT_EQ(windows.SystemMoves.size(), 1u);
    // The pointer's tip belongs to the marker, which does nothing...
    windows.Click(Hwnd(), platform::MouseButton::Left, 45, 80);
    EXPECT_EQ(Form1->Top(), -48);
    // ...while its upper part drops the skin into view.
    windows.Click(Hwnd(), platform::MouseButton::Left, 45, 60);
    EXPECT_EQ(Form1->Top(), 48);
    // Moves over a label or the pointer change nothing; over the bare skin they raise it.
    windows.MouseMove(Hwnd(), 100, 38);
    windows.MouseMove(Hwnd(), 45, 60);
    EXPECT_EQ(Form1->Top(), 48);
    windows.MouseMove(Hwnd(), 100, 46);
    EXPECT_EQ(Form1->Top(), -48);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, ARightClickAnywhereOpensTheTwoColumnMenu) {
    CreateForm();
    for (QPoint at : {QPoint(50, 20), QPoint(200, 5), QPoint(100, 46)}) {
        windows.Click(Hwnd(), platform::MouseButton::Right, at.x(), at.y());
    }
    ASSERT_EQ(windows.Menus.size(), 3u);
    const auto& entries = windows.Menus.back().Entries;
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Caption, "&Réinitialiser le compteur");
    EXPECT_EQ(entries[1].Caption, "&Masquer");
    EXPECT_EQ(entries[2].Caption, "&Quitter");
    EXPECT_EQ(entries[3].Caption, "&A propos de ...");
    EXPECT_FALSE(entries[1].BarBreak);
    EXPECT_TRUE(entries[2].BarBreak);
    EXPECT_FALSE(entries[3].BarBreak);
}

TEST_F(MainWindowTest, AnErrorInTheCreationHandlerIsReportedAndTheWindowStillShows) {
    WriteLog("d\r\nabc\r\n");
    CreateForm();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Window().Visible);
    windows.AdvanceTime(1000);  // and the monitor ticks
    EXPECT_EQ(Form1->Color(), clGreen);
}

TEST_F(MainWindowTest, TimersDriveTheMonitorAndTheMotion) {
    CreateForm();
    windows.AdvanceTime(1000);
    EXPECT_EQ(Form1->Color(), clGreen);
    EXPECT_EQ(Form1->Left(), 10);
    EXPECT_EQ(Window().Left, 10);
    connection.Result = 1;
    windows.AdvanceTime(3000);
    EXPECT_EQ(SecondesConnexion, 13);
    connection.Result = 0;
    windows.AdvanceTime(1000);
    EXPECT_EQ(ReadLog().substr(ReadLog().find("\r\n") + 2), "13\r\n");
}

}  // namespace

namespace {

TEST_F(MainWindowTest, ADraggedWindowCrawlsOnFromWhereItWasDropped) {
    CreateForm();
    windows.DropWindowAt = [](platform::HWND) { return platform::Point{300, 120}; };
    windows.MouseDown(Hwnd(), platform::MouseButton::Left, 200, 5);
    windows.MouseUp(Hwnd(), platform::MouseButton::Left, 200, 5);
    EXPECT_EQ(Form1->Left(), 300);
    EXPECT_EQ(Form1->Top(), 120);
    windows.AdvanceTime(100);
    EXPECT_EQ(Window().Left, 301);
    EXPECT_EQ(Window().Top, 120);
}

}  // namespace
