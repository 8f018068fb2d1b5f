#include "rtl/DateUtils.h"

#include <locale.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "rtl/SysUtils.h"

namespace {

using namespace std::chrono;

constexpr std::int64_t MillisecondsPerDay = 86'400'000;
// The day numbers of 0001-01-01 and 9999-12-31, the span a TDateTime may hold. Before 1899 the
// time of day is subtracted, so the whole first day lies between -693593 and -693594.
constexpr std::int64_t FirstDay = -693593;
constexpr std::int64_t LastDay = 2958465;

const sys_days& Epoch() {
    static const sys_days epoch{year{1899} / December / 30};
    return epoch;
}

[[noreturn]] void ThrowBadDate() { throw EConvertError("Argument incorrect pour le codage de date"); }

std::function<TDateTime()>& NowProvider() {
    static std::function<TDateTime()> provider;
    return provider;
}

TDateTime ClockNow() {
    const auto now = system_clock::now();
    const time_t seconds = system_clock::to_time_t(now);
    struct tm local {};
    ::localtime_r(&seconds, &local);
    const auto millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // A leap second, should the C library ever report one, is folded into the 59th.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, second,
                          millisecond);
}

// Month and day names, and the AM/PM markers, follow the user's LC_TIME.
locale_t UserTimeLocale() {
    static const locale_t locale = [] {
        locale_t l = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
        return l != static_cast<locale_t>(0) ? l : ::newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    }();
    return locale;
}

std::string FormatTm(const std::string& pattern, const struct tm& fields) {
    if (pattern.empty()) return {};
    // strftime returns 0 both for an empty result and for a buffer too small; a leading
    // blank keeps the result non-empty so that 0 always means "grow the buffer".
    const std::string marked = " " + pattern;
    std::vector<char> buffer(64 + 4 * marked.size());
    for (int attempt = 0; attempt < 8; ++attempt) {
        const locale_t locale = UserTimeLocale();
        const std::size_t length = locale != static_cast<locale_t>(0)
                                       ? ::strftime_l(buffer.data(), buffer.size(), marked.c_str(), &fields, locale)
                                       : ::strftime(buffer.data(), buffer.size(), marked.c_str(), &fields);
        if (length > 0) return std::string(buffer.data() + 1, length - 1);
        buffer.resize(buffer.size() * 4);
    }
    return {};
}

// strftime writes year 1 as "1" under "%Y"; the date is shown with the year at its full
// width ("01/01/0001"), so every plain "%Y" is replaced by the year's four digits beforehand.
std::string WithFourDigitYear(const std::string& pattern, int yearValue) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", yearValue);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == 'Y') {
                out += digits;
            } else {
                out += pattern[i];
                out += pattern[i + 1];
            }
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

TDateTime EncodeDateTime(int yearValue, int month, int day, int hour, int minute, int second, int millisecond) {
    const year_month_day date{year{yearValue}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    if (yearValue < 1 || yearValue > 9999 || month < 1 || month > 12 || day < 1 || !date.ok()) ThrowBadDate();
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        ThrowBadDate();

    const double days = static_cast<double>((sys_days{date} - Epoch()).count());
    const double time =
        static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) / MillisecondsPerDay;
    // Before 1899-12-30 the day count is negative and the time of day is still counted forward,
    // so it is subtracted: -1.25 is 1899-12-29 06:00.
    return days >= 0 ? days + time : days - time;
}

TDateTime Now() {
    const auto& provider = NowProvider();
    return provider ? provider() : ClockNow();
}

void SetNowProvider(std::function<TDateTime()> provider) { NowProvider() = std::move(provider); }

std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
    // Far outside the span (or NaN) before converting, so that the conversion cannot overflow.
    if (!(value > FirstDay - 2 && value < LastDay + 2)) ThrowBadDate();

    // Rounding to the millisecond first keeps 23:59:59.9999 from showing as 23:59:59 of a day
    // whose fraction is a hair short.
    const auto totalMs = static_cast<std::int64_t>(std::llround(std::fabs(value) * MillisecondsPerDay));
    std::int64_t dayCount = totalMs / MillisecondsPerDay;
    const std::int64_t msOfDay = totalMs % MillisecondsPerDay;
    if (value < 0) dayCount = -dayCount;
    if (dayCount < FirstDay || dayCount > LastDay) ThrowBadDate();

    const sys_days dayPoint = Epoch() + days{dayCount};
    const year_month_day date{dayPoint};
    const hh_mm_ss time{milliseconds{msOfDay}};

    struct tm fields {};
    fields.tm_year = static_cast<int>(date.year()) - 1900;
    fields.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    fields.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    fields.tm_hour = static_cast<int>(time.hours().count());
    fields.tm_min = static_cast<int>(time.minutes().count());
    fields.tm_sec = static_cast<int>(time.seconds().count());
    fields.tm_wday = static_cast<int>(weekday{dayPoint}.c_encoding());
    fields.tm_yday = static_cast<int>((dayPoint - sys_days{date.year() / January / 1}).count());
    fields.tm_isdst = -1;

    const int yearValue = static_cast<int>(date.year());
    std::string text = FormatTm(WithFourDigitYear(settings.ShortDateFormat, yearValue), fields);
    // The time shows no milliseconds, so the whole first second of a day counts as midnight.
    if (msOfDay >= 1000) text += " " + FormatTm(WithFourDigitYear(settings.LongTimeFormat, yearValue), fields);
    return text;
}
