// Date and time: a TDateTime is a count of days since 1899-12-30 00:00, local time, with the
// time of day as the fraction.
#pragma once

#include <functional>
#include <string>

#include "rtl/FormatSettings.h"

using TDateTime = double;

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond);

// The current local date and time. Tests replace the clock with SetNowProvider.
TDateTime Now();
void SetNowProvider(std::function<TDateTime()> provider);  // an empty function restores the clock

// The short date, a blank and the long time of the settings; the time is left out when hours,
// minutes and seconds are all zero (milliseconds are not shown). "%Y" writes four digits, so
// year 1 is "0001".
std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());
