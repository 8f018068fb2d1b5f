// Placement and motion of the main window on the fake backend.
#include "app/PiconeBarreTache.h"
#include "app_fixture.h"

namespace {

// The screen width is set before CreateForm so that the form is built against it; the positions
// expected below are written in terms of this 800.
class WindowMotionTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        windows.ScreenW = 800;
        CreateForm();
    }
    // Calls Timer2's handler directly, so a test advances one tick at a time without waiting for a
    // clock.
    void Step() { Application->Dispatch([] { Form1->Timer2Timer(Form1->Timer2); }); }
};

TEST_F(WindowMotionTest, StartsAtTheTopLeftWithOnlyThePointerInView) {
    EXPECT_EQ(Form1->Left(), 0);
    EXPECT_EQ(Form1->Top(), -48);
    EXPECT_EQ(Form1->Width(), 800);
    EXPECT_EQ(Form1->Height(), 740);
}

TEST_F(WindowMotionTest, CrawlsOnePixelPerTickAndWrapsPastTheSecondLinesWidth) {
    struct Case {
        const char* name;
        int left;
        int after;
    };
    // The limit is 800 - 235 = 565: a step from 564 lands on 565 and stays there, while a step
    // from 565 would give 566 and returns to 0. There is no lower limit, so -30 simply moves on to
    // -29.
    const Case cases[] = {
        {"from the left edge", 0, 1},
        {"the last position before the wrap", 800 - 236, 800 - 235},
        // One more pixel passes the limit: back to 0 in the same tick.
        {"the wrap", 800 - 235, 0},
        {"dragged beyond the limit", 5000, 0},
        {"dragged past the left edge", -30, -29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form1->SetLeft(c.left);
        Step();
        EXPECT_EQ(Form1->Left(), c.after);
    }
    EXPECT_TRUE(errors.empty());
}

// Thirteen steps cover one full cycle of eleven values and two more, so the return from 10 to 0 is
// seen in passing.
TEST_F(WindowMotionTest, GaugeCyclesThroughElevenValues) {
    std::vector<int> seen;
    for (int i = 0; i < 13; ++i) {
        Step();
        seen.push_back(Form1->Gauge1->Progress());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1, 2}));
}

TEST_F(WindowMotionTest, EveryTickHidesTheTaskbarEntryAgain) {
    // Calls made while the form was created are dropped, so the three left to compare come from
    // the ticks alone.
    windows.ApplicationWindowCalls.clear();
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(windows.ApplicationWindowCalls, (std::vector<bool>{false, false, false}));
}

TEST_F(WindowMotionTest, PointerClickDropsTheSkinAndAMoveOverBareSkinRaisesIt) {
    // A position that neither handler sets, so that the 48 can only come from the click.
    Form1->SetTop(-200);
    Form1->origineClick(Form1->origine);
    EXPECT_EQ(Form1->Top(), 48);
    Form1->CoolForm1MouseMove(nullptr, 0, 100, 40);
    EXPECT_EQ(Form1->Top(), -48);
}

TEST_F(WindowMotionTest, ResizeBringsTheWindowStateBackToNormal) {
    Form1->SetWindowState(TWindowState::wsMaximized);
    Form1->FormResize(Form1);
    EXPECT_EQ(Form1->WindowState(), TWindowState::wsNormal);
}

TEST_F(WindowMotionTest, CloseRequestsLeaveTheProgramRunning) {
    Form1->SetVisible(true);
    windows.RequestClose(Form1->Handle());
    EXPECT_TRUE(Form1->Visible());
    EXPECT_FALSE(windows.QuitRequested);
    EXPECT_FALSE(Application->Terminated());
}

}  // namespace
