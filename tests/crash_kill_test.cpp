// The log survives the program being killed at any moment: the crash driver rewrites it as fast
// as it can, and is killed with SIGKILL after a random delay, again and again. After every kill
// the file holds two whole lines ending in CR LF, and its total is one the driver had committed
// or was about to commit; temporary files a kill leaves behind are cleared at the next start.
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
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kLogName = "decompte_internet.log";

struct DriverRun {
    std::vector<std::pair<std::string, long long>> lines;  // ("start" | "pending" | "committed", total)
    bool started = false;
    int exitSignal = 0;
};

// Reads what the driver printed until `stop` says so or the pipe ends; false on a time-out.
template <typename Stop>
bool ReadLines(int fd, std::string& buffer, DriverRun& run, int timeoutMs, Stop stop) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (std::size_t eol; (eol = buffer.find('\n')) != std::string::npos;) {
            std::istringstream line(buffer.substr(0, eol));
            buffer.erase(0, eol + 1);
            std::string what;
            long long total = 0;
            if (line >> what >> total) run.lines.emplace_back(what, total);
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

// Starts the driver in `dir`, waits until it has read the log, lets it run for `delay`, kills
// it, and returns everything it printed.
DriverRun RunAndKill(const fs::path& dir, std::chrono::microseconds delay) {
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
        ::execl(LIGNOSCOPE_CRASHDRIVER, LIGNOSCOPE_CRASHDRIVER, dir.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(out[1]);
    std::string buffer;
    const bool started = ReadLines(out[0], buffer, run, 10'000, [&] { return run.started; });
    if (started && run.started) std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ReadLines(out[0], buffer, run, 1'000, [] { return false; });
    ::close(out[0]);
    run.exitSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    EXPECT_TRUE(started && run.started) << "the driver did not start (status " << status << ")";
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

TEST(CrashKillTest, EveryKillLeavesACompleteLogWithACommittedTotal) {
    constexpr std::uint32_t kSeed = 4242;
    constexpr int kKills = 200;
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> delayUs(0, 20'000);

    std::string pattern = (fs::temp_directory_path() / "lignoscope-crash-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path log = dir / kLogName;

    long long committedBefore = 0;  // the total in the file before the run; none yet: 0
    long long rewrites = 0;
    int killedMidWrite = 0;     // between "pending" and "committed"
    int killedAfterRename = 0;  // of those, the new total was already in place
    int temporaryFilesLeft = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const DriverRun run = RunAndKill(dir, std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(run.exitSignal, SIGKILL) << "the driver ended on its own";

        // What the file may hold: the last committed total, or the one announced after it.
        long long committed = committedBefore;
        bool hasPending = false;
        long long pending = 0;
        for (const auto& [what, total] : run.lines) {
            if (what == "start") {
                ASSERT_EQ(total, committedBefore) << "start-up read another total";
            } else if (what == "pending") {
                hasPending = true;
                pending = total;
            } else if (what == "committed") {
                ASSERT_TRUE(hasPending && pending == total) << "committed " << total << " without announcing it";
                committed = total;
                hasPending = false;
                ++rewrites;
            }
        }

        const std::string content = ReadFile(log);
        const std::optional<long long> total = TotalOf(content);
        ASSERT_TRUE(total.has_value()) << "damaged log: " << testing::PrintToString(content);
        ASSERT_TRUE(*total == committed || (hasPending && *total == pending))
            << "total " << *total << ", committed " << committed << ", pending " << (hasPending ? pending : -1);
        if (hasPending) ++killedMidWrite;
        if (hasPending && *total == pending) ++killedAfterRename;
        committedBefore = *total;

        // Start-up clears what earlier kills left; only the write in progress may leave one.
        const int temporaries = TemporaryFilesIn(dir);
        EXPECT_LE(temporaries, 1);
        temporaryFilesLeft += temporaries;
    }
    std::printf("[crash] seed %u: %d kills survived, %lld rewrites committed, %d kills during a rewrite (%d of them "
                "after the new total was in place), %d temporary files left by a kill and cleared at the next start, "
                "final total %lld\n",
                kSeed, kKills, rewrites, killedMidWrite, killedAfterRename, temporaryFilesLeft, committedBefore);
    EXPECT_GT(rewrites, 0);

    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
