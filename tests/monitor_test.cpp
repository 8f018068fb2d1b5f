// The connection monitor on the fake backend: counting, the surcharge, the texts and colours,
// the tray frames and the end of each connection.
#include <QColor>

#include "app/PiconeBarreTache.h"
#include "app_fixture.h"
#include "rtl/SysUtils.h"

namespace {

// Steps the monitor against a faked connection and checks the globals, the form, the tray icon and
// the log after the ticks. A connected tick adds a second to SecondesConnexion, the first one also
// the surcharge of 10; the first disconnected tick adds the sum to the total in the file and
// returns the count to zero. When that fails, the state stays connected and the next disconnected
// tick tries again. SetUp stores 3600 seconds before the form exists, so tests start from one
// hour. Frame makes plain images that a single pixel identifies.
QImage Frame(QRgb colour) {
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

class MonitorTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        WriteLog("01/01/2026 08:00:00\r\n3600\r\n");
        CreateForm();
        // A failure here keeps the test body from running. The message is evaluated only on
        // failure, so front() is never called on an empty list.
        ASSERT_TRUE(errors.empty()) << errors.front();
        // Plain frames in place of the drawn ones, so that each is known by its colour.
        Form1->ImageList1->Clear();
        // The order of the calls gives the frame numbers the tray test relies on: red 0, green 1,
        // blue 2.
        Form1->ImageList1->Add(Frame(qRgb(255, 0, 0)));
        Form1->ImageList1->Add(Frame(qRgb(0, 255, 0)));
        Form1->ImageList1->Add(Frame(qRgb(0, 0, 255)));
    }
};

TEST_F(MonitorTest, BeforeTheFirstTickTheResourceValuesStand) {
    EXPECT_EQ(Form1->Color(), clNone);
    EXPECT_EQ(Form1->Label1->Caption(), "?");
    EXPECT_EQ(Form1->Label8->Caption(), "Déconnecté");
    EXPECT_EQ(Form1->Shape1->Brush().Color, clGreen);
    EXPECT_EQ(Form1->Gauge1->BackColor(), clGreen);
    EXPECT_EQ(EtatPrecedent, "Déconnecté");
    EXPECT_EQ(SecondesConnexion, 0);
    // Start-up has already split the 3600 seconds into 1 hour, although the label keeps its "?"
    // until a tick writes it.
    EXPECT_EQ(Heures, 1);
    EXPECT_EQ(DateDebut, "01/01/2026 08:00:00");
}

TEST_F(MonitorTest, ConnectedAndDisconnectedTicksSetColoursAndTexts) {
    Ticks(true, 1);
    EXPECT_EQ(Form1->Color(), clRed);
    EXPECT_EQ(Form1->Shape1->Brush().Color, clRed);
    EXPECT_EQ(Form1->Gauge1->ForeColor(), clYellow);
    EXPECT_EQ(Form1->Gauge1->BackColor(), clRed);
    EXPECT_EQ(SecondesConnexion, 11);  // surcharge and the first second
    EXPECT_EQ(Form1->Label8->Caption(), "11 s à 0 Kb");
    // The running connection is not in this figure: it stays at 1h0m0s until the disconnected tick
    // has recorded the 11 seconds.
    EXPECT_EQ(Form1->Label1->Caption(), "1h0m0s, depuis 01/01/2026 08:00:00");

    Ticks(false, 1);
    EXPECT_EQ(Form1->Color(), clGreen);
    EXPECT_EQ(Form1->Shape1->Brush().Color, clGreen);
    EXPECT_EQ(Form1->Gauge1->ForeColor(), clLime);
    EXPECT_EQ(Form1->Gauge1->BackColor(), clGreen);
    EXPECT_EQ(Form1->Label8->Caption(), "Déconnecté");
    EXPECT_EQ(Form1->Label1->Caption(), "1h0m11s, depuis 01/01/2026 08:00:00");
    EXPECT_TRUE(errors.empty());
}

TEST_F(MonitorTest, EachConnectionAddsItsTicksAndTheSurchargeOnce) {
    struct Case {
        int ticks;
        const char* line2;
        const char* label1;
    };
    int total = 3600;
    // The cases build on each other, each adding 10 plus its ticks: 3600 + 11 = 3611, + 12 = 3623,
    // + 14 = 3637. A surcharge on every tick would already give 3631 in the second case.
    for (Case c : {Case{1, "3611", "1h0m11s"}, Case{2, "3623", "1h0m23s"}, Case{4, "3637", "1h0m37s"}}) {
        Ticks(true, c.ticks);
        EXPECT_EQ(SecondesConnexion, 10 + c.ticks);
        Ticks(false, 1);
        total += 10 + c.ticks;
        EXPECT_EQ(ReadLog(), std::string("01/01/2026 08:00:00\r\n") + c.line2 + "\r\n");
        EXPECT_EQ(SecondesConnexion, 0);
        EXPECT_EQ(EtatPrecedent, "Déconnecté");
        EXPECT_EQ(Form1->Label1->Caption(), std::string(c.label1) + ", depuis 01/01/2026 08:00:00");
        // LigneTotal keeps the text read before the addition.
        EXPECT_EQ(StrToInt(LigneTotal), total - 10 - c.ticks);
        EXPECT_EQ(TotalSecondes, total);
        // Further disconnected ticks change nothing in the file.
        Ticks(false, 3);
        EXPECT_EQ(ReadLog(), std::string("01/01/2026 08:00:00\r\n") + c.line2 + "\r\n");
    }
}

