// The four menu commands, and the end of the program when the system ends it.
#include "app/Credit.h"
#include "app/PiconeBarreTache.h"
#include "app_fixture.h"

namespace {

// Drives the form through its menu handlers, its tray icon and the end of the session, then reads
// the result from the recorded message boxes, the log's bytes, the window's visibility and the
// Terminated flag. Answers to message boxes are scripted before the command that asks. SetUp has
// already created the form, and with it read the log, so a WriteLog inside a test changes only the
// file; the program meets the new text when it next reads it.
class MenuCommandsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        CreateForm();
        Form1->SetVisible(true);
    }
    // Runs the handler inside Dispatch, so that an error it raises ends up in errors, where the
    // last test looks for it. The handler gets a null sender.
    void Choose(void (TForm1::*command)(TObject*)) {
        Application->Dispatch([command] { (Form1->*command)(nullptr); });
    }
};

TEST_F(MenuCommandsTest, ResetAnsweredAnythingButYesChangesNothing) {
    WriteLog("d\r\n42\r\n");
    for (int answer : {platform::mrNo, platform::mrCancel, platform::mrNone}) {
        windows.AnswerMessageBox = [answer](const auto&) { return answer; };
        Choose(&TForm1::Rinitialiserlecompteur1Click);
        EXPECT_EQ(ReadLog(), "d\r\n42\r\n");
    }
    const auto& box = windows.MessageBoxes.back();
    EXPECT_EQ(box.Title, "Confirmation");
    EXPECT_EQ(box.Text, "Initialiser les valeurs enregistrées");
    EXPECT_EQ(box.Type, platform::DialogType::Confirmation);
    EXPECT_EQ(box.Buttons, platform::DialogButtons::YesNo);
}

TEST_F(MenuCommandsTest, ResetAnsweredYesWritesAFreshLogEvenWhenNoneExists) {
    // Start-up has already made a log, so it is removed here; the clock is changed after start-up
    // too, so the expected date can only come from the reset.
    std::filesystem::remove(NomFichierLog);
    SetNowProvider([] { return EncodeDateTime(2026, 12, 24, 18, 30, 0, 0); });
    windows.AnswerMessageBox = [](const auto&) { return platform::mrYes; };
    Choose(&TForm1::Rinitialiserlecompteur1Click);
    EXPECT_EQ(ReadLog(), "24/12/2026 18:30:00\r\n0\r\n");
    EXPECT_TRUE(errors.empty());
}

TEST_F(MenuCommandsTest, MasquerGoesByItsCheckMark) {
    Choose(&TForm1::Rduite1Click);
    EXPECT_FALSE(Form1->Visible());
    EXPECT_TRUE(Form1->Rduite1->Checked);
    Choose(&TForm1::Rduite1Click);
    EXPECT_TRUE(Form1->Visible());
    EXPECT_FALSE(Form1->Rduite1->Checked);

    // Hidden, then brought back by a left press on the tray icon: still checked.
    Choose(&TForm1::Rduite1Click);
    // The icon reports to the window named in its own data, with the mouse message as the last
    // argument. Showing the window this way leaves the check mark alone, so mark and window now
    // disagree, and the next choice only clears the mark.
    platform::SendMessage(Form1->PiconeBarreTache1->DonneesIcone().hWnd, WM_ICONE_NOTIFICATION, 1, WM_LBUTTONDOWN);
    EXPECT_TRUE(Form1->Visible());
    EXPECT_TRUE(Form1->Rduite1->Checked);
    Choose(&TForm1::Rduite1Click);  // clears the mark, the window stays
    EXPECT_TRUE(Form1->Visible());
    EXPECT_FALSE(Form1->Rduite1->Checked);
    Choose(&TForm1::Rduite1Click);
    EXPECT_FALSE(Form1->Visible());
}

TEST_F(MenuCommandsTest, QuitterIsRefusedWhileConnected) {
    // One connected tick is enough, as Quitter goes by the state the monitor has seen.
    Ticks(true, 1);
    Choose(&TForm1::Quitter1Click);
    ASSERT_EQ(windows.MessageBoxes.size(), 1u);
    EXPECT_EQ(windows.MessageBoxes[0].Text, "Impossible en cours de connexion");
    EXPECT_EQ(windows.MessageBoxes[0].Title, "lignoscope");  // the program file's name
    EXPECT_FALSE(Application->Terminated());
    EXPECT_NE(RegStats, nullptr);
}

