// The log at start-up: created when absent, read when present, and the errors of a malformed
// or unreachable file.
#include <sys/stat.h>

#include "app_fixture.h"

namespace {

// Puts a log, a directory or nothing at all in the log's place, creates the form, and checks what
// start-up left: the file's bytes, the globals read from it, and the errors reported. The log has
// to be in place before CreateForm, because that call is what reads it. The tests that loop over
// cases clear the errors, reset the unit's globals and delete the form themselves, since the
// fixture is set up once per test and not once per case.
class LogStartupTest : public AppFixture {};

TEST_F(LogStartupTest, AMissingLogIsCreatedWithTheDateAndZero) {
    CreateForm();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(ReadLog(), std::string(kStartDate) + "\r\n0\r\n");
    EXPECT_EQ(DateDebut, kStartDate);
    EXPECT_EQ(LigneTotal, "0");
    connection.Result = 0;
    Tick();
    EXPECT_EQ(Form1->Label1->Caption(), std::string("0h0m0s, depuis ") + kStartDate);
}

TEST_F(LogStartupTest, StartedAtMidnightTheDateHasNoTime) {
    SetNowProvider([] { return EncodeDateTime(2026, 12, 17, 0, 0, 0, 0); });
    CreateForm();
    EXPECT_EQ(ReadLog(), "17/12/2026\r\n0\r\n");
}

TEST_F(LogStartupTest, MalformedLogsEndStartUpWithTheConversionError) {
    struct Case {
        const char* name;
        const char* content;
        const char* error;  // null: no error
        std::int32_t heures;
    };
    // Both accepted totals are 7200 seconds, so 2 hours: $1C20 is 4096 + 3072 + 32. A space before
    // the number is tolerated, one after it is not.
    const Case cases[] = {
        {"empty file", "", "'' n'est pas une valeur entière correcte", 0},
        {"date only", "17/12/2026 09:05:03\r\n", "'' n'est pas une valeur entière correcte", 0},
        {"letters for a total", "d\r\nabc\r\n", "'abc' n'est pas une valeur entière correcte", 0},
        {"trailing space", "d\r\n42 \r\n", "'42 ' n'est pas une valeur entière correcte", 0},
        {"bare line feeds, leading space", "d\n 7200\n", nullptr, 2},
        {"hexadecimal total", "d\r\n$1C20\r\n", nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        // The globals outlive the form, so without this a case could see the RegStats or Heures of
        // the one before it.
        ReinitialiserEtatUnite();
        WriteLog(c.content);
        CreateForm();
        if (c.error != nullptr) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], c.error);
            EXPECT_EQ(RegStats, nullptr);  // start-up ended before the statistics
        } else {
            EXPECT_TRUE(errors.empty());
            EXPECT_NE(RegStats, nullptr);
        }
        EXPECT_EQ(Heures, c.heures);
        EXPECT_EQ(ReadLog(), c.content);  // reading never changes the file
        // The monitor goes on ticking, and the window was shown all the same.
        connection.Result = 0;
        Tick();
        EXPECT_EQ(Form1->Color(), clGreen);
        delete Form1;
        Form1 = nullptr;
    }
}

TEST_F(LogStartupTest, ATotalDamagedByControlBytesIsRefusedAndNamedWholeInTheErrorBox) {
    struct Case {
        const char* name;
        std::string total;  // line 2 as the file holds it
        std::string shown;  // the text between the quotes of the error box
    };
    // The explicit lengths keep the NUL bytes, at which a plain literal would end. The literal is
    // split before the 7 because "\07" would be read as one octal escape.
    const Case cases[] = {
        {"tab", "\t42", "\t42"},  // a tab is not a space
        {"NUL byte at the end", std::string("1\0", 2), "1\\0"},  // a NUL byte, as a crash may leave one
        {"NUL bytes around a digit", std::string("\0\0" "7\0", 4), "\\0\\0" "7\\0"},
        {"C hexadecimal prefix", "0x1F", "0x1F"},  // only "$" introduces hexadecimal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        windows.MessageBoxes.clear();
        ReinitialiserEtatUnite();
        WriteLog("d\r\n" + c.total + "\r\n");
        CreateForm();
        windows.RunPosted();
        ASSERT_EQ(errors.size(), 1u);
        // The recorded error holds the raw bytes, NULs included; the box spells each NUL as a
        // backslash and a zero.
        EXPECT_EQ(errors[0], "'" + c.total + "' n'est pas une valeur entière correcte");
        ASSERT_EQ(windows.MessageBoxes.size(), 1u);
        EXPECT_EQ(windows.MessageBoxes[0].Text, "'" + c.shown + "' n'est pas une valeur entière correcte");
        EXPECT_EQ(Heures, 0);
        delete Form1;
        Form1 = nullptr;
    }
}

TEST_F(LogStartupTest, ADirectoryInPlaceOfTheLogIsRefused) {
    std::filesystem::create_directory(NomFichierLog);
    CreateForm();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Accès au fichier refusé");
    EXPECT_TRUE(std::filesystem::is_directory(NomFichierLog));
}

TEST_F(LogStartupTest, AnUnreadableLogIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
    // Written before the mode is cleared, since mode 0 would refuse this write too.
    WriteLog("d\r\n1\r\n");
    ::chmod(NomFichierLog, 0);
    CreateForm();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Accès au fichier refusé");
}

TEST_F(LogStartupTest, TemporaryFilesLeftByAnInterruptedWriteAreRemoved) {
    WriteLog("d\r\n1\r\n");
    // Both streams are temporaries, closed at the end of their statement, so the files are
    // complete before start-up looks for leftovers.
    std::ofstream(std::string(NomFichierLog) + ".tmpAb12Cd") << "half";
    std::ofstream("notes.tmp") << "keep";
    CreateForm();
    EXPECT_FALSE(std::filesystem::exists(std::string(NomFichierLog) + ".tmpAb12Cd"));
    EXPECT_TRUE(std::filesystem::exists("notes.tmp"));
}

}  // namespace
