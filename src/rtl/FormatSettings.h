// Regional settings used by the date and number conversions.
#pragma once

#include <string>

struct TFormatSettings {
    std::string ShortDateFormat;  // strftime pattern, e.g. "%d/%m/%Y"
    std::string LongTimeFormat;   // strftime pattern, e.g. "%H:%M:%S"
    char DecimalSeparator = '.';

    // The settings of the user's locale (LC_TIME for the date and time, LC_NUMERIC for the
    // decimal separator), as the environment gives them.
    static TFormatSettings FromUserLocale();
    // French regional settings: day/month/year, hours:minutes:seconds, a decimal comma.
    static TFormatSettings French();
};

// The settings every conversion uses unless it is given others; initialised from the user's
// locale on first use, replaceable by tests.
TFormatSettings& FormatSettings();