TEST_F(MenuCommandsTest, QuitterEndsWhenDisconnectedOrBeforeTheFirstTickAndShowsAHiddenWindow) {
    struct Case {
        bool tick;
        bool hidden;
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        // Rebuilds the whole fixture for each case, because Terminated and QuitRequested would
        // otherwise stay set from the case before. The framework's own TearDown then closes the
        // last one.
        TearDown();
        SetUp();
        if (c.tick) Ticks(false, 1);
        if (c.hidden) Form1->SetVisible(false);
        Choose(&TForm1::Quitter1Click);
        EXPECT_TRUE(windows.MessageBoxes.empty());
        EXPECT_TRUE(Application->Terminated());
        EXPECT_TRUE(windows.QuitRequested);
        EXPECT_TRUE(Form1->Visible());
        EXPECT_EQ(RegStats, nullptr);
    }
}

TEST_F(MenuCommandsTest, TheTrayIconGoesWithTheApplication) {
    ASSERT_EQ(windows.TrayIcons.size(), 1u);
    app.reset();
    // The form goes with the application, so the pointer is only cleared; a delete here would free
    // it twice.
    Form1 = nullptr;
    EXPECT_TRUE(windows.TrayIcons.empty());
}

TEST_F(MenuCommandsTest, AboutBoxNamesTheSurcharge) {
    Choose(&TForm1::Aproposde1Click);
    ASSERT_EQ(windows.MessageBoxes.size(), 1u);
    EXPECT_EQ(windows.MessageBoxes[0].Text,
              std::string(CreditLignoscope) + "\r\n(temps mort arbitraire = 10 Secondes)");
    EXPECT_EQ(Form1->PiconeBarreTache1->Hint(), CreditLignoscope);
}

TEST_F(MenuCommandsTest, SystemEndingDuringAConnectionRecordsItThenEnds) {
    WriteLog("d\r\n100\r\n");
    Ticks(true, 5);
    windows.EndSession(Form1->Handle());
    // The file's own 100 is the base, not the total read at start-up: 100 + 10 surcharge + 5 ticks
    // = 115.
    EXPECT_EQ(ReadLog(), "d\r\n115\r\n");
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(RegStats, nullptr);
}

TEST_F(MenuCommandsTest, SystemEndingWhenTheRecordFailsLeavesTheFileWhole) {
    WriteLog("d\r\n100\r\n");
    Ticks(true, 2);
    std::filesystem::create_directory("decompte_internet.log.d");  // unrelated; the log stays
    // Replaced after the ticks, so that the connection is under way and only recording it can
    // fail.
    WriteLog("d\r\nnot a number\r\n");
    // The error is looked for on stderr, so the capture has to begin before the session ends.
    testing::internal::CaptureStderr();
    windows.EndSession(Form1->Handle());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("'not a number' n'est pas une valeur entière correcte"), std::string::npos) << err;
    EXPECT_EQ(ReadLog(), "d\r\nnot a number\r\n");
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(MenuCommandsTest, SystemEndingReportsADamagedTotalWhole) {
    WriteLog("d\r\n100\r\n");
    Ticks(true, 2);
    // Eight bytes with the NUL counted; the literal is split because "\02" would be a single octal
    // escape. The message then spells the NUL out between the 1 and the 2.
    WriteLog(std::string("d\r\n1\0" "2\r\n", 8));
    testing::internal::CaptureStderr();
    windows.EndSession(Form1->Handle());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("'1\\02' n'est pas une valeur entière correcte"), std::string::npos) << err;
    EXPECT_TRUE(Application->Terminated());
}

}  // namespace

namespace {

TEST_F(MenuCommandsTest, QuitterWithAnUnrecordedConnectionRecordsItOrStays) {
    WriteLog("d\r\n100\r\n");
    Ticks(true, 2);
    WriteLog("d\r\nabc\r\n");  // the end of the connection cannot be recorded
    Ticks(false, 1);
    // The line is down, but the failed record leaves the state at connected. That is how Quitter
    // can tell that 12 seconds are still owed and try to record them itself.
    ASSERT_EQ(EtatPrecedent, "Connecté");
    Choose(&TForm1::Quitter1Click);
    EXPECT_FALSE(Application->Terminated());  // refused with the error: the seconds would be lost
    EXPECT_EQ(errors.back(), "'abc' n'est pas une valeur entière correcte");

    // With a readable total back in the file, the second try adds the seconds kept from the first:
    // 100 + 10 + 2 = 112.
    WriteLog("d\r\n100\r\n");
    Choose(&TForm1::Quitter1Click);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(ReadLog(), "d\r\n112\r\n");
}

}  // namespace
