/*
 * Checks the text made for dates and times from the [intl] keys of an INI file. The fixture points
 * the regional settings at a file in its own temporary directory; a test writes keys there,
 * formats a value and compares the string. The settings path and the clock outlive a single test,
 * so they are put back after each one.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/intl.h"
#include "tests/support/tempdir.h"

namespace {

using platform::CurDateString;
using platform::CurTimeString;
using platform::DateString;
using platform::TimeString;

// Points the regional settings at an INI file of the test's own.
class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetIntlFile(dir.File("intl.ini")); }
  void TearDown() override {
    platform::SetIntlFile("");
    platform::SetClock(nullptr);
  }
  // Replaces the whole file, so keys from one case do not reach the next.
  void Intl(const std::string& keys) { dir.Write("intl.ini", "[intl]\n" + keys); }

  testing_support::TempDir dir;
};

TEST_F(DateTimeTest, DatePictures) {
  struct Case {
    const char* picture;  // null: no key, the default picture
    short day, month, year;
    const char* expected;
  };
  // One letter gives the bare number, two or more pad it to two digits: day 4 is 4 for d and 04
  // for ddd. For the year, four letters or more give all digits. In mM each letter is its own run,
  // so month 9 comes out twice.
  const Case cases[] = {
      {nullptr, 15, 7, 1996, "07/15/96"},
      {"d.M.yyyy", 15, 7, 1996, "15.7.1996"},
      {"yy/mm/dd", 1, 3, 2001, "01/03/01"},
      {"yyyy-MM-dd", 1, 3, 2001, "2001-03-01"},
      {"ddd mmm y", 4, 9, 2005, "04 09 05"},  // no names: three letters are two digits
      {"yyyyy", 4, 9, 2005, "2005"},
      {"mM", 4, 9, 2005, "99"},               // runs compare letters as they are
      {"D/M/Y", 4, 9, 2000, "4/9/00"},
      {"dd--mm", 4, 9, 2005, "04--09"},       // other characters stand as often as given
      {"", 4, 9, 2005, ""},
  };
  for (const Case& c : cases) {
    Intl(c.picture ? std::string("sShortDate=") + c.picture + "\n" : "");
    EXPECT_EQ(DateString(c.day, c.month, c.year), c.expected) << (c.picture ? c.picture : "(default)");
  }
}

TEST_F(DateTimeTest, TimesOnBothClocks) {
  const std::string clock12 = "iTime=0\ns1159=AM\ns2359=PM\n";
  struct Case {
    std::string keys;
    short hour, minute, second;
    const char* expected;
  };
  // Without iTLZero the hour is padded. On the 12-hour clock 15 becomes 3, while 12 stays 12 with
  // the afternoon suffix.
  const Case cases[] = {
      {"", 15, 30, 5, "15:30:05 P"},
      {clock12 + "iTLZero=0\n", 15, 30, 5, "3:30:05 PM"},
      {clock12 + "iTLZero=0\n", 9, 5, 0, "9:05:00 AM"},
      {clock12, 0, 10, 0, "00:10:00 AM"},  // midnight keeps hour 0
      {clock12 + "iTLZero=0\n", 0, 10, 0, "0:10:00 AM"},
      {clock12, 12, 0, 0, "12:00:00 PM"},
      {clock12, 11, 59, 59, "11:59:59 AM"},
      {"s2359=\n", 18, 45, 0, "18:45:00 "},  // the space stays before an empty suffix
      {"sTime=.\ns1159=AM\n", 9, 5, 0, "09.05.00 P"},  // 24-hour clock: always s2359
      {"sTime=toolong\n", 9, 5, 1, "09too05too01 P"},  // separator cut to 3 characters
  };
  for (const Case& c : cases) {
    Intl(c.keys);
    EXPECT_EQ(TimeString(c.hour, c.minute, c.second), c.expected) << c.keys;
  }
}

TEST_F(DateTimeTest, SettingsAreReadAfreshAndDefaultWithoutFile) {
  Intl("sShortDate=dd.mm.yyyy\n");
  EXPECT_EQ(DateString(2, 1, 2020), "02.01.2020");
  Intl("sShortDate=yyyy/m/d\n");
  EXPECT_EQ(DateString(2, 1, 2020), "2020/1/2");
  platform::SetIntlFile("");
  EXPECT_EQ(DateString(2, 1, 2020), "01/02/20");
  EXPECT_EQ(TimeString(7, 8, 9), "07:08:09 P");
}

TEST_F(DateTimeTest, CurrentDateAndTimeComeFromTheClock) {
  platform::FakeClock clock;
  // 23 hours less 12 give the 11 expected below; the suffix P is the default one, as no s2359 key
  // is written.
  clock.now = {1999, 12, 31, 23, 59, 58};
  platform::SetClock(&clock);
  Intl("sShortDate=yyyy-mm-dd\niTime=0\n");
  EXPECT_EQ(CurDateString(), "1999-12-31");
  EXPECT_EQ(CurTimeString(), "11:59:58 P");
}

}  // namespace
