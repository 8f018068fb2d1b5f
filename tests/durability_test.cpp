// The log's promise, at the program level: whatever system call of a write fails, the seconds of
// a connection reach the file exactly once when the fault is gone, a failed write leaves the
// previous file byte for byte, and the user is told why in French. Also a whole simulated day of
// random connections, and the system ending the program while the log cannot be written.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "SysCallFaults.h"
#include "rtl/SysCalls.h"
#include "rtl/SysUtils.h"

namespace {

// The system calls of one log write, in the order they run.
enum class Step { OpenTemporary, Write, Fsync, Close, Rename, DirectoryFlush };

const char* NameOf(Step step) {
    switch (step) {
        case Step::OpenTemporary: return "open";
        case Step::Write: return "write";
        case Step::Fsync: return "fsync";
        case Step::Close: return "close";
        case Step::Rename: return "rename";
        case Step::DirectoryFlush: return "directory fsync";
    }
    return "?";
}

const Step kFailingSteps[] = {Step::OpenTemporary, Step::Write, Step::Fsync, Step::Close, Step::Rename};

struct ErrorCase {
    int err;
    const char* message;  // the text of the error report
};
const ErrorCase kErrors[] = {
    {ENOSPC, "Disque plein"},
    {EIO, "Erreur E/S 5"},
    {EACCES, "Accès au fichier refusé"},
};

// Makes one step of every log write fail with `err` for as long as it lives, then puts the real
// calls back. Opening fails for files only (the temporary one and the in-place fallback, so that
// the write really fails), the directory flush only for the directory's descriptor.
class InjectedFault {
public:
    InjectedFault(Step step, int err) : fault_(Picks(step), 0, err) {}

    int Injected() const { return fault_.Injected(); }

private:
    static std::function<bool(const testsupport::Site&)> Picks(Step step) {
        using testsupport::Call;
        const auto is = [](Call call) { return [call](const testsupport::Site& site) { return site.call == call; }; };
        switch (step) {
            case Step::OpenTemporary:
                return [](const testsupport::Site& site) { return site.call == Call::Open && !site.directory; };
            case Step::Write: return is(Call::Write);
            case Step::Fsync: return is(Call::Fsync);
            case Step::Close: return is(Call::Close);
            case Step::Rename: return is(Call::Rename);
            case Step::DirectoryFlush:
                return [](const testsupport::Site& site) { return site.call == Call::Fsync && site.directory; };
        }
        return [](const testsupport::Site&) { return false; };
    }

    testsupport::InjectedFault fault_;
};

// Figures gathered over the suite and printed at its end.
struct Figures {
    int failedWrites = 0;     // log writes that raised an error under a fault
    int injectedFaults = 0;   // system calls made to fail
    int silentFlushFaults = 0;
    long long secondsLost = 0;
    long long secondsCountedTwice = 0;
};
Figures figures;

const std::string kDate = "01/01/2026 08:00:00";
const std::string kPrevious = kDate + "\r\n3600\r\n";
constexpr int kConnectedTicks = 7;

std::string LogWithTotal(const std::string& date, long long total) {
    return date + "\r\n" + std::to_string(total) + "\r\n";
}

class DurabilityTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        WriteLog(kPrevious);
        CreateForm();
        ASSERT_TRUE(errors.empty()) << errors.front();
        windows.AnswerMessageBox = [](const auto&) { return platform::mrYes; };
    }
    void TearDown() override {
        ActiveSysCalls() = SysCalls::Real();
        AppFixture::TearDown();
    }

    static void TearDownTestSuite() {
        std::printf("[durability] %d failed log writes under %d injected system-call faults, %d directory-flush "
                    "faults absorbed, %lld seconds lost, %lld seconds counted twice\n",
                    figures.failedWrites, figures.injectedFaults, figures.silentFlushFaults, figures.secondsLost,
                    figures.secondsCountedTwice);
    }

    void ChooseReset() {
        Application->Dispatch([] { Form1->Rinitialiserlecompteur1Click(Form1->Rinitialiserlecompteur1); });
    }

    static std::vector<std::string> TemporaryFiles() {
        std::vector<std::string> names;
        const std::string prefix = std::string(NomFichierLog) + ".tmp";
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) names.push_back(entry.path().filename());
        return names;
    }

    // The stored total once the connection must be in the file, and what it lacks.
    void ExpectTotal(const std::string& date, long long expected) {
        const std::string log = ReadLog();
        EXPECT_EQ(log, LogWithTotal(date, expected));
        long long stored = 0;
        try {
            const std::size_t eol = log.find("\r\n");
            stored = StrToInt(Trim(eol == std::string::npos ? std::string() : log.substr(eol + 2)));
        } catch (const EConvertError&) {
        }
        if (stored < expected) figures.secondsLost += expected - stored;
        if (stored > expected) figures.secondsCountedTwice += stored - expected;
    }
};

