/*
 * Checks that ParseNumber accepts only bare decimal digits up to an inclusive limit: 255 passes
 * with a limit of 255, and 256 does not.
 */
#include "platform/number.h"

#include <gtest/gtest.h>

namespace {

using platform::ParseNumber;

TEST(ParseNumber, TakesPlainDecimalsWithinTheLimit) {
  struct Case {
    const char* text;
    std::uint64_t max;
    bool ok;
    std::uint64_t value;
  };
  const Case cases[] = {
      {"0", 10, true, 0},          {"255", 255, true, 255},  {"256", 255, false, 0},
      {"7", 5, false, 0},          {"4294967295", UINT32_MAX, true, UINT32_MAX},
      {"4294967296", UINT32_MAX, false, 0},
      {"18446744073709551616", UINT64_MAX, false, 0},
      {"", 10, false, 0},          {"-1", 10, false, 0},     {"+1", 10, false, 0},
      {" 1", 10, false, 0},        {"1x", 10, false, 0},
  };
  for (const Case& c : cases) {
    std::uint64_t value = 0;
    EXPECT_EQ(c.ok, ParseNumber(c.text, c.max, value)) << c.text;
    // The value is compared only after success, so the test promises nothing about the output of a
    // refused text.
    if (c.ok) {
      EXPECT_EQ(c.value, value) << c.text;
    }
  }
}

}  // namespace
