// A rewrite that fails at any system call must leave the previous file byte for byte, no
// temporary file and no open descriptor behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "rtl/SysCalls.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"
#include "rtl_scratch_dir.h"

namespace {

const std::string LogName = "decompte_internet.log";
const std::string PreviousContent = "01/12/2026 08:00:00\r\n3600\r\n";

enum class Call { Open, Write, Fsync, Close, Rename, Fchmod };

const char* NameOf(Call call) {
    switch (call) {
        case Call::Open: return "open";
        case Call::Write: return "write";
        case Call::Fsync: return "fsync";
        case Call::Close: return "close";
        case Call::Rename: return "rename";
        case Call::Fchmod: return "fchmod";
    }
    return "?";
}

class RtlTextFileFaults : public RtlScratchDir {
protected:
    void TearDown() override {
        ActiveSysCalls() = SysCalls::Real();
        RtlScratchDir::TearDown();
    }

    // Makes the nth call (from 1; 0 for every call) of one system call fail with `err`. A failed
    // close still releases its descriptor, as Linux does. Returns the number of calls made so far.
    static std::shared_ptr<int> InjectFault(Call call, int nth, int err) {
        auto count = std::make_shared<int>(0);
        auto fails = [count, nth, err]() {
            ++*count;
            if (nth != 0 && *count != nth) return false;
            errno = err;
            return true;
        };
        SysCalls calls = SysCalls::Real();
        const SysCalls real = SysCalls::Real();
        switch (call) {
            case Call::Open:
                calls.open = [=](const char* path, int flags, mode_t mode) {
                    return fails() ? -1 : real.open(path, flags, mode);
                };
                break;
            case Call::Write:
                calls.write = [=](int fd, const void* buf, size_t n) {
                    return fails() ? ssize_t{-1} : real.write(fd, buf, n);
                };
                break;
            case Call::Fsync: calls.fsync = [=](int fd) { return fails() ? -1 : real.fsync(fd); }; break;
            case Call::Close:
                calls.close = [=](int fd) {
                    const int result = real.close(fd);
                    return fails() ? -1 : result;
                };
                break;
            case Call::Rename:
                calls.rename = [=](const char* from, const char* to) { return fails() ? -1 : real.rename(from, to); };
                break;
            case Call::Fchmod:
                calls.fchmod = [=](int fd, mode_t mode) { return fails() ? -1 : real.fchmod(fd, mode); };
                break;
        }
        ActiveSysCalls() = calls;
        return count;
    }

    static int OpenDescriptorCount() {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
        return count;
    }

    static void WriteNewLog() { RewriteLogLines(LogName); }

    static mode_t ModeOf(const std::string& name) {
        struct stat info {};
        EXPECT_EQ(::stat(name.c_str(), &info), 0);
        return info.st_mode & 07777;
    }
};

TEST_F(RtlTextFileFaults, EveryFailingCallLeavesThePreviousFile) {
    const struct {
        Call call;
        int nth;
    } points[] = {
        {Call::Open, 0},  // every open, so that the in-place fallback fails too
        {Call::Fchmod, 1}, {Call::Write, 1}, {Call::Fsync, 1}, {Call::Close, 1}, {Call::Rename, 1},
    };
    const struct {
        int err;
        int code;
        const char* message;
    } errors[] = {
        {ENOSPC, 101, "Disque plein"},
        {EIO, EIO, "Erreur E/S 5"},
        {EACCES, 5, "Accès au fichier refusé"},
    };

    for (const auto& point : points) {
        for (const auto& error : errors) {
            SCOPED_TRACE(std::string(NameOf(point.call)) + " failing with " + std::strerror(error.err));
            WriteBytes(LogName, PreviousContent);
            ASSERT_EQ(::chmod(LogName.c_str(), 0600), 0);
            const int descriptorsBefore = OpenDescriptorCount();
            InjectFault(point.call, point.nth, error.err);

            TextFile f;
            try {
                AssignFile(f, LogName);
                Rewrite(f);
                WriteLn(f, "17/12/2026 09:05:03");
                WriteLn(f, 3612);
                CloseFile(f);
                ADD_FAILURE() << "no error raised";
            } catch (const EInOutError& e) {
                EXPECT_EQ(e.ErrorCode, error.code);
                EXPECT_EQ(e.Message(), error.message);
            }
            ActiveSysCalls() = SysCalls::Real();

            EXPECT_EQ(f.FileMode, TextFile::Mode::Closed);
            EXPECT_EQ(ReadBytes(LogName), PreviousContent);
            EXPECT_EQ(ModeOf(LogName), 0600u);
            EXPECT_EQ(TempFilesIn(), std::vector<std::string>{});
            EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);

            // Nothing is left half-done: the same handle writes normally afterwards.
            Rewrite(f);
            WriteLn(f, "ok");
            CloseFile(f);
            EXPECT_EQ(ReadBytes(LogName), "ok\r\n");
        }
    }
}