TEST_F(DurabilityTest, AFailedEndOfConnectionKeepsTheFileAndItsSecondsUntilTheRetry) {
    for (const Step step : kFailingSteps) {
        for (const ErrorCase& error : kErrors) {
            SCOPED_TRACE(std::string(NameOf(step)) + " failing with " + std::strerror(error.err));
            WriteLog(kPrevious);
            errors.clear();
            Ticks(true, kConnectedTicks);
            {
                const InjectedFault fault(step, error.err);
                // Every disconnected tick retries, and fails again while the fault lasts.
                for (int retry = 0; retry < 2; ++retry) {
                    Ticks(false, 1);
                    EXPECT_EQ(ReadLog(), kPrevious);
                    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
                    ++figures.failedWrites;
                }
                EXPECT_EQ(EtatPrecedent, Connecte);
                EXPECT_EQ(SecondesConnexion, 10 + kConnectedTicks);
                figures.injectedFaults += fault.Injected();
            }
            EXPECT_EQ(errors, std::vector<std::string>(2, error.message));

            Ticks(false, 1);
            ExpectTotal(kDate, 3600 + 10 + kConnectedTicks);
            Ticks(false, 2);  // added once, not at every tick
            ExpectTotal(kDate, 3600 + 10 + kConnectedTicks);
            EXPECT_EQ(Form1->Label1->Caption(), "1h0m17s, depuis " + kDate);
            EXPECT_EQ(errors.size(), 2u);
        }
    }
}

TEST_F(DurabilityTest, ReconnectingBeforeTheRetryKeepsCountingTheSameConnection) {
    Ticks(true, kConnectedTicks);
    {
        const InjectedFault fault(Step::Rename, ENOSPC);
        Ticks(false, 1);
        Ticks(true, 5);  // still the connection whose end was not recorded: no second surcharge
        Ticks(false, 1);
    }
    EXPECT_EQ(errors, std::vector<std::string>(2, "Disque plein"));
    EXPECT_EQ(ReadLog(), kPrevious);
    Ticks(false, 1);
    ExpectTotal(kDate, 3600 + 10 + kConnectedTicks + 5);
}

// The directory flush comes after the rename: the new file is already what every reader sees,
// so reporting the failure would have the retry add the connection a second time.
TEST_F(DurabilityTest, AFailedDirectoryFlushIsNotReportedAndCountsTheConnectionOnce) {
    for (const ErrorCase& error : kErrors) {
        SCOPED_TRACE(std::strerror(error.err));
        WriteLog(kPrevious);
        Ticks(true, kConnectedTicks);
        {
            const InjectedFault fault(Step::DirectoryFlush, error.err);
            Ticks(false, 3);
            EXPECT_EQ(fault.Injected(), 1);
            figures.silentFlushFaults += fault.Injected();
        }
        EXPECT_TRUE(errors.empty()) << errors.front();
        ExpectTotal(kDate, 3600 + 10 + kConnectedTicks);
        EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});

        // The reset, likewise.
        {
            const InjectedFault fault(Step::DirectoryFlush, error.err);
            ChooseReset();
            EXPECT_EQ(fault.Injected(), 1);
            figures.silentFlushFaults += fault.Injected();
        }
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(ReadLog(), LogWithTotal(kStartDate, 0));
    }
}

