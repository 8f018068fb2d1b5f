// Differential test of the run-time routines against Free Pascal's (built from rtl_oracle.pas by
// run-rtl-oracle.sh, which passes its path in LIGNOSCOPE_RTL_ORACLE). Thousands of generated
// cases from a fixed seed plus the edge cases go through both; every answer must agree, except
// where this program reads its own log more strictly on purpose: those cases are listed below
// with the reason, each checked to give what the reason says on both sides.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rtl/DateUtils.h"
#include "rtl/FormatSettings.h"
#include "rtl/MathUtils.h"
#include "rtl/SysUtils.h"

namespace {

// ---- running the oracle ----

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string FromHex(const std::string& hex)
{
    if (hex == "-")
        return {};
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::int64_t Bits(double value)
{
    std::int64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Writes the cases to a file, runs the oracle on it and returns its answers, one a case.
std::vector<std::string> AskOracle(const std::vector<std::string>& cases)
{
    const char* oracle = std::getenv("LIGNOSCOPE_RTL_ORACLE");
    char dir[] = "/tmp/lignoscope-rtl-oracle-XXXXXX";
    if (::mkdtemp(dir) == nullptr)
        throw std::runtime_error("mkdtemp");
    const std::string input = std::string(dir) + "/cases.txt";
    const std::string output = std::string(dir) + "/answers.txt";
    {
        std::ofstream file(input, std::ios::binary);
        for (const auto& c : cases)
            file << c << '\n';
    }
    const std::string command = "'" + std::string(oracle) + "' '" + input + "' > '" + output + "'";
    const int status = std::system(command.c_str());
    std::vector<std::string> answers;
    std::ifstream file(output, std::ios::binary);
    for (std::string line; std::getline(file, line);)
        answers.push_back(line);
    ::unlink(input.c_str());
    ::unlink(output.c_str());
    ::rmdir(dir);
    if (status != 0)
        throw std::runtime_error("the oracle failed: " + command);
    if (answers.size() != cases.size())
        throw std::runtime_error("the oracle gave " + std::to_string(answers.size()) + " answers for " +
                                 std::to_string(cases.size()) + " cases");
    return answers;
}

class RtlOracle : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("LIGNOSCOPE_RTL_ORACLE") == nullptr)
            GTEST_SKIP() << "LIGNOSCOPE_RTL_ORACLE is not set (run through run-rtl-oracle.sh)";
    }

    // A fixed seed: the same cases at every run. Raw engine output only, so that the cases do
    // not depend on how a standard library implements its distributions.
    std::mt19937_64 random_{20230219};
    std::uint64_t Below(std::uint64_t n) { return random_() % n; }
};

// ---- StrToInt ----

// Our answer in the oracle's terms: the value, or "E" for the conversion error (whose message
// must name the whole text).
std::string OurStrToInt(const std::string& text)
{
    try {
        return std::to_string(StrToInt(text));
    } catch (const EConvertError& e) {
        if (e.Message() != "'" + text + "' n'est pas une valeur entière correcte")
            return "message does not name the whole text: " + e.Message();
        return "E";
    }
}

std::size_t AfterSign(const std::string& text, std::size_t i)
{
    return i < text.size() && (text[i] == '+' || text[i] == '-') ? i + 1 : i;
}

