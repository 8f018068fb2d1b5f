#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "rtl/FormatSettings.h"
#include "rtl/MathUtils.h"
#include "rtl/SysUtils.h"

namespace {

// Expected values were worked out in exact binary arithmetic: the quotient by the double 0.01
// is often not the decimal one (1.235 / 0.01 is 123.50000000000001, 0.235 / 0.01 is
// 23.499999999999996), and the product back is not always the shortest literal.
TEST(RtlRoundTo, DividesRoundsHalfToEvenMultipliesBack) {
    const struct {
        double value;
        int digit;
        double rounded;
    } cases[] = {
        {1.235, -2, 1.24},  // quotient just above the half
        {1.005, -2, 1.0},   // quotient just below the half
        {0.125, -2, 0.12},  // exact half, even neighbour below
        {0.375, -2, 0.38},  // exact half, even neighbour above
        {0.025, -2, 0.02},
        {0.045, -2, 0.04},
        {-0.125, -2, -0.12},
        {0.235, -2, 0.23},                // multiplying by 100 instead would give 0.24
        {0.545, -2, 0.54},                // multiplying by 100 instead would give 0.55
        {1.375, -2, 1.3800000000000001},  // 138 * 0.01 is one step above the literal 1.38
        {2.5, 0, 2.0},
        {3.5, 0, 4.0},
        {1250.0, 2, 1200.0},
        {1350.0, 2, 1400.0},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundTo(c.value, c.digit), c.rounded) << c.value << " digit " << c.digit;
    EXPECT_NE(RoundTo(1.375, -2), 1.38);
}

TEST(RtlRoundTo, AZeroResultIsPositiveZero) {
    // The rounded quotient is an integer, which has no negative zero.
    for (const double value : {-0.001, -0.004999, -0.0, 0.001}) {
        EXPECT_EQ(RoundTo(value, -2), 0.0) << value;
        EXPECT_FALSE(std::signbit(RoundTo(value, -2))) << value;
    }
    EXPECT_TRUE(std::signbit(RoundTo(-0.006, -2)));  // -0.01 keeps its sign
}

TEST(RtlCurrency, FromDoubleRoundsTenThousandthsHalfToEven) {
    const struct {
        double value;
        std::int64_t tenThousandths;
    } cases[] = {
        {1.23, 12300},   {-0.5, -5000},   {0.00005, 0},
        {0.00025, 2},    {-0.00025, -2},  {0.00015, 1},  // 0.00015 * 10000 is 1.4999999999999998
        {0.12345, 1234}, {0.12355, 1236},
    };
    for (const auto& c : cases) EXPECT_EQ(Currency::FromDouble(c.value).TenThousandths, c.tenThousandths) << c.value;

    EXPECT_THROW(Currency::FromDouble(std::nan("")), Exception);
    EXPECT_THROW(Currency::FromDouble(1e18), Exception);
}

TEST(RtlCurrToStr, ShortestTextWithTheSettingsSeparator) {
    const TFormatSettings french = TFormatSettings::French();
    const struct {
        std::int64_t tenThousandths;
        const char* text;
    } cases[] = {
        {12300, "1,23"},
        {10000, "1"},
        {123400, "12,34"},
        {0, "0"},
        {-5000, "-0,5"},
        {1, "0,0001"},
        {-1, "-0,0001"},
        {10, "0,001"},
        {1005, "0,1005"},
        {123456789, "12345,6789"},  // no thousands separator
        {std::numeric_limits<std::int64_t>::max(), "922337203685477,5807"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477,5808"},
    };
    for (const auto& c : cases) EXPECT_EQ(CurrToStr(Currency{c.tenThousandths}, french), c.text) << c.tenThousandths;

    TFormatSettings point = french;
    point.DecimalSeparator = '.';
    EXPECT_EQ(CurrToStr(Currency{-12345}, point), "-1.2345");
}

// The throughput display: a byte count in thousands, rounded to hundredths, as currency text.
TEST(RtlCurrToStr, ThroughputChain) {
    const TFormatSettings french = TFormatSettings::French();
    auto show = [&](std::int32_t bytes) {
        return CurrToStr(Currency::FromDouble(RoundTo(static_cast<double>(bytes) / 1000, -2)), french);
    };
    EXPECT_EQ(show(1234), "1,23");
    EXPECT_EQ(show(1235), "1,24");
    EXPECT_EQ(show(125), "0,12");
    EXPECT_EQ(show(375), "0,38");
    EXPECT_EQ(show(1375), "1,38");
    EXPECT_EQ(show(0), "0");
    EXPECT_EQ(show(-500), "-0,5");
}

}  // namespace
