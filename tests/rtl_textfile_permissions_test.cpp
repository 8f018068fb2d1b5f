// A rewrite gives what writing the file in place would give: the file's own permissions apply
// (a read-only log is refused where the user may not write it), its owner, group and mode stay,
// and another user's log in a shared sticky directory is written where its mode allows it.
// The rename that makes a rewrite safe must not bypass any of that.
//
// Root passes every permission check, and CI runs as root: the cases that need an ordinary user
// run in a child process switched to the unprivileged user "nobody" (65534) with setresuid, and
// are skipped, with the reason, where the tests do not run as root.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"
#include "rtl_scratch_dir.h"

namespace {

const std::string LogName = "decompte_internet.log";
const std::string Previous = "01/12/2026 08:00:00\r\n3600\r\n";
const std::string Next = "17/12/2026 09:05:03\r\n3612\r\n";
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

class RtlTextFilePermissions : public RtlScratchDir {
protected:
    void SetUp() override {
        RtlScratchDir::SetUp();
        // The scratch directory is private (0700); the unprivileged child must reach into it.
        ASSERT_EQ(::chmod(Dir().c_str(), 0755), 0);
    }

    // Rewrites `name` with the next log's two lines; returns the code of the EInOutError raised,
    // or 0.
    static int RewriteLog(const std::string& name) {
        try {
            RewriteLogLines(name);
        } catch (const EInOutError& e) {
            return e.ErrorCode;
        }
        return 0;
    }

    // Runs `operation` in a child process as the user "nobody" and returns its result, or -1
    // when the child could not switch users or ended otherwise.
    static int AsNobody(const std::function<int()>& operation) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(NoGroup, NoGroup, NoGroup) != 0 ||
                ::setresuid(Nobody, Nobody, Nobody) != 0)
                ::_exit(255);
            ::_exit(operation());
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
    }

    // What opening the file for writing in place gives the user who runs `probe`: 0 or the
    // errno value.
    static int InPlaceOpen(const std::string& name) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) return errno;
        ::close(fd);
        return 0;
    }

    static struct stat StatOf(const std::string& name) {
        struct stat info {};
        EXPECT_EQ(::stat(name.c_str(), &info), 0) << name;
        return info;
    }

    // The file as a write in place would leave it: the new content where the user may write it
    // (refused with "Accès au fichier refusé" otherwise, the file byte for byte), and the same
    // owner, group and mode either way.
    void ExpectInPlaceResult(const std::string& name, int code, int inPlaceOpen, const struct stat& before) {
        if (inPlaceOpen == 0) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(ReadBytes(name), Next);
        } else {
            EXPECT_EQ(code, 5) << "an in-place write would fail with errno " << inPlaceOpen;
            EXPECT_EQ(ReadBytes(name), Previous);
        }
        const struct stat after = StatOf(name);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(TempFilesIn(), std::vector<std::string>{});
    }

    static bool IsRoot() { return ::geteuid() == 0; }
};

// The user's own log made read-only: for an ordinary user, writing it in place is refused, and
// so must the rewrite be; root may write it, and keeps its mode.
TEST_F(RtlTextFilePermissions, AReadOnlyLogIsRewrittenOnlyWhereAWriteInPlaceWould) {
    WriteBytes(LogName, Previous);
    ASSERT_EQ(::chmod(LogName.c_str(), 0444), 0);
    {
        SCOPED_TRACE("as the current user");
        const struct stat before = StatOf(LogName);
        const int inPlace = InPlaceOpen(LogName);
        ExpectInPlaceResult(LogName, RewriteLog(LogName), inPlace, before);
    }
    if (!IsRoot()) return;  // the current user was the ordinary user
    SCOPED_TRACE("as nobody, the log's owner, in nobody's directory");
    ASSERT_EQ(::mkdir("home", 0755), 0);
    WriteBytes("home/" + LogName, Previous);
    ASSERT_EQ(::chmod(("home/" + LogName).c_str(), 0444), 0);
    ASSERT_EQ(::chown("home", Nobody, NoGroup), 0);
    ASSERT_EQ(::chown(("home/" + LogName).c_str(), Nobody, NoGroup), 0);
    const struct stat before = StatOf("home/" + LogName);
    const int inPlace = AsNobody([] { return InPlaceOpen("home/" + LogName); });
    ASSERT_EQ(inPlace, EACCES);
    ExpectInPlaceResult("home/" + LogName, AsNobody([] { return RewriteLog("home/" + LogName); }), inPlace, before);
}

// A log of another user (and group) in the current user's directory keeps its owner and group:
// root writes it in place; an ordinary user is refused where its mode refuses them.
TEST_F(RtlTextFilePermissions, AnotherUsersLogKeepsItsOwnerAndGroup) {
    if (!IsRoot()) GTEST_SKIP() << "making a file of another user needs root";
    {
        SCOPED_TRACE("root rewriting nobody's 0640 log");
        WriteBytes(LogName, Previous);
        ASSERT_EQ(::chmod(LogName.c_str(), 0640), 0);
        ASSERT_EQ(::chown(LogName.c_str(), Nobody, NoGroup), 0);
        const struct stat before = StatOf(LogName);
        ExpectInPlaceResult(LogName, RewriteLog(LogName), InPlaceOpen(LogName), before);
    }
    {
        SCOPED_TRACE("nobody rewriting root's 0644 log in nobody's directory");
        ASSERT_EQ(::mkdir("home", 0755), 0);
        ASSERT_EQ(::chown("home", Nobody, NoGroup), 0);
        WriteBytes("home/" + LogName, Previous);
        ASSERT_EQ(::chmod(("home/" + LogName).c_str(), 0644), 0);
        const struct stat before = StatOf("home/" + LogName);
        const int inPlace = AsNobody([] { return InPlaceOpen("home/" + LogName); });
        ASSERT_EQ(inPlace, EACCES);
        ExpectInPlaceResult("home/" + LogName, AsNobody([] { return RewriteLog("home/" + LogName); }), inPlace, before);
    }
    {
        SCOPED_TRACE("root rewriting its own log of another group");
        WriteBytes("grouped.log", Previous);
        ASSERT_EQ(::chmod("grouped.log", 0660), 0);
        ASSERT_EQ(::chown("grouped.log", 0, NoGroup), 0);
        const struct stat before = StatOf("grouped.log");
        ExpectInPlaceResult("grouped.log", RewriteLog("grouped.log"), InPlaceOpen("grouped.log"), before);
    }
}

// In a sticky world-writable directory (like /tmp) another user's log of mode 666 cannot be
// replaced by a rename, but may be written in place: it is.
TEST_F(RtlTextFilePermissions, AnotherUsersWritableLogInAStickyDirectoryIsWrittenInPlace) {
    if (!IsRoot()) GTEST_SKIP() << "making a file of another user needs root";
    ASSERT_EQ(::mkdir("shared", 0777), 0);
    ASSERT_EQ(::chmod("shared", 01777), 0);
    WriteBytes("shared/" + LogName, Previous);
    ASSERT_EQ(::chmod(("shared/" + LogName).c_str(), 0666), 0);
    const struct stat before = StatOf("shared/" + LogName);
    const int inPlace = AsNobody([] { return InPlaceOpen("shared/" + LogName); });
    ASSERT_EQ(inPlace, 0);
    ExpectInPlaceResult("shared/" + LogName, AsNobody([] { return RewriteLog("shared/" + LogName); }), inPlace, before);
}

}  // namespace