// Where the two readings differ by design, the reason, after checking that both sides give what
// the reason says; std::nullopt when the difference is not explained. `ours` and `fpc` differ.
std::optional<std::string> ExplainStrToInt(const std::string& text, const std::string& ours, const std::string& fpc32,
                                           const std::string& fpc64)
{
    if (ours != "E" || fpc32 == "E")
        return std::nullopt;  // only "we refuse what Free Pascal takes" is ever by design

    // Recomputes our answer on a text that Free Pascal reads the same way; the difference is
    // explained when that answer is Free Pascal's, or is itself explained.
    const auto sameAs = [&](const std::string& equivalent) -> bool {
        const std::string answer = OurStrToInt(equivalent);
        return answer == fpc32 || ExplainStrToInt(equivalent, answer, fpc32, fpc64).has_value();
    };

    // Free Pascal stops reading at a NUL byte; a NUL byte in line 2 is damage, and the log must
    // not yield a total from half a line.
    if (const auto nul = text.find('\0'); nul != std::string::npos && sameAs(text.substr(0, nul)))
        return "NUL byte: Free Pascal reads up to it";

    // Free Pascal skips tabs as well as spaces before the number; the log's total allows
    // leading spaces only.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (text.substr(0, i).find('\t') != std::string::npos &&
        sameAs(std::string(i, ' ') + text.substr(i)))
        return "leading tab: Free Pascal skips tabs";

    // Free Pascal also takes "0x", "x" (hexadecimal), "&" (octal) and "%" (binary); only "$"
    // introduces hexadecimal digits here.
    const std::size_t digits = AfterSign(text, i);
    const std::string rest = text.substr(digits);
    for (const char* prefix : {"0x", "0X", "x", "X"}) {
        if (rest.rfind(prefix, 0) == 0 &&
            sameAs(text.substr(0, digits) + "$" + rest.substr(std::strlen(prefix))))
            return "0x prefix: only $ introduces hexadecimal";
    }
    if (!rest.empty() && (rest[0] == '&' || rest[0] == '%'))
        return "& or % prefix: no octal or binary";

    // Free Pascal 3.2.2's StrToInt on 64-bit targets keeps the low 32 bits of a 64-bit reading
    // ("4294967296" gives 0); the total must be within the signed 32-bit range, hexadecimal
    // within 32 bits. Checked against Free Pascal's own 64-bit reading (StrToInt64).
    bool wellFormed = digits < text.size();
    const bool hex = wellFormed && text[digits] == '$';
    for (std::size_t k = digits + (hex ? 1 : 0); k < text.size(); ++k)
        wellFormed = wellFormed && (hex ? std::isxdigit(static_cast<unsigned char>(text[k]))
                                        : std::isdigit(static_cast<unsigned char>(text[k])));
    wellFormed = wellFormed && text.find_first_not_of(' ') == i && text.size() > digits + (hex ? 1 : 0);
    if (wellFormed && fpc64 != "E") {
        const std::int64_t value = std::stoll(fpc64);
        const bool outside = hex ? (value > 0xFFFFFFFFLL || value < -0xFFFFFFFFLL)
                                 : (value > std::numeric_limits<std::int32_t>::max() ||
                                    value < std::numeric_limits<std::int32_t>::min());
        if (outside)
            return "out of range: Free Pascal 3.2.2 keeps the low 32 bits";
    }
    return std::nullopt;
}

std::string RandomStrToIntText(std::mt19937_64& random)
{
    const auto below = [&](std::uint64_t n) { return random() % n; };
    std::string text;
    if (below(2) == 0) {
        // Any short mix of the bytes that matter to the reading.
        static const std::string alphabet = std::string(" \t\n\r\x1f+-$0123456789abcdefABCDEFxX&%.g\xa0") + '\0';
        const std::size_t length = below(10);
        for (std::size_t k = 0; k < length; ++k)
            text += below(40) == 0 ? static_cast<char>(below(256)) : alphabet[below(alphabet.size())];
        return text;
    }
    // A number, mostly well formed, around the edges of 32 and 64 bits.
    const std::size_t blanks = below(4);
    for (std::size_t k = 0; k < blanks; ++k)
        text += below(8) == 0 ? '\t' : ' ';
    const bool negative = below(2) == 0;
    if (negative)
        text += '-';
    else if (below(4) == 0)
        text += '+';
    std::uint64_t magnitude = 0;
    switch (below(5)) {
    case 0: magnitude = random() & 0xFFFFFFFF; break;
    case 1: magnitude = (std::uint64_t{1} << 31) + below(5) - 2; break;
    case 2: magnitude = (std::uint64_t{1} << 32) + below(5) - 2; break;
    case 3: magnitude = random() >> below(64); break;
    default: magnitude = below(1000); break;
    }
    std::ostringstream digits;
    const int form = static_cast<int>(below(6));
    if (form == 0)
        digits << '$' << std::hex << std::uppercase << magnitude;
    else if (form == 1)
        digits << "0x" << std::hex << magnitude;
    else
        digits << std::string(below(3) == 0 ? below(3) : 0, '0') << magnitude;
    text += digits.str();
    if (below(20) == 0)
        text.insert(below(text.size() + 1), 1, "\0 x\t"[below(4)]);
    return text;
}