// Once the rename is made every reader sees the new file; reporting a failure to sync the
// directory would make the caller redo an update that is already in place.
TEST_F(RtlTextFileFaults, DirectorySyncFailuresAfterTheRenameAreNotReported) {
    const struct {
        Call call;
        int nth;
    } points[] = {
        {Call::Open, 2},   // opening the directory
        {Call::Fsync, 2},  // syncing it
        {Call::Close, 2},  // closing it
    };
    for (const auto& point : points) {
        SCOPED_TRACE(NameOf(point.call));
        WriteBytes(LogName, PreviousContent);
        const int descriptorsBefore = OpenDescriptorCount();
        const auto calls = InjectFault(point.call, point.nth, EIO);
        EXPECT_NO_THROW(WriteNewLog());
        EXPECT_EQ(*calls, 2) << "the directory step was not reached";
        ActiveSysCalls() = SysCalls::Real();

        EXPECT_EQ(ReadBytes(LogName), "17/12/2026 09:05:03\r\n3612\r\n");
        EXPECT_EQ(TempFilesIn(), std::vector<std::string>{});
        EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
    }
}

TEST_F(RtlTextFileFaults, ShortAndInterruptedWritesAreCompleted) {
    const SysCalls real = SysCalls::Real();
    SysCalls calls = real;
    auto count = std::make_shared<int>(0);
    calls.write = [=](int fd, const void* buf, size_t n) -> ssize_t {
        if (++*count == 1) {
            errno = EINTR;
            return -1;
        }
        return real.write(fd, buf, n < 3 ? n : 3);
    };
    ActiveSysCalls() = calls;

    WriteNewLog();
    EXPECT_EQ(ReadBytes(LogName), "17/12/2026 09:05:03\r\n3612\r\n");
    EXPECT_GT(*count, 5);
}

TEST_F(RtlTextFileFaults, TemporaryNameCollisionsAreRetried) {
    WriteBytes(LogName, PreviousContent);
    const SysCalls real = SysCalls::Real();
    SysCalls calls = real;
    auto attempts = std::make_shared<int>(0);
    calls.open = [=](const char* path, int flags, mode_t mode) {
        if (++*attempts <= 3) {
            errno = EEXIST;
            return -1;
        }
        return real.open(path, flags, mode);
    };
    ActiveSysCalls() = calls;
    WriteNewLog();
    EXPECT_EQ(ReadBytes(LogName), "17/12/2026 09:05:03\r\n3612\r\n");

    // A name that never comes free ends in an error after a hundred tries, without writing
    // in place.
    WriteBytes(LogName, PreviousContent);
    const auto count = InjectFault(Call::Open, 0, EEXIST);
    TextFile f;
    AssignFile(f, LogName);
    try {
        Rewrite(f);
        ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, EEXIST);
    }
    EXPECT_EQ(*count, 100);
    EXPECT_EQ(ReadBytes(LogName), PreviousContent);
}

