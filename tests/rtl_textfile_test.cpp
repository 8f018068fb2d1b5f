/*
 * Checks the text-file routines against real files in a scratch directory: line endings, error
 * codes, the open and closed modes, symbolic links, permissions and leftover temporary files. Most
 * tests set up bytes, links or modes directly, go through AssignFile, Reset or Rewrite, ReadLn or
 * WriteLn, then CloseFile, and compare the raw bytes on disk, so a fault in reading can't hide one
 * in writing. Names are relative and are shared by the routines and direct system calls, so the
 * tests rely on the scratch directory being the current one. The errno mapping is tested apart,
 * with no file at all.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"
#include "rtl/TextFile.h"
#include "rtl_scratch_dir.h"

namespace {

const std::string LogName = "decompte_internet.log";

class RtlTextFile : public RtlScratchDir {
protected:
    // The final CloseFile matters: a TextFile destroyed while still open for writing leaves the
    // old content, as OutputNeverClosedIsDiscarded checks.
    static void WriteLines(const std::string& name, const std::vector<std::string>& lines) {
        TextFile f;
        AssignFile(f, name);
        Rewrite(f);
        for (const auto& line : lines) WriteLn(f, line);
        CloseFile(f);
    }

    // Reads exactly `count` lines, whatever the file holds: a longer file is cut there, and past
    // the end ReadLn gives empty strings. `count` must not be negative, since the cast would turn
    // it into a huge size.
    static std::vector<std::string> ReadLines(const std::string& name, int count) {
        TextFile f;
        AssignFile(f, name);
        Reset(f);
        std::vector<std::string> lines(static_cast<std::size_t>(count));
        for (auto& line : lines) ReadLn(f, line);
        CloseFile(f);
        return lines;
    }

    // Runs `operation` and returns the EInOutError it raised (code -1 if none).
    template <typename Operation>
    static EInOutError ErrorOf(Operation operation) {
        // Another type of exception is let through, and fails the test.
        try {
            operation();
        } catch (const EInOutError& e) {
            return e;
        }
        return EInOutError(-1, "no error");
    }

    static mode_t ModeOf(const std::string& name) {
        struct stat info {};
        // EXPECT, because ASSERT can't be used in a function that returns a value. After a failed
        // stat the zeroed `info` gives mode 0.
        EXPECT_EQ(::stat(name.c_str(), &info), 0) << name;
        // The mask drops the file type bits, so the result compares directly with a chmod value
        // such as 0640.
        return info.st_mode & 07777;
    }
};

TEST_F(RtlTextFile, WritesCrLfLinesAndReadsThemBack) {
    TextFile f;
    AssignFile(f, LogName);
    Rewrite(f);
    WriteLn(f, "17/12/2026 09:05:03");
    WriteLn(f, 3612);
    WriteLn(f, -5);
    WriteLn(f, "");
    CloseFile(f);

    EXPECT_EQ(ReadBytes(LogName), "17/12/2026 09:05:03\r\n3612\r\n-5\r\n\r\n");
    EXPECT_EQ(ReadLines(LogName, 4), (std::vector<std::string>{"17/12/2026 09:05:03", "3612", "-5", ""}));
}

TEST_F(RtlTextFile, LinesEndAtLfOrCrLfAndReadEmptyPastTheEnd) {
    // Every row lists four lines because ReadLines is asked for four: "one\n" is padded with three
    // empty ones, and the "5" of the fourth row stays unread.
    const struct {
        const char* bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"date\n3600\n", {"date", "3600", "", ""}},
        {"date\r\n3600\r\n", {"date", "3600", "", ""}},
        {"date\r\n3600", {"date", "3600", "", ""}},       // last line without an ending
        {"a\rb\n\r\n3\n4\n5\n", {"a\rb", "", "3", "4"}},  // a lone CR stays in the line
        {"", {"", "", "", ""}},
        {"one\n", {"one", "", "", ""}},
    };
    for (const auto& c : cases) {
        WriteBytes(LogName, c.bytes);
        EXPECT_EQ(ReadLines(LogName, 4), c.lines) << '"' << c.bytes << '"';
    }
}

TEST_F(RtlTextFile, RewriteReplacesLongerContent) {
    WriteBytes(LogName, "old date\r\n1\r\nline 3\r\nline 4\r\n");
    WriteLines(LogName, {"new date", "2"});
    EXPECT_EQ(ReadBytes(LogName), "new date\r\n2\r\n");
}

// The end of a connection rewrites the file it is still reading.
TEST_F(RtlTextFile, RewriteWhileOpenForReadingClosesTheInputFirst) {
    WriteBytes(LogName, "date\r\n3600\r\n");
    TextFile f;
    AssignFile(f, LogName);
    Reset(f);
    std::string date, total;
    ReadLn(f, date);
    ReadLn(f, total);
    // No CloseFile comes before this: Rewrite has to accept a file still open for reading. Both
    // lines were read out first, because the new content is built from them.
    Rewrite(f);
    WriteLn(f, date);
    WriteLn(f, 3612);
    CloseFile(f);
    EXPECT_EQ(ReadBytes(LogName), "date\r\n3612\r\n");
    EXPECT_TRUE(f.Input.empty());
}

TEST_F(RtlTextFile, OpeningFailuresCarryThePlatformCodes) {
    WriteBytes("plain", "x");
    ASSERT_EQ(::mkdir("dir", 0755), 0);
    // A link to itself can't be resolved and ends in ELOOP, hence code 3. "plain/x.log" gets the
    // same code by another way, ENOTDIR, as "plain" is a regular file.
    ASSERT_EQ(::symlink("loop", "loop"), 0);
    const struct {
        const char* name;
        bool forWriting;
        int code;
        const char* message;
    } cases[] = {
        {"missing.log", false, 2, "Fichier introuvable"},     {"", false, 2, "Fichier introuvable"},
        {"nodir/x.log", true, 2, "Fichier introuvable"},      {"dir", false, 5, "Accès au fichier refusé"},
        {"dir", true, 5, "Accès au fichier refusé"},          {"plain/x.log", false, 3, "Nom de fichier incorrect"},
        {"plain/x.log", true, 3, "Nom de fichier incorrect"}, {"loop", false, 3, "Nom de fichier incorrect"},
        {"loop", true, 3, "Nom de fichier incorrect"},
    };
    for (const auto& c : cases) {
        TextFile f;
        AssignFile(f, c.name);
        const EInOutError e = ErrorOf([&] { c.forWriting ? Rewrite(f) : Reset(f); });
        EXPECT_EQ(e.ErrorCode, c.code) << c.name << (c.forWriting ? " for writing" : " for reading");
        EXPECT_EQ(e.Message(), c.message) << c.name;
        // A failed opening must leave the variable closed, not half open in the mode asked for.
        EXPECT_EQ(f.FileMode, TextFile::Mode::Closed);
    }
    EXPECT_TRUE(TempFilesIn().empty());
}

TEST_F(RtlTextFile, OperationsInTheWrongModeAreRefused) {
    WriteBytes(LogName, "a\r\n");
    TextFile f;
    AssignFile(f, LogName);
    std::string line;

    // With the file closed, only CloseFile reports 103; ReadLn and WriteLn report the direction
    // they lack, 104 and 105, the same codes as for a file open the other way.
    EXPECT_EQ(ErrorOf([&] { CloseFile(f); }).ErrorCode, 103);
    EXPECT_EQ(ErrorOf([&] { CloseFile(f); }).Message(), "Fichier non ouvert");
    EXPECT_EQ(ErrorOf([&] { ReadLn(f, line); }).ErrorCode, 104);
    EXPECT_EQ(ErrorOf([&] { WriteLn(f, "x"); }).ErrorCode, 105);

    Reset(f);
    const EInOutError writeOnInput = ErrorOf([&] { WriteLn(f, 1); });
    EXPECT_EQ(writeOnInput.ErrorCode, 105);
    EXPECT_EQ(writeOnInput.Message(), "Fichier non ouvert en écriture");
    // This close succeeds only if the refused WriteLn left the file open for reading.
    CloseFile(f);

    Rewrite(f);
    const EInOutError readOnOutput = ErrorOf([&] { ReadLn(f, line); });
    EXPECT_EQ(readOnOutput.ErrorCode, 104);
    EXPECT_EQ(readOnOutput.Message(), "Fichier non ouvert en lecture");
    CloseFile(f);
    EXPECT_EQ(ErrorOf([&] { CloseFile(f); }).ErrorCode, 103);
}

TEST_F(RtlTextFile, OutputNeverClosedIsDiscarded) {
    WriteBytes(LogName, "before\r\n");
    {
        // The inner scope destroys `f` without CloseFile, before the checks look at the directory.
        TextFile f;
        AssignFile(f, LogName);
        Rewrite(f);
        WriteLn(f, "after");
    }
    EXPECT_EQ(ReadBytes(LogName), "before\r\n");
    EXPECT_TRUE(TempFilesIn().empty());
}

TEST_F(RtlTextFile, SymbolicLinksAreRewrittenWhereTheyPoint) {
    ASSERT_EQ(::mkdir("a", 0755), 0);
    ASSERT_EQ(::mkdir("b", 0755), 0);
    WriteBytes("b/real.log", "old\r\n");
    // A chain of two relative links, the second relative to its own directory.
    ASSERT_EQ(::symlink("a/hop", LogName.c_str()), 0);
    // Taken from "a", this target is b/real.log; taken from the scratch directory, it would lead
    // outside it.
    ASSERT_EQ(::symlink("../b/real.log", "a/hop"), 0);

    WriteLines(LogName, {"new"});

    EXPECT_EQ(ReadBytes("b/real.log"), "new\r\n");
    char link[64] = {};
    // readlink adds no terminator: the zeroed array and the byte held back provide it. Reusing the
    // array below works because the second target (13 characters) is longer than the first (5).
    ASSERT_GT(::readlink(LogName.c_str(), link, sizeof link - 1), 0);
    EXPECT_STREQ(link, "a/hop");
    ASSERT_GT(::readlink("a/hop", link, sizeof link - 1), 0);
    EXPECT_STREQ(link, "../b/real.log");
    EXPECT_TRUE(TempFilesIn().empty());
    // A temporary file could be left beside the link or beside the real file, so both directories
    // are checked.
    EXPECT_TRUE(TempFilesIn("b").empty());
}

TEST_F(RtlTextFile, DanglingLinkCreatesItsDestination) {
    ASSERT_EQ(::symlink((Dir() + "/created.log").c_str(), LogName.c_str()), 0);
    WriteLines(LogName, {"x"});
    EXPECT_EQ(ReadBytes("created.log"), "x\r\n");
    struct stat info {};
    // lstat, because stat would follow the link and describe the created file instead.
    ASSERT_EQ(::lstat(LogName.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(RtlTextFile, RewrittenFileKeepsItsPermissions) {
    // None of these is 0644, what a new file usually gets under a umask of 022, so a replacement
    // with default permissions would be noticed.
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}}) {
        WriteBytes(LogName, "old\r\n");
        ASSERT_EQ(::chmod(LogName.c_str(), mode), 0);
        WriteLines(LogName, {"new"});
        EXPECT_EQ(ModeOf(LogName), mode) << std::oct << mode;
        EXPECT_EQ(ReadBytes(LogName), "new\r\n");
    }
}

TEST_F(RtlTextFile, ReadOnlyDirectoryIsWrittenInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    ASSERT_EQ(::mkdir("locked", 0755), 0);
    WriteBytes("locked/" + LogName, "old line 1\r\nold line 2\r\nold line 3\r\n");
    // Without write permission on the directory no entry can be created or renamed in it, but the
    // existing file stays writable, since that depends on its own mode.
    ASSERT_EQ(::chmod("locked", 0555), 0);

    WriteLines("locked/" + LogName, {"new"});
    EXPECT_EQ(ReadBytes("locked/" + LogName), "new\r\n");

    // Neither a new file nor a write in place is possible: the refusal is reported.
    ASSERT_EQ(::chmod(("locked/" + LogName).c_str(), 0444), 0);
    TextFile f;
    AssignFile(f, "locked/" + LogName);
    EXPECT_EQ(ErrorOf([&] { Rewrite(f); }).ErrorCode, 5);
    // The refusal must come before any truncation: the content is still that of the previous
    // rewrite.
    EXPECT_EQ(ReadBytes("locked/" + LogName), "new\r\n");
}

TEST_F(RtlTextFile, StaleTemporaryFilesOfThisNameOnlyAreRemoved) {
    // The form to be removed is the log's name, ".tmp", then exactly six letters or digits. Each
    // name in `kept` other than the log itself breaks one part of it.
    const std::vector<std::string> stale = {LogName + ".tmpAb3dE9", LogName + ".tmp000000", LogName + ".tmpzzzzzz"};
    const std::vector<std::string> kept = {
        LogName,
        LogName + ".tmpAb3dE",    // five characters
        LogName + ".tmpAb3dE9x",  // seven
        LogName + ".tmpAb3d-9",   // not a letter or digit
        LogName + ".tmp",
        LogName + ".TMPAb3dE9",
        "other.log.tmpAb3dE9",
        "x" + LogName + ".tmpAb3dE9",
    };
    for (const auto& name : stale) WriteBytes(name, "");
    for (const auto& name : kept) WriteBytes(name, "");

    RemoveStaleTemporaryFiles(LogName);

    for (const auto& name : stale) EXPECT_FALSE(FileExists(name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(FileExists(name)) << name;
}

TEST_F(RtlTextFile, StaleTemporaryFilesAreLookedForBesideTheLinkedFile) {
    ASSERT_EQ(::mkdir("data", 0755), 0);
    WriteBytes("data/real.log", "");
    // The temporary name is built on the link's destination, real.log, not on the name passed in.
    WriteBytes("data/real.log.tmpQwErTy", "");
    ASSERT_EQ(::symlink("data/real.log", LogName.c_str()), 0);

    RemoveStaleTemporaryFiles(LogName);

    EXPECT_FALSE(FileExists("data/real.log.tmpQwErTy"));
    EXPECT_TRUE(FileExists("data/real.log"));
}

TEST(RtlInOutError, ErrnoValuesMapToPlatformCodes) {
    const struct {
        int err;
        int code;
        const char* message;
    } cases[] = {
        {ENOENT, 2, "Fichier introuvable"},
        {ENOTDIR, 3, "Nom de fichier incorrect"},
        {ENAMETOOLONG, 3, "Nom de fichier incorrect"},
        {ELOOP, 3, "Nom de fichier incorrect"},
        {EMFILE, 4, "Trop de fichiers ouverts"},
        {ENFILE, 4, "Trop de fichiers ouverts"},
        {EACCES, 5, "Accès au fichier refusé"},
        {EROFS, 5, "Accès au fichier refusé"},
        {EISDIR, 5, "Accès au fichier refusé"},
        {ENOSPC, 101, "Disque plein"},
        {EDQUOT, 101, "Disque plein"},
        {EIO, EIO, "Erreur E/S 5"},
        {EEXIST, EEXIST, "Erreur E/S 17"},
    };
    for (const auto& c : cases) {
        const EInOutError e = InOutErrorFromErrno(c.err);
        EXPECT_EQ(e.ErrorCode, c.code) << c.err;
        // The message needs its own check: EIO is 5 on Linux, so its ErrorCode equals that of a
        // refused access, and only the text tells them apart.
        EXPECT_EQ(e.Message(), c.message) << c.err;
    }
}

}  // namespace
