/*
 * Formats dates and times from the regional settings, which are looked up on each call. The
 * current-time variants read the clock once and pass its fields on, so the parts of one string
 * belong to the same moment.
 */
#include "platform/datetime.h"

#include <fmt/format.h>

#include "platform/clock.h"
#include "platform/intl.h"

namespace platform {

namespace {

// `value` in decimal, with at least two digits when `twoDigits`.
std::string Number(int value, bool twoDigits) {
  return twoDigits ? fmt::format("{:02}", value) : fmt::format("{}", value);
}

}  // namespace

std::string DateString(short day, short month, short year) {
  const std::string picture = GetIntlString("sShortDate", "mm/dd/yy", 31);
  std::string out;
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    // Counts equal letters from `i`, case included: "mm/dd/yy" splits into mm, /, dd, / and yy, so
    // 5 March 2024 gives "03/05/24".
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    i += run;
    switch (c) {
      case 'd': case 'D':
        out += Number(day, run > 1);
        break;
      case 'm': case 'M':
        out += Number(month, run > 1);
        break;
      case 'y': case 'Y':
        out += run < 4 ? fmt::format("{:02}", year % 100) : fmt::format("{:04}", year);
        break;
      default:
        out.append(run, c);
    }
  }
  return out;
}

std::string TimeString(short hour, short minute, short second) {
  const bool clock12 = GetIntlInt("iTime", 1) == 0;
  const std::string separator = GetIntlString("sTime", ":", 3);
  // The suffix is chosen before the hour is reduced below; afterwards 13 would be 1 and pass for
  // morning.
  const std::string suffix = clock12 && hour < 12 ? GetIntlString("s1159", "A", 7)
                                                  : GetIntlString("s2359", "P", 7);
  const bool leadingZero = GetIntlInt("iTLZero", 1) != 0;
  // 13 becomes 1 while 12 stays 12. The leading zero is applied to the reduced hour, giving "01"
  // or "1".
  if (clock12 && hour > 12) hour -= 12;
  return fmt::format("{}{}{:02}{}{:02} {}", Number(hour, leadingZero), separator, minute,
                     separator, second, suffix);
}

std::string CurDateString() {
  const LocalTime now = LocalNow();
  return DateString(static_cast<short>(now.day), static_cast<short>(now.month),
                    static_cast<short>(now.year));
}

std::string CurTimeString() {
  const LocalTime now = LocalNow();
  return TimeString(static_cast<short>(now.hour), static_cast<short>(now.minute),
                    static_cast<short>(now.second));
}

}  // namespace platform
