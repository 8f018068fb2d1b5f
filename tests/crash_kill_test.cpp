// The log survives the program being killed at any step of a rewrite: the crash driver rewrites
// it again and again, stops at a step the test chose (it says so on its output and waits), and
// is killed there with SIGKILL, again and again in the same directory. After every kill the file
// holds two whole lines ending in CR LF, and its total is the one committed before the rewrite
// or, once the new file is in place, the new one; temporary files a kill leaves behind are
// cleared at the next start. The kills are aimed at the steps, not timed, so the result does not
// depend on how fast the machine or its disk is.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"

namespace {

namespace fs = std::filesystem;

const std::string kLogName = "decompte_internet.log";

struct DriverRun {
    std::vector<std::pair<std::string, long long>> lines;  // ("start" | "pending" | "at <step>" | "committed", total)
    bool started = false;
    bool stopped = false;  // said "at <step>"
    int exitSignal = 0;
};

// Reads what the driver printed until `stop` says so or the pipe ends. The time-out only guards
// against a driver that hangs: a driver that works always gets there.
template <typename Stop>
bool ReadLines(int fd, std::string& buffer, DriverRun& run, Stop stop) {
    constexpr int kHangGuardMs = 120'000;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangGuardMs);
    for (;;) {
        for (std::size_t eol; (eol = buffer.find('\n')) != std::string::npos;) {
            std::istringstream line(buffer.substr(0, eol));
            buffer.erase(0, eol + 1);
            std::string what;
            long long total = 0;
            if (!(line >> what)) continue;
            if (what == "at") {
                std::string step;
                line >> step;
                what += " " + step;
                run.stopped = true;
            }
            if (line >> total) run.lines.emplace_back(what, total);
            if (what == "start") run.started = true;
        }
        if (stop()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char chunk[4096];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) return true;  // the driver is gone
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

// Starts the driver in `dir` with the given stop point, waits until it says it stopped there (or
// ends), kills it, and returns everything it printed.
DriverRun RunAndKill(const fs::path& dir, const std::string& stopAt, bool inPlace) {
    DriverRun run;
    int out[2];
    if (::pipe(out) != 0) {
        ADD_FAILURE() << "pipe";
        return run;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(LIGNOSCOPE_CRASHDRIVER, LIGNOSCOPE_CRASHDRIVER, dir.c_str(), stopAt.c_str(),
                inPlace ? "in-place" : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(out[1]);
    std::string buffer;
    const bool answered = ReadLines(out[0], buffer, run, [&] { return run.stopped; });
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ReadLines(out[0], buffer, run, [] { return false; });
    ::close(out[0]);
    run.exitSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    EXPECT_TRUE(answered && run.started && run.stopped)
        << "the driver did not reach " << stopAt << " (status " << status << ")";
    return run;
}

// The total of a well-formed log: two lines, each ending in CR LF, the second an integer.
std::optional<long long> TotalOf(const std::string& log) {
    const std::size_t first = log.find("\r\n");
    if (first == std::string::npos || log.find_first_of("\r\n") != first) return std::nullopt;
    const std::size_t start = first + 2;
    if (log.size() < start + 3 || log.compare(log.size() - 2, 2, "\r\n") != 0) return std::nullopt;
    const std::string total = log.substr(start, log.size() - 2 - start);
    const std::size_t digits = total[0] == '-' ? 1 : 0;
    if (digits == total.size() || total.find_first_not_of("0123456789", digits) != std::string::npos) return std::nullopt;
    return std::stoll(total);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int TemporaryFilesIn(const fs::path& dir) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(kLogName + ".tmp", 0) == 0) ++count;
    return count;
}

std::string MakeScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "lignoscope-crash-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp";
    return pattern;
}

// Where a kill at a step leaves the file: still the committed total, or already the new one.
enum class Expect { Committed, Pending };
struct KillStep {
    const char* step;
    Expect total;
    int temporaryFiles;  // left by the kill, cleared at the next start
};
// The steps of a rewrite through a temporary file, in order.
const KillStep kRenameSteps[] = {
    {"open", Expect::Committed, 0},  {"write", Expect::Committed, 1},   {"fsync", Expect::Committed, 1},
    {"close", Expect::Committed, 1}, {"rename", Expect::Committed, 1},  {"dirsync", Expect::Pending, 0},
    {"done", Expect::Pending, 0},
};

TEST(CrashKillTest, EveryKillLeavesACompleteLogWithACommittedTotal) {
    constexpr std::uint32_t kSeed = 4242;
    constexpr int kKills = 200;
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<std::size_t> pickStep(0, std::size(kRenameSteps) - 1);
    std::uniform_int_distribution<int> pickRewrite(0, 3);

    const fs::path dir = MakeScratchDir();
    const fs::path log = dir / kLogName;

    long long committedBefore = 0;  // the total in the file before the run; none yet: 0
    long long rewrites = 0;
    int killedAfterNewTotal = 0;
    int temporaryFilesLeft = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const KillStep& at = kRenameSteps[pickStep(random)];
        const std::string stopAt = std::to_string(pickRewrite(random)) + ":" + at.step;
        SCOPED_TRACE("kill " + std::to_string(kill) + " at " + stopAt);
        const DriverRun run = RunAndKill(dir, stopAt, false);
        ASSERT_EQ(run.exitSignal, SIGKILL) << "the driver ended on its own";

        // The driver's own account: it started from the file's total, and committed each
        // total it announced.
        long long committed = committedBefore;
        long long pending = -1;
        for (const auto& [what, total] : run.lines) {
            if (what == "start") {
                ASSERT_EQ(total, committedBefore) << "start-up read another total";
            } else if (what == "pending") {
                pending = total;
            } else if (what == "committed") {
                ASSERT_EQ(total, pending) << "committed " << total << " without announcing it";
                committed = total;
                ++rewrites;
            } else {
                ASSERT_EQ(what, std::string("at ") + at.step + ".1");
                ASSERT_EQ(total, pending);
            }
        }

        const std::string content = ReadFile(log);
        const std::optional<long long> total = TotalOf(content);
        ASSERT_TRUE(total.has_value()) << "damaged log: " << testing::PrintToString(content);
        EXPECT_EQ(*total, at.total == Expect::Committed ? committed : pending)
            << "committed " << committed << ", pending " << pending;
        if (at.total == Expect::Pending) ++killedAfterNewTotal;
        committedBefore = *total;

        // Start-up cleared what earlier kills left; only the write in progress may leave one.
        const int temporaries = TemporaryFilesIn(dir);
        EXPECT_EQ(temporaries, at.temporaryFiles);
        temporaryFilesLeft += temporaries;
    }
    std::printf("[crash] seed %u: %d kills survived, %lld rewrites committed, %d kills after the new total was in "
                "place, %d temporary files left by a kill and cleared at the next start, final total %lld\n",
                kSeed, kKills, rewrites, killedAfterNewTotal, temporaryFilesLeft, committedBefore);
    EXPECT_GT(rewrites, 0);

    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

// The second line of a log as the program reads it: after the first LF, up to the next, without
// a CR before it. Whether the program reads a total there.
bool ReadsAsATotal(const std::string& log) {
    const std::size_t first = log.find('\n');
    if (first == std::string::npos) return false;
    std::string line = log.substr(first + 1, log.find('\n', first + 1) - first - 1);
    if (!line.empty() && line.back() == '\r' && log.find('\n', first + 1) != std::string::npos) line.pop_back();
    try {
        StrToInt(line);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

// Where the directory takes no new file the log is written in place, and a kill at any step of
// that write leaves the old total, the new one, or a file whose total does not read as a number
// (which the next start reports): never a third number.
TEST(CrashKillTest, AKillDuringAWriteInPlaceNeverLeavesAnotherTotal) {
    enum class Left { Committed, NoTotal, Pending };
    const struct {
        const char* step;
        Left left;
    } steps[] = {
        {"open.1", Left::Committed},    // the temporary file, refused
        {"open.2", Left::Committed},    // the log itself
        {"write.1", Left::Committed},   // one byte makes the old total unreadable
        {"ftruncate.1", Left::NoTotal}, // the file emptied
        {"write.2", Left::NoTotal},     // the new content, its total held unreadable
        {"fsync.1", Left::NoTotal},
        {"write.3", Left::NoTotal},     // the total's first byte, the last one written
        {"fsync.2", Left::Pending},
        {"close.1", Left::Pending},
        {"done.1", Left::Pending},
    };
    const std::string previous = "01/01/2026 08:00:00\r\n9999\r\n";
    for (const auto& at : steps) {
        SCOPED_TRACE(at.step);
        const fs::path dir = MakeScratchDir();
        std::ofstream(dir / kLogName, std::ios::binary) << previous;
        const DriverRun run = RunAndKill(dir, std::string("0:") + at.step, true);
        ASSERT_EQ(run.exitSignal, SIGKILL) << "the driver ended on its own";
        ASSERT_FALSE(run.lines.empty());
        const long long pending = run.lines.back().second;
        EXPECT_EQ(run.lines.back().first, std::string("at ") + at.step);

        const std::string content = ReadFile(dir / kLogName);
        const std::optional<long long> total = TotalOf(content);
        switch (at.left) {
            case Left::Committed: EXPECT_EQ(content, previous); break;
            case Left::Pending: EXPECT_EQ(total, std::optional<long long>(pending)) << content; break;
            case Left::NoTotal:
                EXPECT_FALSE(ReadsAsATotal(content)) << testing::PrintToString(content);
                break;
        }
        EXPECT_EQ(TemporaryFilesIn(dir), 0);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
}

}  // namespace
