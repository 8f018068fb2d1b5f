#include "rtl/MathUtils.h"

#include <cmath>
#include <cstdint>

#include "rtl/SysUtils.h"

namespace {

// 10^exponent as the double nearest to it: powers up to 10^22 are exact in double, and a
// single correctly rounded division gives the nearest double to a negative power
// (1.0 / 100.0 is the double literal 0.01).
double PowerOfTen(int exponent) {
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude > 22) return std::pow(10.0, exponent);
    double power = 1.0;
    for (int i = 0; i < magnitude; ++i) power *= 10.0;
    return exponent < 0 ? 1.0 / power : power;
}

}  // namespace

// std::nearbyint rounds halves to even in the default rounding mode, which the program never
// changes. Adding +0.0 turns the -0.0 that nearbyint gives for small negative values into 0:
// the rounded quotient stands for an integer, which has no negative zero.
double RoundTo(double value, int digit) {
    const double factor = PowerOfTen(digit);
    return std::nearbyint(value / factor) * factor + 0.0;
}

Currency Currency::FromDouble(double value) {
    const double scaled = std::nearbyint(value * 10000.0);
    // 2^63 is exact in double; anything at or beyond it (or NaN) has no int64 value.
    constexpr double Limit = 9223372036854775808.0;
    if (!(scaled >= -Limit && scaled < Limit)) throw Exception("Opération en virgule flottante incorrecte");
    return Currency{static_cast<std::int64_t>(scaled)};
}

std::string CurrToStr(Currency value, const TFormatSettings& settings) {
    const bool negative = value.TenThousandths < 0;
    // Unsigned magnitude, so that the most negative amount needs no special case.
    const std::uint64_t magnitude = negative ? 0u - static_cast<std::uint64_t>(value.TenThousandths)
                                             : static_cast<std::uint64_t>(value.TenThousandths);
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 10000);

    std::uint64_t fraction = magnitude % 10000;
    if (fraction != 0) {
        int decimals = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --decimals;
        }
        std::string digits = std::to_string(fraction);
        text += settings.DecimalSeparator;
        text.append(static_cast<std::size_t>(decimals) - digits.size(), '0');
        text += digits;
    }
    return text;
}
