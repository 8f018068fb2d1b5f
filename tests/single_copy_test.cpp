// One count per log: a copy started in a directory where another copy counts says so and ends
// without touching the log; copies in different directories count independently, and a lock
// goes with the process that held it. The other copy is the crash driver, a second process
// running the program on the fake backend.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "app_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Driver {
    pid_t Pid = -1;
    int Out = -1;
    std::string Printed;

    explicit Driver(const fs::path& dir) {
        int out[2];
        if (::pipe(out) != 0) return;
        Pid = ::fork();
        if (Pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(LIGNOSCOPE_CRASHDRIVER, LIGNOSCOPE_CRASHDRIVER, dir.c_str(), "1000000", static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(out[1]);
        Out = out[0];
    }
    ~Driver() {
        if (Pid > 0) {
            ::kill(Pid, SIGKILL);
            ::waitpid(Pid, nullptr, 0);
        }
        if (Out >= 0) ::close(Out);
    }
    // Reads until the driver has read the log ("start") or its output ends; true for "start".
    // The time-out only guards against a hang.
    bool Started() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Printed.find("start") == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{Out, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            char chunk[256];
            const ssize_t n = ::read(Out, chunk, sizeof chunk);
            if (n <= 0) return false;
            Printed.append(chunk, static_cast<std::size_t>(n));
        }
        return true;
    }
    // Its exit status once it has ended by itself; -1 if it was killed.
    int ExitStatus() {
        int status = 0;
        ::waitpid(Pid, &status, 0);
        Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Kill() {
        ::kill(Pid, SIGKILL);
        ::waitpid(Pid, nullptr, 0);
        Pid = -1;
    }
};

fs::path MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "lignoscope-copy-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    return pattern;
}

class SingleCopyTest : public AppFixture {};

TEST_F(SingleCopyTest, ASecondCopyInTheSameDirectoryEndsWithoutTouchingTheLog) {
    WriteLog("01/01/2026 08:00:00\r\n500\r\n");
    CreateForm();
    Ticks(true, 3);

    Driver second(Dir());
    if (second.Started()) {
        second.Kill();
        ADD_FAILURE() << "the second copy counts too: " << second.Printed;
    } else {
        EXPECT_EQ(second.ExitStatus(), 4);
    }
    EXPECT_EQ(ReadLog(), "01/01/2026 08:00:00\r\n500\r\n");
    for (const auto& entry : fs::directory_iterator(Dir()))
        EXPECT_EQ(entry.path().filename(), NomFichierLog) << "left by the second copy";

    // Elsewhere a copy counts on its own.
    const fs::path elsewhere = MakeTempDir();
    {
        Driver other(elsewhere);
        EXPECT_TRUE(other.Started()) << other.Printed;
    }
    fs::remove_all(elsewhere);

    Ticks(false, 1);
    EXPECT_EQ(ReadLog(), "01/01/2026 08:00:00\r\n513\r\n");
}

TEST_F(SingleCopyTest, StartedWhereAnotherCopyCountsItSaysSoAndEnds) {
    Driver first(Dir());
    ASSERT_TRUE(first.Started()) << first.Printed;

    CreateForm();
    ASSERT_EQ(windows.MessageBoxes.size(), 1u);
    EXPECT_EQ(windows.MessageBoxes[0].Text, MessageAutreCopie);
    EXPECT_EQ(windows.MessageBoxes[0].Type, platform::DialogType::Error);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(AutreCopieCompte());
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(windows.ActiveTimers(), 0);
    EXPECT_TRUE(windows.TrayIcons.empty());
    EXPECT_TRUE(DateDebut.empty()) << "the log was read";
    Application->Run();
    EXPECT_EQ(windows.LoopRuns, 0);
    EXPECT_FALSE(Form1->Visible());

    // Killed, the first copy leaves no lock behind.
    first.Kill();
    EXPECT_TRUE(VerrouillerLog());
    EXPECT_FALSE(AutreCopieCompte());
}

}  // namespace