TEST_F(RtlOracle, StrToIntAgreesExceptWhereTheLogIsReadMoreStrictly)
{
    std::vector<std::string> texts = {
        "", " ", "0", "42", " 42", "   -12", "+7", "-0", "007", "2147483647", "-2147483648", "2147483648",
        "-2147483649", "4294967295", "4294967296", "-4294967296", "99999999999999999999", "$1F", "$ff", "+$10",
        "-$10", "$FFFFFFFF", "$80000000", "-$80000000", "-$80000001", "$100000000", "$FFFFFFFFF", "$000000010",
        "$", "+", "-", "--1", "+-1", "- 1", "$ 1", "$-1", "42 ", "1 2", "1.0", "1e3", "$G", "0x", "0x1F", "0X10",
        "-0x1", "x10", "0x-1", "&17", "%101", "&8", "%2", "\t42", "\n42", "\r42", " \t1", "\t\t \t5", "1\t",
        "\x1f-30", std::string("\0" "42", 3), std::string("1\0", 2), std::string("1\0" "abc", 5),
        std::string("\0", 1), "\xd9\xa3", "1_000",
    };
    for (int k = 0; k < 6000; ++k)
        texts.push_back(RandomStrToIntText(random_));

    std::vector<std::string> cases;
    for (const auto& text : texts)
        cases.push_back("S " + Hex(text));
    const auto answers = AskOracle(cases);

    std::map<std::string, int> byDesign;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::string& text = texts[k];
        std::istringstream answer(answers[k]);
        std::string fpc32, fpc64;
        answer >> fpc32 >> fpc64;
        const std::string ours = OurStrToInt(text);
        if (ours == fpc32)
            continue;
        if (const auto reason = ExplainStrToInt(text, ours, fpc32, fpc64))
            ++byDesign[*reason];
        else
            ADD_FAILURE() << "\"" << WithVisibleNulBytes(text) << "\" (hex " << Hex(text) << "): ours " << ours
                          << ", Free Pascal " << fpc32 << " (StrToInt64 " << fpc64 << ")";
    }
    // Every listed difference still occurs: a reason that no case shows any more is out of date.
    for (const char* reason : {"NUL byte: Free Pascal reads up to it", "leading tab: Free Pascal skips tabs",
                               "0x prefix: only $ introduces hexadecimal", "& or % prefix: no octal or binary",
                               "out of range: Free Pascal 3.2.2 keeps the low 32 bits"})
        EXPECT_GT(byDesign[reason], 0) << reason;
    for (const auto& [reason, count] : byDesign)
        std::printf("StrToInt, differs by design in %d of %zu cases: %s\n", count, texts.size(), reason.c_str());
}

// ---- IntToStr and Trim ----

TEST_F(RtlOracle, IntToStrAndTrimAgree)
{
    std::vector<std::int32_t> numbers = {0, 1, -1, 9, 10, -10, 3612, std::numeric_limits<std::int32_t>::max(),
                                         std::numeric_limits<std::int32_t>::min()};
    for (int k = 0; k < 3000; ++k)
        numbers.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(random_() >> Below(33))));
    std::vector<std::string> texts = {"", " ", "  a b  ", "\t\r\nx\x01", std::string("\0 a \0", 5), "\xa0x\xa0",
                                      "\xc3\xa9 ", "\x7f", " \x20\x21 "};
    for (int k = 0; k < 3000; ++k) {
        std::string text;
        const std::size_t length = Below(8);
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>(Below(3) == 0 ? Below(256) : Below(40));
        texts.push_back(text);
    }

    std::vector<std::string> cases;
    for (const auto n : numbers)
        cases.push_back("I " + std::to_string(n));
    for (const auto& text : texts)
        cases.push_back("T " + Hex(text));
    const auto answers = AskOracle(cases);

    for (std::size_t k = 0; k < numbers.size(); ++k)
        EXPECT_EQ(IntToStr(numbers[k]), answers[k]) << numbers[k];
    for (std::size_t k = 0; k < texts.size(); ++k)
        EXPECT_EQ(Hex(Trim(texts[k])), Hex(FromHex(answers[numbers.size() + k]))) << "hex " << Hex(texts[k]);
}

// ---- DateTimeToStr ----

