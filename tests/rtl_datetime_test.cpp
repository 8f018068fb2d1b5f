/*
 * Checks day-count dates from encoding to text, then the replaceable clock and the format
 * settings. A date is a double: its whole part counts days, and the size of its fraction is the
 * time of day. Most inputs of the text tests are built by the encoder, so a fault there also shows
 * up in them. The clock provider and the LC_ALL variable belong to the whole process, so each test
 * that changes one puts it back.
 */
#include <gtest/gtest.h>
#include <time.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "rtl/DateUtils.h"
#include "rtl/FormatSettings.h"
#include "rtl/SysUtils.h"

namespace {

// A day has 86,400,000 milliseconds, so this is one millisecond on the day scale. Tests use a
// third or a hundredth of it to land between two milliseconds and force rounding.
constexpr double OneMillisecond = 1.0 / 86'400'000;

TEST(RtlEncodeDateTime, CountsDaysFrom30December1899) {
    EXPECT_EQ(EncodeDateTime(1899, 12, 30, 0, 0, 0, 0), 0.0);
    EXPECT_EQ(EncodeDateTime(1900, 1, 1, 0, 0, 0, 0), 2.0);
    EXPECT_EQ(EncodeDateTime(2000, 1, 1, 0, 0, 0, 0), 36526.0);
    EXPECT_EQ(EncodeDateTime(2000, 1, 1, 12, 0, 0, 0), 36526.5);
    // Exact equality is fair here because 6/24 is 0.25, which a double holds exactly, like the
    // half day above.
    EXPECT_EQ(EncodeDateTime(2000, 1, 1, 6, 0, 0, 0), 36526.25);
    // Before the epoch the time of day still runs forward from the (negative) day.
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
}

// Each rejected call breaks one field only, so a throw points at that field's check. The accepted
// call combines a leap day with the largest value of every time field.
TEST(RtlEncodeDateTime, RejectsImpossibleDates) {
    EXPECT_THROW(EncodeDateTime(2023, 2, 29, 0, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeDateTime(2024, 13, 1, 0, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeDateTime(2024, 1, 1, 24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeDateTime(2024, 1, 1, 0, 0, 60, 0), EConvertError);
    EXPECT_THROW(EncodeDateTime(2024, 1, 1, 0, 0, 0, 1000), EConvertError);
    EXPECT_NO_THROW(EncodeDateTime(2024, 2, 29, 23, 59, 59, 999));
}

TEST(RtlDateTimeToStr, FrenchDateThenTimeExceptAtMidnight) {
    const TFormatSettings french = TFormatSettings::French();
    // The table later takes 1e-9 days off this value. That is about 0.086 ms, less than half a
    // millisecond, so rounding brings back 09:05:03 where plain truncation would show 09:05:02.
    const TDateTime morning = EncodeDateTime(2026, 12, 17, 9, 5, 3, 0);
    const TDateTime midnight = EncodeDateTime(2026, 12, 17, 0, 0, 0, 0);
    const struct {
        TDateTime value;
        const char* text;
    } cases[] = {
        {morning, "17/12/2026 09:05:03"},
        {midnight, "17/12/2026"},
        // The time shows no milliseconds: the whole first second of the day is midnight.
        {EncodeDateTime(2026, 12, 17, 0, 0, 0, 1), "17/12/2026"},
        {EncodeDateTime(2023, 2, 19, 0, 0, 0, 500), "19/02/2023"},
        {EncodeDateTime(2023, 2, 19, 0, 0, 0, 999), "19/02/2023"},
        {EncodeDateTime(2023, 2, 19, 0, 0, 1, 0), "19/02/2023 00:00:01"},
        {EncodeDateTime(2023, 2, 19, 0, 1, 0, 0), "19/02/2023 00:01:00"},
        {EncodeDateTime(2023, 2, 19, 1, 0, 0, 0), "19/02/2023 01:00:00"},
        {midnight + 1.0 - OneMillisecond / 3, "18/12/2026"},  // rounds up to the next midnight
        // Years below 1000 keep the four digits of "%Y".
        {EncodeDateTime(1, 1, 1, 0, 0, 0, 0), "01/01/0001"},
        {EncodeDateTime(999, 12, 31, 12, 0, 0, 0), "31/12/0999 12:00:00"},
        {EncodeDateTime(99, 3, 4, 0, 0, 0, 0), "04/03/0099"},
        {EncodeDateTime(2026, 12, 17, 23, 59, 59, 999), "17/12/2026 23:59:59"},
        {EncodeDateTime(2024, 2, 29, 12, 0, 0, 0), "29/02/2024 12:00:00"},
        {EncodeDateTime(1899, 12, 30, 0, 0, 0, 0), "30/12/1899"},
        // A value a hair below a whole second or day is that second or day, not the one before.
        {morning - 1e-9, "17/12/2026 09:05:03"},
        {midnight + 1.0 - OneMillisecond / 100, "18/12/2026"},
        {-1.25, "29/12/1899 06:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTimeToStr(c.value, french), c.text) << c.value;
}

TEST(RtlDateTimeToStr, FollowsThePatternsOfTheSettings) {
    TFormatSettings settings;
    // %e pads the day with a space, so the 5th prints as " 5".
    settings.ShortDateFormat = "%Y-%m-%d (%e, %y)";
    settings.LongTimeFormat = "%Hh%M %I %%";
    EXPECT_EQ(DateTimeToStr(EncodeDateTime(2026, 3, 5, 15, 4, 5, 0), settings), "2026-03-05 ( 5, 26) 15h04 03 %");

    // The middle part must come out as a literal "%Y". Replacing every "%Y" in the pattern without
    // first pairing up "%%" would put the year there.
    settings.ShortDateFormat = "%Y|%%Y|%y";
    // A date field is accepted in the time pattern too, and year 7 is still padded to 0007.
    settings.LongTimeFormat = "%H %Y";
    EXPECT_EQ(DateTimeToStr(EncodeDateTime(7, 3, 5, 15, 4, 5, 0), settings), "0007|%Y|07 15 0007");

    // %D and %T are composites, standing for %m/%d/%y and %H:%M:%S.
    settings.ShortDateFormat = "%D";
    settings.LongTimeFormat = "%T";
    EXPECT_EQ(DateTimeToStr(EncodeDateTime(2026, 3, 5, 15, 4, 5, 0), settings), "03/05/26 15:04:05");
}

TEST(RtlDateTimeToStr, RejectsValuesOutsideYears1To9999) {
    const TFormatSettings french = TFormatSettings::French();
    EXPECT_EQ(DateTimeToStr(EncodeDateTime(9999, 12, 31, 23, 59, 59, 999), french), "31/12/9999 23:59:59");
    EXPECT_NO_THROW(DateTimeToStr(EncodeDateTime(1, 1, 1, 0, 0, 0, 0), french));
    // Before 1899 the time of day is subtracted: all of 0001-01-01 lies below -693593.
    EXPECT_EQ(DateTimeToStr(EncodeDateTime(1, 1, 1, 0, 0, 0, 999), french), "01/01/0001");
    // This is about -693593.99999999, the lowest value still inside year 1.
    EXPECT_EQ(DateTimeToStr(EncodeDateTime(1, 1, 1, 23, 59, 59, 999), french), "01/01/0001 23:59:59");
    // The raw value is still above -693594, so a range check made before rounding to the
    // millisecond would let it through. The next line does the same at the upper end.
    EXPECT_THROW(DateTimeToStr(-693594.0 + OneMillisecond / 3, french), EConvertError);  // rounds to year 0
    EXPECT_THROW(DateTimeToStr(2958466.0 - OneMillisecond / 3, french), EConvertError);  // rounds to year 10000
    EXPECT_THROW(DateTimeToStr(2958466.0, french), EConvertError);
    EXPECT_THROW(DateTimeToStr(-693594.0, french), EConvertError);
    // NaN compares false with every bound, so a check of the form "below low or above high" would
    // not catch it.
    EXPECT_THROW(DateTimeToStr(std::nan(""), french), EConvertError);
}

TEST(RtlNow, ProviderReplacesTheClockUntilCleared) {
    SetNowProvider([] { return 45000.5; });
    EXPECT_EQ(Now(), 45000.5);
    // An empty function removes the provider. Without this the fixed time would leak into later
    // tests.
    SetNowProvider({});

    const time_t seconds = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&seconds, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets. The comparison also shows
    // that Now gives local time.
    const TDateTime expected = EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                              local.tm_min, local.tm_sec, 0);
    // Two seconds of slack cover the fraction that time() drops, up to one second, and a tick
    // between the two clock readings.
    EXPECT_NEAR(Now(), expected, 2.0 / 86400);
}

// Sets an environment variable for the scope of a test and puts the previous value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv runs, since that call may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. The tests pass string
    // literals.
    const char* name_;
    // Empty means the variable was not set, which differs from set to an empty string: the first
    // is unset again, the second is set back to "".
    std::optional<std::string> old_;
};

TEST(RtlFormatSettings, FrenchAndTheCLocale) {
    const TFormatSettings french = TFormatSettings::French();
    EXPECT_EQ(french.ShortDateFormat, "%d/%m/%Y");
    EXPECT_EQ(french.LongTimeFormat, "%H:%M:%S");
    EXPECT_EQ(french.DecimalSeparator, ',');

    // LC_ALL overrides LANG and the other LC_ variables, so the result does not depend on the
    // machine. The object needs a name: an unnamed temporary would restore the old value before
    // the next line ran.
    const ScopedEnv cLocale("LC_ALL", "C");
    const TFormatSettings c = TFormatSettings::FromUserLocale();
    EXPECT_EQ(c.ShortDateFormat, "%m/%d/%y");
    EXPECT_EQ(c.LongTimeFormat, "%H:%M:%S");
    EXPECT_EQ(c.DecimalSeparator, '.');
}

TEST(RtlFormatSettings, UnknownLocaleFallsBackToC) {
    const ScopedEnv bogus("LC_ALL", "xx_NOWHERE.UTF-8");
    const TFormatSettings settings = TFormatSettings::FromUserLocale();
    EXPECT_EQ(settings.ShortDateFormat, "%m/%d/%y");
    EXPECT_EQ(settings.DecimalSeparator, '.');
}

}  // namespace