// The reset replaces the log the way every write does, so a failed reset leaves the previous
// file byte for byte, never an absent or partial one; the end of the connection then adds its
// seconds to that file, and the next reset that succeeds starts afresh from zero.
TEST_F(DurabilityTest, AFailedResetKeepsThePreviousFileByteForByte) {
    for (const Step step : kFailingSteps) {
        for (const ErrorCase& error : kErrors) {
            SCOPED_TRACE(std::string(NameOf(step)) + " failing with " + std::strerror(error.err));
            WriteLog(kPrevious);
            errors.clear();
            Ticks(true, kConnectedTicks);
            {
                const InjectedFault fault(step, error.err);
                ChooseReset();
                EXPECT_EQ(ReadLog(), kPrevious);
                EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
                ++figures.failedWrites;
                figures.injectedFaults += fault.Injected();
            }
            ASSERT_EQ(errors, std::vector<std::string>{error.message});

            Ticks(false, 1);
            ExpectTotal(kDate, 3600 + 10 + kConnectedTicks);
            ChooseReset();
            EXPECT_EQ(ReadLog(), LogWithTotal(kStartDate, 0));
            EXPECT_EQ(errors.size(), 1u);
        }
    }
}

// A log that is a symbolic link is written where it points by the reset too, as by the end of a
// connection: the link stays. A log that holds garbage is reset to a fresh one all the same.
TEST_F(DurabilityTest, TheResetWritesThroughASymbolicLinkAndOverGarbage) {
    std::filesystem::create_directory("data");
    std::filesystem::rename(NomFichierLog, "data/real.log");
    std::filesystem::create_symlink("data/real.log", NomFichierLog);
    ChooseReset();
    EXPECT_TRUE(std::filesystem::is_symlink(NomFichierLog));
    EXPECT_EQ(ReadLog(), LogWithTotal(kStartDate, 0));
    Ticks(true, kConnectedTicks);
    Ticks(false, 1);
    EXPECT_TRUE(std::filesystem::is_symlink(NomFichierLog));
    ExpectTotal(kStartDate, 10 + kConnectedTicks);

    std::filesystem::remove(NomFichierLog);
    WriteLog(std::string("\0\xff garbage\n\n\n", 14));
    ChooseReset();
    EXPECT_EQ(ReadLog(), LogWithTotal(kStartDate, 0));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A log replaced by something hostile while a connection runs: the end of the connection is
// refused with a clear error and nothing else (no hang, no huge read), the thing is left as it
// was, the seconds are kept and reach the file once it is a log again.
TEST_F(DurabilityTest, AHostileLogCostsAClearErrorAndTheCountGoesOn) {
    const struct {
        const char* what;
        std::function<void()> make;
        const char* message;
    } cases[] = {
        {"a log of 100 KB", [] { WriteLog(kDate + "\r\n" + std::string(100'000, '1') + "\r\n"); }, "Erreur E/S 27"},
        {"a second line of 5,000 digits", [] { WriteLog(kDate + "\r\n" + std::string(5'000, '1') + "\r\n"); },
         "Erreur E/S 27"},
        {"a directory", [] { std::filesystem::create_directory(NomFichierLog); }, "Accès au fichier refusé"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        std::filesystem::remove_all(NomFichierLog);
        c.make();
        const std::string hostile = std::filesystem::is_regular_file(NomFichierLog) ? ReadLog() : "";
        Ticks(true, kConnectedTicks);
        Ticks(false, 2);
        EXPECT_EQ(errors, std::vector<std::string>(2, c.message));
        if (!hostile.empty()) {
            EXPECT_EQ(ReadLog(), hostile);
        }
        EXPECT_EQ(SecondesConnexion, 10 + kConnectedTicks);
        EXPECT_EQ(EtatPrecedent, Connecte);

        std::filesystem::remove_all(NomFichierLog);
        WriteLog(kPrevious);
        Ticks(false, 1);
        ExpectTotal(kDate, 3600 + 10 + kConnectedTicks);
    }
}

// A day of one-second ticks with connections of random lengths: the file ends holding exactly
// the sum, over the connections, of the surcharge and their connected ticks.
TEST_F(DurabilityTest, ADayOfRandomConnectionsIsCountedExactly) {
    constexpr std::uint32_t kSeed = 20261217;
    constexpr int kDayTicks = 86'400;
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> connectedLength(1, 900);
    std::uniform_int_distribution<int> disconnectedLength(1, 300);
    // The fake window system keeps a copy of every picture the form hands it, and the window
    // spans the screen: nearly all the time of a day's run went into copying those pictures.
    // A narrow window makes them small; the accounting does not depend on the width.
    Form1->SetWidth(64);

    const auto started = std::chrono::steady_clock::now();
    long long expected = 3600;
    int connections = 0;
    int ticks = 0;
    while (ticks < kDayTicks) {
        const int online = std::min(connectedLength(random), kDayTicks - 1 - ticks);
        if (online > 0) {
            Ticks(true, online);
            expected += 10 + online;
            ++connections;
        }
        const int offline = std::min(disconnectedLength(random), kDayTicks - ticks - online);
        Ticks(false, offline);
        ticks += online + offline;
        ASSERT_EQ(TotalSecondes, expected) << "after connection " << connections;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    EXPECT_EQ(ticks, kDayTicks);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ExpectTotal(kDate, expected);
    std::printf("[durability] seed %u: %d ticks, %d connections, stored total %lld s as expected (%.1f s)\n", kSeed,
                ticks, connections, expected, seconds);
}

// The system ends the program in the middle of a connection, and the log cannot be written:
// the program still ends, the previous file stays whole with no temporary file beside it, and
// the failure is told on standard error since nobody is left to read a message box.
TEST_F(DurabilityTest, SystemEndingWhileTheLogIsUnwritableEndsCleanly) {
    for (const ErrorCase& error : kErrors) {
        SCOPED_TRACE(std::strerror(error.err));
        TearDown();
        SetUp();
        Ticks(true, kConnectedTicks);
        std::string err;
        {
            const InjectedFault fault(Step::Rename, error.err);
            testing::internal::CaptureStderr();
            windows.EndSession(Form1->Handle());
            err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(fault.Injected(), 1);
            ++figures.failedWrites;
            figures.injectedFaults += fault.Injected();
        }
        EXPECT_TRUE(Application->Terminated());
        EXPECT_EQ(ReadLog(), kPrevious);
        EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
        EXPECT_EQ(err, std::string("lignoscope: la connexion en cours n'a pas pu être enregistrée : ") + error.message +
                           "\n");
        EXPECT_TRUE(errors.empty());
    }
}

// Faults found here and mended in the program.

// While it lives, the log's directory takes no new file, so the log is rewritten in place, and
// `base` makes the calls (a device that fails, ...).
class WritesInPlace {
public:
    explicit WritesInPlace(SysCalls base = SysCalls::Real())
        : scope_(testsupport::Hooked(testsupport::RefuseTemporaryFiles(EACCES), std::move(base))) {}

private:
    testsupport::ScopedSysCalls scope_;
};

// Where the directory takes no new file, the log is rewritten in place. A write that fails
// there must not leave an emptied file, or the previous total is gone and every retry stops on
// "'' n'est pas une valeur entière correcte".
TEST_F(DurabilityTest, AFailedWriteInPlaceKeepsThePreviousTotal) {
    Ticks(true, kConnectedTicks);
    {
        SysCalls full = SysCalls::Real();
        full.write = [](int, const void*, size_t) {
            errno = ENOSPC;
            return ssize_t{-1};
        };
        const WritesInPlace inPlace(full);
        Ticks(false, 1);
    }
    EXPECT_EQ(errors, std::vector<std::string>{"Disque plein"});
    EXPECT_EQ(ReadLog(), kPrevious);
    Ticks(false, 1);
    ExpectTotal(kDate, 3600 + 10 + kConnectedTicks);
}

// In place, a write that stops partway must never leave a total other than the old or the new
// one: the start of the new content over the rest of the old would read "1099" for 9999
// becoming 10016, and 8,900 seconds would be gone without a word. The device here accepts
// `budget` bytes in all and then fails every write, for every budget up to a whole write (a
// device broken for good cuts nothing either, so the file stays as a kill at that byte would leave
// it): after the failure the file holds the previous total or none that reads as a number, which
// the retry then reports; never another number.
// And where the device fails only once, the previous file is put back byte for byte and the
// retry adds the connection once.
TEST_F(DurabilityTest, AWriteInPlaceThatStopsPartwayNeverLeavesAMixedTotal) {
    const std::string previous = kDate + "\r\n9999\r\n";
    const std::string next = kDate + "\r\n10016\r\n";
    int unreadable = 0;
    int kept = 0;
    for (const bool failsOnce : {false, true}) {
        for (std::size_t budget = 0;; ++budget) {
            SCOPED_TRACE((failsOnce ? "fails once after " : "fails for good after ") + std::to_string(budget) +
                         " bytes");
            WriteLog(previous);
            errors.clear();
            Ticks(true, kConnectedTicks);
            const testsupport::LimitedDevice device(budget, failsOnce);
            {
                const WritesInPlace inPlace(device.Under(SysCalls::Real()));
                Ticks(false, 1);
            }
            if (!device.Failed()) {
                // The whole write went through: the budget covers it, every shorter one was tried.
                EXPECT_TRUE(errors.empty()) << errors.front();
                ExpectTotal(kDate, 9999 + 10 + kConnectedTicks);
                EXPECT_EQ(ReadLog(), next);
                break;
            }
            ASSERT_EQ(errors, std::vector<std::string>{"Erreur E/S 5"});
            EXPECT_EQ(SecondesConnexion, 10 + kConnectedTicks);
            const std::string log = ReadLog();
            if (failsOnce) {
                EXPECT_EQ(log, previous);
            }
            if (log == previous) {
                ++kept;
            } else {
                // Not a total: the retry reports it and keeps the seconds.
                ++unreadable;
                Ticks(false, 1);
                ASSERT_EQ(errors.size(), 2u);
                EXPECT_NE(errors[1].find("n'est pas une valeur enti"), std::string::npos) << errors[1];
                EXPECT_EQ(SecondesConnexion, 10 + kConnectedTicks);
                EXPECT_EQ(ReadLog(), log);
                WriteLog(previous);
            }
            Ticks(false, 1);
            ExpectTotal(kDate, 9999 + 10 + kConnectedTicks);
        }
    }
    std::printf("[durability] writes in place stopped at every byte: %d left the previous file, %d a file with no "
                "total, none a wrong total\n",
                kept, unreadable);
}

// After a failed end of connection the window is green, so "Quitter" is accepted: the seconds
// still waiting for the retry must reach the file before the program ends.
TEST_F(DurabilityTest, QuittingWithSecondsNotYetWrittenKeepsThem) {
    Ticks(true, kConnectedTicks);
    {
        const InjectedFault fault(Step::Rename, ENOSPC);
        Ticks(false, 1);
    }
    ASSERT_FALSE(Application->Terminated());
    errors.clear();
    Application->Dispatch([] { Form1->Quitter1Click(Form1->Quitter1); });
    // The fault is gone, so the retry at "Quitter" succeeds: the program ends, with the seconds.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(ReadLog(), LogWithTotal(kDate, 3600 + 10 + kConnectedTicks));
}

}  // namespace
