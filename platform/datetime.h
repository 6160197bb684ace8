#pragma once
// Dates and times as the operator's regional settings ("Intl") write them:
// the short date picture, the 12- or 24-hour clock, the time separator, the
// morning and afternoon suffixes and the leading zero of the hour. The
// settings are read afresh on every call; missing keys take the defaults
// "mm/dd/yy", 24-hour clock, ":", "A", "P" and a leading zero.
#include <string>

namespace platform {

// The date by the "sShortDate" picture: runs of d, m (either case) give the
// day and month, one letter without and more with a leading zero; runs of y
// give the year, 1 to 3 letters its last two digits, 4 or more all four;
// every other character stands for itself. `year` is the full year.
std::string DateString(short day, short month, short year);
// The time of day: hour (0 to 23), minute and second joined by "sTime", then
// a space and the suffix. On the 12-hour clock hours above 12 lose 12 and
// morning hours take "s1159"; every other time takes "s2359".
std::string TimeString(short hour, short minute, short second);

// DateString and TimeString of the current local date and time.
std::string CurDateString();
std::string CurTimeString();

}  // namespace platform