TEST_F(RtlTextFileFaults, NoNewFileAllowedFallsBackToWritingInPlace) {
    for (const int err : {EACCES, EPERM, EROFS}) {
        SCOPED_TRACE(std::strerror(err));
        WriteBytes(LogName, "old line 1\r\nold line 2\r\nold line 3\r\n");
        ASSERT_EQ(::chmod(LogName.c_str(), 0640), 0);

        const SysCalls real = SysCalls::Real();
        SysCalls calls = real;
        auto opened = std::make_shared<std::vector<std::string>>();
        calls.open = [=](const char* path, int flags, mode_t mode) {
            opened->push_back(path);
            if (std::string(path).find(".tmp") != std::string::npos) {
                errno = err;
                return -1;
            }
            return real.open(path, flags, mode);
        };
        ActiveSysCalls() = calls;

        WriteNewLog();
        ActiveSysCalls() = SysCalls::Real();

        EXPECT_EQ(ReadBytes(LogName), "17/12/2026 09:05:03\r\n3612\r\n");
        EXPECT_EQ(ModeOf(LogName), 0640u);
        ASSERT_EQ(opened->size(), 2u);  // the temporary file, then the target; no directory sync
        EXPECT_EQ(opened->at(1), LogName);
        EXPECT_EQ(TempFilesIn(), std::vector<std::string>{});
    }
}

// Written in place, a write that stops after any number of bytes (a device that fails for good,
// cutting nothing more; a kill looks the same) leaves a second line that reads as the old total
// or as no number at all, never as another number: 9999 becoming 10016 must not read "1099".
TEST_F(RtlTextFileFaults, AWriteInPlaceStoppedAtAnyByteNeverReadsAsAnotherNumber) {
    const std::string previous = "01/12/2026 08:00:00\r\n9999\r\n";
    const std::string next = "01/12/2026 08:00:00\r\n10016\r\n";
    for (std::size_t budget = 0;; ++budget) {
        SCOPED_TRACE("the device fails after " + std::to_string(budget) + " bytes");
        WriteBytes(LogName, previous);
        auto taken = std::make_shared<std::size_t>(0);
        auto broken = std::make_shared<bool>(false);
        const SysCalls real = SysCalls::Real();
        SysCalls calls = real;
        calls.open = [real](const char* path, int flags, mode_t mode) {
            if (std::string(path).find(".tmp") != std::string::npos) {
                errno = EACCES;  // the directory takes no new file
                return -1;
            }
            return real.open(path, flags, mode);
        };
        calls.write = [=](int fd, const void* buf, size_t count) -> ssize_t {
            const std::size_t room = budget - std::min(budget, *taken);
            if (room == 0) {
                *broken = true;
                errno = EIO;
                return -1;
            }
            const ssize_t written = real.write(fd, buf, std::min(count, room));
            if (written > 0) *taken += static_cast<std::size_t>(written);
            return written;
        };
        calls.ftruncate = [=](int fd, off_t length) {
            if (*broken) {
                errno = EIO;
                return -1;
            }
            return real.ftruncate(fd, length);
        };
        ActiveSysCalls() = calls;
        int code = 0;
        try {
            TextFile f;
            AssignFile(f, LogName);
            Rewrite(f);
            WriteLn(f, "01/12/2026 08:00:00");
            WriteLn(f, 10016);
            CloseFile(f);
        } catch (const EInOutError& e) {
            code = e.ErrorCode;
        }
        ActiveSysCalls() = SysCalls::Real();

        const std::string log = ReadBytes(LogName);
        if (code == 0) {
            EXPECT_EQ(log, next);
            break;
        }
        EXPECT_EQ(code, EIO);
        const std::size_t eol = log.find('\n');
        std::string total = eol == std::string::npos ? "" : log.substr(eol + 1, log.find('\n', eol + 1) - eol - 1);
        if (!total.empty() && total.back() == '\r') total.pop_back();
        try {
            EXPECT_EQ(StrToInt(total), 9999) << testing::PrintToString(log);
        } catch (const EConvertError&) {}
        ASSERT_LT(budget, 1000u) << "the write never completes";
    }
}

}  // namespace
