/*
 * Feeds ReadMemoryFigures small files in the style of /proc/meminfo and checks that it finds the
 * total and available figures in either order, at 64-bit width, and reports failure when the
 * available figure is absent.
 */
#include "platform/meminfo.h"

#include <gtest/gtest.h>

#include "tests/support/tempdir.h"

namespace {

TEST(MemoryFigures, ReadAs64BitKilobytes) {
  testing_support::TempDir dir;
  struct Case {
    const char* text;
    bool ok;
    std::uint64_t available, total;
  };
  const Case cases[] = {
      // 2 TiB of memory: more kilobytes than 32 bits hold.
      {"MemTotal:       2147483648 kB\nMemFree:     1000 kB\nMemAvailable:   5000000000 kB\n", true, 5000000000u,
       2147483648u},
      {"MemAvailable: 12 kB\nMemTotal: 64 kB\n", true, 12, 64},
      {"MemTotal: 64 kB\nMemFree: 12 kB\n", false, 0, 0},  // a kernel without MemAvailable
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both fields start at 1, so the failing cases prove that they are reset to 0.
    platform::MemoryFigures figures{1, 1};
    EXPECT_EQ(platform::ReadMemoryFigures(figures, dir.Write("meminfo", c.text)), c.ok);
    EXPECT_EQ(figures.availableKB, c.available);
    EXPECT_EQ(figures.totalKB, c.total);
  }
  platform::MemoryFigures figures;
  EXPECT_FALSE(platform::ReadMemoryFigures(figures, dir.File("missing")));
}

}  // namespace
