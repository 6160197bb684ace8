/*
 * Checks which names IsDosName takes and refuses; the length limit is tried on both sides, with
 * eight characters taken and nine refused, and null is refused.
 */
#include <gtest/gtest.h>

#include "base/dosname.h"

namespace {

TEST(DosName, OnlyDosBaseNamesOfOneToEightCharactersAreTaken) {
  for (const char* good : {"NODE1", "a", "12345678", "_-$~!#%&", "@^(){}'", "A_B-C$~!", "(1){2}'#"})
    EXPECT_TRUE(IsDosName(good)) << good;
  for (const char* bad : {"", ".", "..", "123456789", "A.B", "A/B", "A\\B", "..\\X", "A B", " X", "A*", "A?",
                          "\x01", "\xc3\xa9"})
    EXPECT_FALSE(IsDosName(bad)) << bad;
  EXPECT_FALSE(IsDosName(nullptr));
}

}  // namespace
