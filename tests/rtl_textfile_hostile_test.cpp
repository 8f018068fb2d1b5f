// What a text file does with a log path that holds something hostile: anything but a regular
// file (after following links) is refused without blocking, and what is read is bounded, so a
// FIFO, a device or a huge file costs one clear error, never a hang or the machine's memory;
// the file itself is left as it was.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"
#include "rtl_scratch_dir.h"

namespace {

const std::string LogName = "decompte_internet.log";

class RtlTextFileHostile : public RtlScratchDir {
protected:
    // Runs `operation` in a child process and returns the code of the EInOutError it raised,
    // 0 when it raised none, or -1 when it did not come back: an operation that blocks (on a
    // FIFO nobody opens) is killed instead of hanging the tests. The wait is only a guard
    // against a hang; an operation that works comes back at once.
    static int ErrorCodeInChild(const std::function<void()>& operation) {
        int result[2];
        if (::pipe(result) != 0) return -2;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(result[0]);
            int code = 0;
            try {
                operation();
            } catch (const EInOutError& e) {
                code = e.ErrorCode;
            } catch (...) {
                code = -3;
            }
            (void)!::write(result[1], &code, sizeof code);
            ::_exit(0);
        }
        ::close(result[1]);
        constexpr int kHangGuardMs = 60'000;
        pollfd ready{result[0], POLLIN, 0};
        int code = -1;
        if (::poll(&ready, 1, kHangGuardMs) != 1 || ::read(result[0], &code, sizeof code) != sizeof code) code = -1;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(result[0]);
        return code;
    }

    static void ReadTwoLines(const std::string& name) {
        TextFile f;
        AssignFile(f, name);
        Reset(f);
        std::string line;
        ReadLn(f, line);
        ReadLn(f, line);
        CloseFile(f);
    }

    static mode_t TypeOf(const std::string& name) {
        struct stat info {};
        EXPECT_EQ(::lstat(name.c_str(), &info), 0) << name;
        return info.st_mode & S_IFMT;
    }
};

TEST_F(RtlTextFileHostile, AnythingButARegularFileIsRefusedWithoutBlocking) {
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    ASSERT_EQ(::mkdir("directory", 0755), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "socket");
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const struct {
        const char* what;
        std::string target;  // what the log's name points to (a symbolic link), or "" for itself
        std::string name;
        mode_t type;
    } cases[] = {
        {"a FIFO", "", "fifo", S_IFIFO},
        {"a link to a FIFO", "fifo", LogName, S_IFIFO},
        {"a link to a character device", "/dev/null", LogName, S_IFCHR},
        {"a socket", "", "socket", S_IFSOCK},
        {"a directory", "", "directory", S_IFDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.target.empty()) {
            ::unlink(LogName.c_str());
            ASSERT_EQ(::symlink(c.target.c_str(), LogName.c_str()), 0);
        }
        // "Accès au fichier refusé", for reading and for writing.
        EXPECT_EQ(ErrorCodeInChild([&] { ReadTwoLines(c.name); }), 5);
        EXPECT_EQ(ErrorCodeInChild([&] { RewriteLogLines(c.name); }), 5);
        EXPECT_EQ(TypeOf(c.target.empty() ? c.name : c.target), c.type);
        EXPECT_EQ(TempFilesIn(), std::vector<std::string>{});
    }
    ::close(sock);
}

// The bounds: a file of at most 64 KiB, lines of at most 4 KiB (the program writes two lines of
// under 50 bytes). Beyond them the read is refused with the system's "file too large" code and
// the file stays byte for byte.
TEST_F(RtlTextFileHostile, ReadingIsBoundedAndKeepsTheFile) {
    const std::string longest(4 * 1024, '7');
    const struct {
        const char* what;
        std::string content;
        int code;  // 0: read whole
    } cases[] = {
        {"a line of 4 KiB", "d\r\n" + longest + "\r\n", 0},
        {"a line of 4 KiB ending the file", "d\r\n" + longest, 0},
        {"a line of 4 KiB and one byte", "d\r\n" + longest + "7\r\n", EFBIG},
        {"a first line of 4 KiB and one byte", longest + "7\r\n1\r\n", EFBIG},
        {"a file of 64 KiB", "d\r\n42\r\n" + std::string(64 * 1024 - 7, '\n'), 0},
        {"a file of 64 KiB and one byte", "d\r\n42\r\n" + std::string(64 * 1024 - 6, '\n'), EFBIG},
        {"a file of 200 MB", "", EFBIG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(LogName, c.content);
        if (c.content.empty()) {
            ASSERT_EQ(::truncate(LogName.c_str(), 200'000'000), 0);  // sparse: no disk used
        }
        EXPECT_EQ(ErrorCodeInChild([] { ReadTwoLines(LogName); }), c.code);
        if (!c.content.empty()) {
            EXPECT_EQ(ReadBytes(LogName), c.content);
        }
    }
    EXPECT_EQ(InOutErrorFromErrno(EFBIG).Message(), "Erreur E/S 27");
}

}  // namespace
