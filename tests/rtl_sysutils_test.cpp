/*
 * Checks integer text conversion, trimming, overflow-checked 32-bit arithmetic and two file
 * helpers, mostly through tables of edge values. Failures are checked by exception type and exact
 * French message, because both are part of what callers see. The file tests run inside a scratch
 * directory that is also the working directory, so bare names resolve there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>

#include "rtl/SysUtils.h"
#include "rtl_scratch_dir.h"

namespace {

constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

TEST(RtlIntToStr, DecimalWithMinusAndNoPadding) {
    const struct {
        std::int32_t value;
        const char* text;
    } cases[] = {
        {0, "0"}, {7, "7"}, {-7, "-7"}, {1000, "1000"}, {3612, "3612"}, {Max32, "2147483647"}, {Min32, "-2147483648"},
    };
    // The smallest value is the case to watch: its magnitude, 2147483648, does not fit in 32 bits,
    // so printing a minus and then the negated number would overflow.
    for (const auto& c : cases) EXPECT_EQ(IntToStr(c.value), c.text) << c.value;
}

// The sign has to count in the range check: 2147483648 is accepted after a minus and rejected
// without one. Hexadecimal is read as a bit pattern instead, so $FFFFFFFF gives -1, while -$10 is
// 16 negated.
TEST(RtlStrToInt, AcceptsDecimalAndHexadecimal) {
    const struct {
        std::string text;
        std::int32_t value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {" 42", 42},
        {"   -12", -12},
        {"+7", 7},
        {"-0", 0},
        {"007", 7},
        {"2147483647", Max32},
        {"-2147483648", Min32},
        {"$1F", 31},
        {"$ff", 255},
        {"+$10", 16},
        {"-$10", -16},
        {"$FFFFFFFF", -1},  // hexadecimal uses all 32 bits
        {"$80000000", Min32},
        {"$000000010", 16},  // leading zeros do not count towards the 8 digits
    };
    for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(RtlStrToInt, RejectsEverythingElseNamingTheWholeText) {
    // Entries are std::string with explicit lengths so that NUL bytes survive. The split literals
    // matter: written together, "\0" and "42" would form the single octal escape \042, a double
    // quote.
    const std::string rejected[] = {
        "",
        " ",
        "42 ",
        "12a",
        "1 2",
        "$",
        "0x",
        "+",
        "-",
        "--1",
        "+-1",
        "- 1",
        "1.0",
        "1e3",
        "$G",
        "$100000000",
        "2147483648",
        "-2147483649",
        "99999999999999999999",
        "\xd9\xa3",  // a non-ASCII digit
        // Only spaces may come before the number: any other byte up to 32 is damage.
        "\t42",
        "\n42",
        "\r42",
        std::string("\0"
                    "42",
                    3),
        "\x1f-30",
        " \t1",
        // Only "$" introduces hexadecimal digits.
        "0x1F",
        "0X10",
        "-0x1",
        "x10",
        "&17",
        "%101",
        // A NUL byte ends nothing: the text after it counts, and the message names all of it.
        std::string("1\0", 2),
        std::string("1\0"
                    "2",
                    3),
        std::string("\0", 1),
    };
    for (const auto& text : rejected) {
        // A plain EXPECT_THROW could not look at the message. ADD_FAILURE does not stop the loop,
        // so one run reports every text wrongly accepted.
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted \"" << text << '"';
        } catch (const EConvertError& e) {
            // The text is quoted untrimmed: " \t1" appears with its space and tab.
            EXPECT_EQ(e.Message(), "'" + text + "' n'est pas une valeur entière correcte");
        }
    }
}

TEST(RtlException, MessageKeepsNulBytesAndTheDisplayFormShowsThem) {
    // The NUL is appended as a char because a std::string built from a plain literal would end at
    // it.
    const std::string text = std::string("'1") + '\0' + "' n'est pas une valeur entière correcte";
    const EConvertError error(text);
    EXPECT_EQ(error.Message(), text);
    // One NUL byte becomes two characters, a backslash and a zero.
    EXPECT_EQ(WithVisibleNulBytes(text), "'1\\0' n'est pas une valeur entière correcte");
    EXPECT_EQ(WithVisibleNulBytes(std::string("\0\0a", 3)), "\\0\\0a");
    // Backslashes are not doubled, so the display form cannot be turned back: a real backslash
    // followed by 0 looks the same as a NUL.
    EXPECT_EQ(WithVisibleNulBytes("C:\\x\t"), "C:\\x\t");  // nothing else changes
}

// Bytes above 127 are negative where char is signed, so a signed comparison with 32 would wrongly
// strip the UTF-8 letter in the table.
TEST(RtlTrim, RemovesCodesUpTo32AtBothEndsOnly) {
    const struct {
        std::string text;
        std::string trimmed;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"  a b  ", "a b"},
        {"\t\r\nx\x01", "x"},
        {"3612 ", "3612"},
        {"\xc3\xa9 ", "\xc3\xa9"},  // UTF-8 bytes are above 127 and stay
        {"\xa0x\xa0", "\xa0x\xa0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Trim(c.text), c.trimmed) << '"' << c.text << '"';
}

TEST(RtlCheckedArithmetic, ResultsInRangeAndOverflowAtTheEdges) {
    using Op = std::int32_t (*)(std::int32_t, std::int32_t);
    // Negation takes one operand. This wrapper ignores the second so that it fits the same table.
    const Op neg = [](std::int32_t a, std::int32_t) { return CheckedNeg(a); };
    const struct {
        const char* name;
        Op op;
        std::int32_t a, b;
        bool overflows;
        // Not read when overflows is true; those rows just hold 0.
        std::int32_t result;
    } cases[] = {
        {"add", CheckedAdd, 3600, 12, false, 3612},
        {"add", CheckedAdd, Max32, Min32, false, -1},
        {"add", CheckedAdd, Max32, 1, true, 0},
        {"add", CheckedAdd, Min32, -1, true, 0},
        {"sub", CheckedSub, Min32 + 1, 1, false, Min32},
        {"sub", CheckedSub, Min32, 1, true, 0},
        {"sub", CheckedSub, 0, Min32, true, 0},
        {"mul", CheckedMul, 46340, 46340, false, 2147395600},
        {"mul", CheckedMul, -65536, 32768, false, Min32},
        {"mul", CheckedMul, 65536, 32768, true, 0},
        {"mul", CheckedMul, 46341, 46341, true, 0},
        {"mul", CheckedMul, Min32, -1, true, 0},
        {"neg", neg, Max32, 0, false, -Max32},
        {"neg", neg, Min32, 0, true, 0},
        {"div", CheckedDiv, -7, 2, false, -3},
        {"div", CheckedDiv, 7, -2, false, -3},
        {"div", CheckedDiv, Min32, 1, false, Min32},
        {"div", CheckedDiv, Min32, -1, true, 0},
    };
    // The multiplication rows sit on both sides of the limit: 46340 squared is 2147395600 and
    // fits, 46341 squared is 2147488281 and does not. Division truncates toward zero, so -7 / 2 is
    // -3, and it overflows only for the smallest value divided by -1, which would be 2147483648.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.a) + " " + std::to_string(c.b));
        if (c.overflows) {
            try {
                c.op(c.a, c.b);
                ADD_FAILURE() << "no overflow";
            } catch (const EIntOverflow& e) {
                EXPECT_EQ(e.Message(), "Débordement d'entier");
            }
        } else {
            EXPECT_EQ(c.op(c.a, c.b), c.result);
        }
    }
}

// The overflow handler comes first because a handler for the general type placed before it would
// also catch any type derived from it, and the two errors could no longer be told apart.
TEST(RtlCheckedArithmetic, DivisionByZeroIsNotAnOverflow) {
    try {
        CheckedDiv(1, 0);
        FAIL() << "no error";
    } catch (const EIntOverflow&) {
        FAIL() << "reported as overflow";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Division par zéro");
    }
}

using RtlFileExists = RtlScratchDir;

TEST_F(RtlFileExists, OnlyRegularFilesFollowingLinks) {
    WriteBytes("file.log", "x");
    ASSERT_EQ(::mkdir("dir", 0755), 0);
    ASSERT_EQ(::symlink("file.log", "link.log"), 0);
    // The link itself exists but its target does not, so this separates following links from
    // merely finding a directory entry.
    ASSERT_EQ(::symlink("missing.log", "dangling.log"), 0);

    EXPECT_TRUE(FileExists("file.log"));
    EXPECT_TRUE(FileExists(Dir() + "/file.log"));
    EXPECT_TRUE(FileExists("link.log"));
    EXPECT_FALSE(FileExists("dir"));
    EXPECT_FALSE(FileExists("missing.log"));
    EXPECT_FALSE(FileExists("dangling.log"));
    EXPECT_FALSE(FileExists(""));
}

TEST_F(RtlFileExists, DeleteFileReportsWhetherItRemovedSomething) {
    WriteBytes("file.log", "x");
    ASSERT_EQ(::mkdir("dir", 0755), 0);

    EXPECT_TRUE(DeleteFile("file.log"));
    EXPECT_FALSE(FileExists("file.log"));
    // A file already gone is reported as false, not as an exception.
    EXPECT_FALSE(DeleteFile("file.log"));
    EXPECT_FALSE(DeleteFile("dir"));
    // access is used because FileExists is false for a directory whether or not it is still there.
    EXPECT_EQ(::access("dir", F_OK), 0);
}

}  // namespace
