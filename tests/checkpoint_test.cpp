// A crash costs at most a minute: while connected, the running total reaches the log once a
// minute, each second once, and the end of the connection adds only what the last checkpoint
// did not. The window keeps showing the total as of the last end of connection.
#include <random>

#include "app/Resources.h"
#include "app_fixture.h"

namespace {

constexpr const char* kDate = "01/01/2026 08:00:00";

class CheckpointTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        WriteLog(std::string(kDate) + "\r\n1000\r\n");
        CreateForm();
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    static long long StoredTotal() {
        const std::string log = ReadLog();
        return std::stoll(log.substr(log.find("\r\n") + 2));
    }
    // What a SIGKILL leaves is the file: the program goes without writing anything, and starts
    // again from what it finds.
    void KillAndRestart() {
        app.reset();
        Form1 = nullptr;
        ReinitialiserEtatUnite();
        app = std::make_unique<TApplication>();
        app->Icon()->LoadFromIconFile(MainIconFile(), 16);
        app->OnErrorReported = [this](const std::string& m) { errors.push_back(m); };
        CreateForm();
    }
    void ChooseReset() {
        windows.AnswerMessageBox = [](const auto&) { return platform::mrYes; };
        Application->Dispatch([] { Form1->Rinitialiserlecompteur1Click(nullptr); });
        windows.AnswerMessageBox = nullptr;
    }
};

TEST_F(CheckpointTest, ALongConnectionReachesTheFileEveryMinuteAndEachSecondOnce) {
    Ticks(false, 1);
    const std::string shown = Form1->Label1->Caption();
    Ticks(true, 49);  // the surcharge and 49 s
    EXPECT_EQ(StoredTotal(), 1000);
    Ticks(true, 1);
    EXPECT_EQ(StoredTotal(), 1060);
    EXPECT_EQ(ReadLog(), std::string(kDate) + "\r\n1060\r\n");
    Ticks(true, 60);
    EXPECT_EQ(StoredTotal(), 1120);
    Ticks(true, 7);
    EXPECT_EQ(StoredTotal(), 1120);
    // What the window shows does not move with the checkpoints.
    EXPECT_EQ(Form1->Label1->Caption(), shown);
    EXPECT_EQ(Form1->Label8->Caption(), "127 s à 0 Kb");
    EXPECT_EQ(Heures * 3600 + Minutes * 60 + Secondes, 1000);

    Ticks(false, 1);
    EXPECT_EQ(StoredTotal(), 1127);
    EXPECT_EQ(Form1->Label1->Caption(), "0h18m47s, depuis 01/01/2026 08:00:00");
    EXPECT_TRUE(errors.empty());

    // A reset in the middle of a connection charges the whole connection to the fresh total,
    // checkpoints or not.
    Ticks(true, 70);
    EXPECT_EQ(StoredTotal(), 1187);
    SetNowProvider([] { return EncodeDateTime(2026, 12, 18, 10, 0, 0, 0); });
    ChooseReset();
    EXPECT_EQ(ReadLog(), "18/12/2026 10:00:00\r\n0\r\n");
    Ticks(true, 5);
    Ticks(false, 1);
    EXPECT_EQ(ReadLog(), "18/12/2026 10:00:00\r\n85\r\n");
    EXPECT_TRUE(errors.empty());
}

// A reset that fails leaves the previous file, checkpoints included: the end of the connection
// then adds only what they did not hold, not the whole connection a second time.
TEST_F(CheckpointTest, AFailedResetDuringAConnectionKeepsItsCheckpointsCounted) {
    Ticks(true, 50);
    EXPECT_EQ(StoredTotal(), 1060);
    const std::filesystem::path log = NomFichierLog, aside = std::string(NomFichierLog) + ".aside";
    std::filesystem::rename(log, aside);
    std::filesystem::create_directory(log);  // not a regular file: the reset is refused
    ChooseReset();
    windows.RunPosted();
    ASSERT_EQ(errors.size(), 1u);
    std::filesystem::remove(log);
    std::filesystem::rename(aside, log);
    Ticks(true, 7);
    Ticks(false, 1);
    EXPECT_EQ(StoredTotal(), 1067);
}

// A checkpoint that cannot be written is no error box (it would come back every minute with
// nobody at the screen): it is told on standard error and tried again a minute later, and no
// second is lost or counted twice.
TEST_F(CheckpointTest, AFailedCheckpointIsRetriedAMinuteLaterWithoutABox) {
    Ticks(true, 45);
    std::filesystem::remove(NomFichierLog);
    testing::internal::CaptureStderr();
    Ticks(true, 60);  // due at 50, tried again at 110
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("Fichier introuvable"), std::string::npos) << told;
    EXPECT_EQ(told.find("Fichier introuvable"), told.rfind("Fichier introuvable")) << told;
    EXPECT_TRUE(errors.empty());
    windows.RunPosted();
    EXPECT_TRUE(windows.MessageBoxes.empty());

    WriteLog(std::string(kDate) + "\r\n500\r\n");
    Ticks(true, 4);
    EXPECT_EQ(StoredTotal(), 500);
    Ticks(true, 1);  // 120 s not in the file: the retry stores them all
    EXPECT_EQ(StoredTotal(), 620);
    Ticks(true, 3);
    Ticks(false, 1);
    EXPECT_EQ(StoredTotal(), 623);
    EXPECT_TRUE(errors.empty());
}

// Killed at random moments of long connections, again and again: after every kill the file
// holds everything counted up to at most a minute before, and never a second more.
TEST_F(CheckpointTest, KilledAtRandomItLosesAtMostAMinuteAndNeverCountsASecondTwice) {
    constexpr std::uint32_t kSeed = 1312;
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> connectedLength(1, 3000);
    std::uniform_int_distribution<int> disconnectedLength(1, 120);
    std::uniform_int_distribution<int> lifeLength(1, 6000);
    Form1->SetWidth(64);

    int maxLoss = 0;
    for (int life = 0; life < 40; ++life) {
        SCOPED_TRACE("life " + std::to_string(life));
        long long counted = StoredTotal();  // what this run has counted, from the file it found
        int ticksLeft = lifeLength(random);
        while (ticksLeft > 0) {
            const int online = std::min(connectedLength(random), ticksLeft);
            for (int i = 0; i < online; ++i) {
                Ticks(true, 1);
                counted += i == 0 ? 11 : 1;
            }
            ticksLeft -= online;
            const int offline = std::min(disconnectedLength(random), ticksLeft);
            Ticks(false, offline);
            ticksLeft -= offline;
        }
        const long long stored = StoredTotal();
        ASSERT_LE(stored, counted) << "a second counted twice";
        ASSERT_LE(counted - stored, 60) << "more than a minute lost";
        maxLoss = std::max(maxLoss, static_cast<int>(counted - stored));
        KillAndRestart();
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    std::printf("[checkpoint] seed %u: 40 kills, at most %d s lost by one\n", kSeed, maxLoss);
}

}  // namespace
