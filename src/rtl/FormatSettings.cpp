#include "rtl/FormatSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <string>

namespace {

// Replaces the composite conversions a locale may use with their parts, so that every
// pattern is written with the plain fields alone.
std::string ExpandCompositeConversions(const std::string& pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        const char conversion = pattern[++i];
        switch (conversion) {
            case 'T': out += "%H:%M:%S"; break;
            case 'D': out += "%m/%d/%y"; break;
            case 'R': out += "%H:%M"; break;
            case 'r': out += "%I:%M:%S %p"; break;
            case 'F': out += "%Y-%m-%d"; break;
            default: out += '%'; out += conversion;
        }
    }
    return out;
}

}  // namespace

TFormatSettings TFormatSettings::FromUserLocale() {
    locale_t locale = ::newlocale(LC_TIME_MASK | LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        locale = ::newlocale(LC_TIME_MASK | LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));

    TFormatSettings settings;
    if (locale == static_cast<locale_t>(0)) {
        // Not even the C locale could be built: use its well-known values.
        settings.ShortDateFormat = "%m/%d/%y";
        settings.LongTimeFormat = "%H:%M:%S";
        settings.DecimalSeparator = '.';
        return settings;
    }

    settings.ShortDateFormat = ExpandCompositeConversions(::nl_langinfo_l(D_FMT, locale));
    settings.LongTimeFormat = ExpandCompositeConversions(::nl_langinfo_l(T_FMT, locale));
    // Only a one-byte separator fits; locales with a multi-byte one keep its first byte.
    const char* radix = ::nl_langinfo_l(RADIXCHAR, locale);
    settings.DecimalSeparator = radix != nullptr && radix[0] != '\0' ? radix[0] : '.';
    ::freelocale(locale);
    return settings;
}

TFormatSettings TFormatSettings::French() {
    TFormatSettings settings;
    settings.ShortDateFormat = "%d/%m/%Y";
    settings.LongTimeFormat = "%H:%M:%S";
    settings.DecimalSeparator = ',';
    return settings;
}

TFormatSettings& FormatSettings() {
    static TFormatSettings settings = TFormatSettings::FromUserLocale();
    return settings;
}