TEST_F(MonitorTest, TrayFramesRunOnAcrossConnections) {
    std::vector<QRgb> shown;
    connection.Result = 1;
    for (int i = 0; i < 4; ++i) {
        Tick();
        shown.push_back(Form1->PiconeBarreTache1->Icone()->Image().pixel(0, 0));
    }
    EXPECT_EQ(shown, (std::vector<QRgb>{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 0)}));
    // This is the frame to show next, not the one on display: the fourth tick wrapped round to
    // frame 0.
    EXPECT_EQ(NumeroImage, 1);

    Ticks(false, 1);
    EXPECT_TRUE(Form1->PiconeBarreTache1->Icone()->Image() == Application->Icon()->Image());
    EXPECT_EQ(Form1->Icon()->Image().pixel(0, 0), qRgb(255, 0, 0));  // keeps the last frame

    // Disconnecting does not rewind the sequence, so the new connection opens with frame 1, the
    // green one.
    Ticks(true, 1);
    EXPECT_EQ(Form1->PiconeBarreTache1->Icone()->Image().pixel(0, 0), qRgb(0, 255, 0));
}

TEST_F(MonitorTest, SplitAndDisplayTexts) {
    struct Case {
        const char* name;
        std::int32_t total;
        const char* date;
        const char* connected;
        const char* disconnected;
    };
    // Division truncates toward zero, so each part of a negative total carries the sign: -3700 is
    // -1 hour with -100 left, which is -1 minute and -40 seconds. The disconnected text loses its
    // trailing spaces, even the one after "depuis" when the date is empty; the connected text
    // keeps them.
    const Case cases[] = {
        {"hours, minutes and seconds", 3661, "D", "1h1m1s, depuis D", "1h1m1s, depuis D"},
        {"zero", 0, "D", "0h0m0s, depuis D", "0h0m0s, depuis D"},
        {"negative total", -3700, "D", "-1h-1m-40s, depuis D", "-1h-1m-40s, depuis D"},
        {"empty date", 59, "", "0h0m59s, depuis ", "0h0m59s, depuis"},
        {"date with trailing spaces", 7200, "D  ", "2h0m0s, depuis D  ", "2h0m0s, depuis D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the parts in memory directly, so the file still holds the total from SetUp.
        DecouperTotal(c.total);
        DateDebut = c.date;
        Ticks(true, 1);
        EXPECT_EQ(Form1->Label1->Caption(), c.connected);
        // Stop the connection from reaching the file: its end is not what this case tests.
        EtatPrecedent = Deconnecte;
        Ticks(false, 1);
        EXPECT_EQ(Form1->Label1->Caption(), c.disconnected);
    }
}

TEST_F(MonitorTest, ResetDuringAConnectionChargesTheWholeConnectionToTheFreshTotal) {
    Ticks(true, 3);
    SetNowProvider([] { return EncodeDateTime(2026, 12, 18, 10, 0, 0, 0); });
    ReinitialiserLog();
    EXPECT_EQ(ReadLog(), "18/12/2026 10:00:00\r\n0\r\n");
    EXPECT_EQ(Form1->Label1->Caption(), "1h0m0s, depuis 01/01/2026 08:00:00");  // memory unchanged
    Ticks(true, 2);
    Ticks(false, 1);
    // 10 + 3 + 2 = 15: the ticks from before the reset count as well, and the surcharge is not
    // charged again.
    EXPECT_EQ(ReadLog(), "18/12/2026 10:00:00\r\n15\r\n");
    EXPECT_EQ(Form1->Label1->Caption(), "0h0m15s, depuis 18/12/2026 10:00:00");
}

TEST_F(MonitorTest, AccountingThatFailsIsRetriedAndAddsTheSecondsOnce) {
    Ticks(true, 2);
    std::filesystem::remove(NomFichierLog);
    // With no file to add to, each of the three disconnected ticks makes one attempt and reports
    // one error. None of them adds to the 12 seconds waiting.
    Ticks(false, 3);
    ASSERT_EQ(errors.size(), 3u);
    for (const auto& e : errors) EXPECT_EQ(e, "Fichier introuvable");
    EXPECT_EQ(EtatPrecedent, "Connecté");
    EXPECT_EQ(SecondesConnexion, 12);
    EXPECT_EQ(Form1->Label8->Caption(), "12 s à 0 Kb");  // the display step was skipped

    WriteLog("01/01/2026 08:00:00\r\n100\r\n");
    // The first tick records 100 + 12 = 112 and settles the state; the second finds nothing left
    // to add.
    Ticks(false, 2);
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(ReadLog(), "01/01/2026 08:00:00\r\n112\r\n");
    EXPECT_EQ(Form1->Label8->Caption(), "Déconnecté");
}

// A stored total the end of a connection cannot add to: the error is reported, the file is left
// as it is, and the seconds wait for a later end that can add them.
TEST_F(MonitorTest, AStoredTotalThatCannotBeAddedToIsReportedAndKeepsTheSecondsForLater) {
    struct Case {
        const char* name;
        const char* log;
        const char* error;
    };
    // In the second case 2147483640 + 11 is 2147483651, beyond the 2147483647 that a 32-bit signed
    // integer can hold. The addition has to fail before anything is written, as the log must come
    // out unchanged.
    const Case cases[] = {
        {"total no longer an integer", "01/01/2026 08:00:00\r\n12a\r\n", "'12a' n'est pas une valeur entière correcte"},
        {"total overflows", "d\r\n2147483640\r\n", "Débordement d'entier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        Ticks(true, 1);
        WriteLog(c.log);
        Ticks(false, 1);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.error);
        EXPECT_EQ(ReadLog(), c.log);
        EXPECT_EQ(SecondesConnexion, 11);
        // A usable total lets the retry succeed, 1 + 11 = 12, which also empties the count so that
        // the next case starts from a finished connection.
        WriteLog("x\r\n1\r\n");
        Ticks(false, 1);
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(ReadLog(), "x\r\n12\r\n");
    }
}

TEST_F(MonitorTest, ALogOfMoreThanTwoLinesIsRewrittenAsTwo) {
    WriteLog("d\r\n5\r\nextra\r\nmore\r\n");
    Ticks(true, 1);
    Ticks(false, 1);
    // Only the first two lines survive the rewrite: the date as it was, and 5 + 10 + 1 = 16.
    EXPECT_EQ(ReadLog(), "d\r\n16\r\n");
}

TEST_F(MonitorTest, AnErrorBoxFromATickLeavesBothTimersTicking) {
    connection.Result = 1;
    windows.AdvanceTime(5000);  // 10 + 5
    std::filesystem::remove(NomFichierLog);
    int boxes = 0;
    // Runs while the box is open, inside the AdvanceTime call further down, so the time it
    // advances is nested in the tick that failed. The captured locals have to outlive that call.
    windows.AnswerMessageBox = [&](const platform::FakeWindowSystem::MessageBoxCall& box) {
        // A further box is counted and answered at once; without this it would play the whole
        // scenario again.
        if (boxes++ > 0) return platform::mrOk;
        EXPECT_EQ(box.Text, "Fichier introuvable");
        // Nobody answers for a while: the log comes back, the retry runs, and a 10 s
        // connection comes and goes, all while the box stays open.
        const int left = Form1->Left();
        WriteLog("01/01/2026 08:00:00\r\n100\r\n");
        windows.AdvanceTime(2000);
        // The retry under the open box adds the 15 waiting seconds once, though two seconds pass:
        // 100 + 15 = 115.
        EXPECT_EQ(ReadLog(), "01/01/2026 08:00:00\r\n115\r\n");
        connection.Result = 1;
        windows.AdvanceTime(10000);
        connection.Result = 0;
        windows.AdvanceTime(1000);
        // The second connection is worth 10 + 10 = 20 seconds, so 115 becomes 135.
        EXPECT_EQ(ReadLog(), "01/01/2026 08:00:00\r\n135\r\n");
        EXPECT_GT(Form1->Left(), left);  // the window crawls on as well
        return platform::mrOk;
    };
    connection.Result = 0;
    windows.AdvanceTime(1000);
    // The ticks that ran under the open box raised no box of their own.
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(errors, std::vector<std::string>{"Fichier introuvable"});
    EXPECT_EQ(ReadLog(), "01/01/2026 08:00:00\r\n135\r\n");
    // 135 seconds are 2 minutes and 15 seconds. When the failed tick resumes after the box closes,
    // it must not put back older figures.
    EXPECT_EQ(Form1->Label1->Caption(), "0h2m15s, depuis 01/01/2026 08:00:00");
}

}  // namespace