TEST_F(RtlOracle, DateTimeToStrAgreesUnderFrenchSettings)
{
    constexpr double MsPerDay = 86'400'000.0;
    constexpr std::int64_t FirstDay = -693593;  // 0001-01-01
    constexpr std::int64_t LastDay = 2958465;   // 9999-12-31
    std::vector<double> values = {0.0, 0.5, -0.5, -1.25, 1.0 / MsPerDay, 500 / MsPerDay, 999 / MsPerDay,
                                  1000 / MsPerDay, 999.5 / MsPerDay, -999 / MsPerDay, -1000 / MsPerDay,
                                  EncodeDateTime(2023, 2, 19, 0, 0, 0, 500), EncodeDateTime(1, 1, 1, 0, 0, 0, 0),
                                  EncodeDateTime(1, 1, 1, 0, 0, 0, 999), EncodeDateTime(999, 12, 31, 12, 0, 0, 0),
                                  EncodeDateTime(1000, 1, 1, 0, 0, 1, 0), EncodeDateTime(9999, 12, 31, 23, 59, 59, 999),
                                  EncodeDateTime(1, 1, 1, 23, 59, 59, 999), -693593.5, -693594.0 + 0.6 / MsPerDay,
                                  2958466.0 - 0.6 / MsPerDay, 45000.0 - 1e-9, 45000.0 + 1e-9,
                                  45001.0 - 0.4 / MsPerDay, 45001.0 - 0.6 / MsPerDay};
    for (int k = 0; k < 4000; ++k) {
        const auto day = static_cast<double>(FirstDay + static_cast<std::int64_t>(Below(LastDay - FirstDay + 1)));
        double time = 0;
        switch (Below(4)) {
        case 0: time = static_cast<double>(Below(86'400'000)) / MsPerDay; break;   // any millisecond
        case 1: time = static_cast<double>(Below(2000)) / MsPerDay; break;         // the first seconds
        case 2: time = static_cast<double>(random_() >> 11) / 9007199254740992.0; break;  // any fraction
        default: time = static_cast<double>(86'400'000 - Below(2000)) / MsPerDay; break;  // the last seconds
        }
        values.push_back(day >= 0 ? day + time : day - time);
    }

    std::vector<std::string> cases;
    for (const double v : values)
        cases.push_back("D " + std::to_string(Bits(v)));
    const auto answers = AskOracle(cases);

    const TFormatSettings french = TFormatSettings::French();
    for (std::size_t k = 0; k < values.size(); ++k) {
        std::string ours;
        try {
            ours = DateTimeToStr(values[k], french);
        } catch (const EConvertError&) {
            ours = "E";
        }
        EXPECT_EQ(ours, answers[k]) << std::hexfloat << values[k] << " (" << std::defaultfloat << values[k] << ")";
    }
}

// ---- RoundTo with the currency conversion and CurrToStr ----

TEST_F(RtlOracle, RoundToAndCurrToStrAgreeInTheCurrencyRange)
{
    std::vector<double> values = {0.0, -0.0, 0.005, 0.015, 0.025, 2.675, -2.675, 1.005, 0.125, 12.345, 1e-9, -1e-9,
                                  922337203685.4775, -922337203685.4775, 123456789.125};
    static const double scales[] = {1, 10, 100, 1000, 10000, 100000, 1e6, 1e9};
    for (int k = 0; k < 6000; ++k) {
        // Throughputs in ko/s and the like: decimal fractions, halves and anything in between.
        const double whole = static_cast<double>(static_cast<std::int64_t>(random_() >> (15 + Below(40)))) *
                             (Below(2) == 0 ? 1 : -1);
        const double value = Below(3) == 0 ? whole / scales[Below(8)] + 0.005
                                           : whole / scales[Below(8)];
        values.push_back(value);
    }

    std::vector<std::string> cases;
    for (const double v : values)
        cases.push_back("R " + std::to_string(Bits(v)));
    const auto answers = AskOracle(cases);

    const TFormatSettings french = TFormatSettings::French();
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double rounded = RoundTo(values[k], -2);
        std::string ours;
        try {
            ours = std::to_string(Bits(rounded)) + " " + CurrToStr(Currency::FromDouble(rounded), french);
        } catch (const Exception&) {
            ours = "E";
        }
        EXPECT_EQ(ours, answers[k]) << std::hexfloat << values[k] << " (" << std::defaultfloat << values[k] << ")";
    }
}

}  // namespace
