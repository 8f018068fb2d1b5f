// A rewrite that fails at any system call must leave the previous file byte for byte, no
// temporary file and no open descriptor behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SysCallFaults.h"
#include "rtl/SysCalls.h"
#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"
#include "rtl_scratch_dir.h"

namespace {

const std::string LogName = "decompte_internet.log";
const std::string PreviousContent = "01/12/2026 08:00:00\r\n3600\r\n";

using testsupport::Call;
using testsupport::InjectedFault;
using testsupport::NameOf;
using testsupport::ScopedSysCalls;

class RtlTextFileFaults : public RtlScratchDir {
protected:
    void TearDown() override {
        ActiveSysCalls() = SysCalls::Real();
        RtlScratchDir::TearDown();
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

            TextFile f;
            try {
                const InjectedFault fault(point.call, point.nth, error.err);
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
        {
            const InjectedFault fault(point.call, point.nth, EIO);
            EXPECT_NO_THROW(WriteNewLog());
            EXPECT_EQ(fault.Picked(), 2) << "the directory step was not reached";
        }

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
    const ScopedSysCalls scope(calls);

    WriteNewLog();
    EXPECT_EQ(ReadBytes(LogName), "17/12/2026 09:05:03\r\n3612\r\n");
    EXPECT_GT(*count, 5);
}

TEST_F(RtlTextFileFaults, TemporaryNameCollisionsAreRetried) {
    WriteBytes(LogName, PreviousContent);
    {
        const testsupport::InjectedFault takenNames(
            [attempts = 0](const testsupport::Site& site) mutable { return site.call == Call::Open && ++attempts <= 3; },
            0, EEXIST);
        WriteNewLog();
    }
    EXPECT_EQ(ReadBytes(LogName), "17/12/2026 09:05:03\r\n3612\r\n");

    // A name that never comes free ends in an error after a hundred tries, without writing
    // in place.
    WriteBytes(LogName, PreviousContent);
    const InjectedFault fault(Call::Open, 0, EEXIST);
    TextFile f;
    AssignFile(f, LogName);
    try {
        Rewrite(f);
        ADD_FAILURE() << "no error raised";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, EEXIST);
    }
    EXPECT_EQ(fault.Picked(), 100);
    EXPECT_EQ(ReadBytes(LogName), PreviousContent);
}

TEST_F(RtlTextFileFaults, NoNewFileAllowedFallsBackToWritingInPlace) {
    for (const int err : {EACCES, EPERM, EROFS}) {
        SCOPED_TRACE(std::strerror(err));
        WriteBytes(LogName, "old line 1\r\nold line 2\r\nold line 3\r\n");
        ASSERT_EQ(::chmod(LogName.c_str(), 0640), 0);

        auto opened = std::make_shared<std::vector<std::string>>();
        {
            const auto refuse = testsupport::RefuseTemporaryFiles(err);
            const ScopedSysCalls scope(testsupport::Hooked([=](const testsupport::Site& site) {
                if (site.call == Call::Open) opened->push_back(site.path);
                return refuse(site);
            }));
            WriteNewLog();
        }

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
        int code = 0;
        try {
            // The directory takes no new file; the device takes `budget` bytes and breaks.
            const testsupport::LimitedDevice device(budget, false);
            const ScopedSysCalls scope(
                device.Under(testsupport::Hooked(testsupport::RefuseTemporaryFiles(EACCES))));
            TextFile f;
            AssignFile(f, LogName);
            Rewrite(f);
            WriteLn(f, "01/12/2026 08:00:00");
            WriteLn(f, 10016);
            CloseFile(f);
        } catch (const EInOutError& e) {
            code = e.ErrorCode;
        }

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
