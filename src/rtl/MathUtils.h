// Rounding and the fixed-point currency type.
#pragma once

#include <cstdint>
#include <string>

#include "rtl/FormatSettings.h"

// Rounds to 10^digit: divides by 10^digit, rounds to the nearest integer with halves to the
// even neighbour, multiplies back, in double precision; a zero result is +0. The program uses
// digit -2.
double RoundTo(double value, int digit);

// A 64-bit fixed-point amount of ten-thousandths.
struct Currency {
    std::int64_t TenThousandths = 0;
    // value * 10000 rounded to the nearest integer, halves to even.
    static Currency FromDouble(double value);
};

// Shortest decimal text, at most four decimals, no trailing zeros, no thousands separator,
// "-" before negatives, "0" for zero, the settings' decimal separator.
std::string CurrToStr(Currency value, const TFormatSettings& settings = FormatSettings());
