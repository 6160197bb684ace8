#include "core/prefswindow.h"

#include <gtest/gtest.h>

#include "core/prefs.h"
#include "platform/profile.h"
#include "tests/support/settingsguard.h"
#include "tests/support/tempdir.h"

namespace {

TEST(KeepOnDesktop, WindowsOverlappingLessThanEightPixelsMoveToTheOrigin) {
  const Rect desktop{0, 0, 1024, 768};
  struct Case {
    Rect window, expected;
  };
  const Case cases[] = {
      {{100, 50, 700, 446}, {100, 50, 700, 446}},        // inside
      {{1016, 50, 1616, 446}, {1016, 50, 1616, 446}},    // exactly 8 pixels wide on the desktop
      {{1017, 50, 1617, 446}, {0, 0, 600, 396}},         // 7 pixels
      {{-592, 50, 8, 446}, {-592, 50, 8, 446}},          // 8 pixels on the left
      {{100, 761, 700, 1157}, {0, 0, 600, 396}},         // 7 pixels high at the bottom
      {{3000, 3000, 3600, 3396}, {0, 0, 600, 396}},      // far away
      {{-5000, -5000, -4400, -4604}, {0, 0, 600, 396}},
      {{200, 200, 200, 300}, {0, 0, 0, 100}},            // no width at all
  };
  for (const Case& c : cases) {
    Rect r = KeepOnDesktop(c.window, desktop);
    EXPECT_EQ(r.left, c.expected.left) << c.window.left << "," << c.window.top;
    EXPECT_EQ(r.top, c.expected.top) << c.window.left << "," << c.window.top;
    EXPECT_EQ(r.right, c.expected.right) << c.window.left << "," << c.window.top;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.window.left << "," << c.window.top;
  }
  // A desktop that does not start at the origin still sends windows to (0, 0).
  Rect moved = KeepOnDesktop({0, 0, 100, 100}, {1920, 0, 3840, 1080});
  EXPECT_EQ(moved.left, 0);
  EXPECT_EQ(moved.Width(), 100);
}

TEST(WindowPositions, StoredInTheWindowSection) {
  testing_support::SettingsGuard guard;
  testing_support::TempDir dir;
  SetSettingsFile(dir.File("velmora.ini"));
  const Rect desktop{0, 0, 1280, 1024};

  Rect fresh = RestoreWindowPos(desktop);  // no keys: the whole desktop
  EXPECT_EQ(fresh.right, 1280);
  EXPECT_EQ(fresh.bottom, 1024);
  EXPECT_EQ(RestoreJStatH(), 200);

  SaveWindowPos({30, 40, 630, 436});
  SaveJStatH(150);
  EXPECT_EQ(platform::GetPrivateProfileInt("Window", "xsize", 0, SettingsFile()), 600);
  Rect back = RestoreWindowPos(desktop);
  EXPECT_EQ(back.left, 30);
  EXPECT_EQ(back.top, 40);
  EXPECT_EQ(back.Width(), 600);
  EXPECT_EQ(back.Height(), 396);
  EXPECT_EQ(RestoreJStatH(), 150);

  // A saved window lying off the desktop comes back at (0, 0) with its size.
  SaveWindowPos({5000, -3000, 5600, -2604});
  Rect off = RestoreWindowPos(desktop);
  EXPECT_EQ(off.left, 0);
  EXPECT_EQ(off.top, 0);
  EXPECT_EQ(off.Width(), 600);
  EXPECT_EQ(off.Height(), 396);

  // Extreme stored values must not overflow.
  ASSERT_TRUE(platform::WritePrivateProfileString("Window", "xpos", "2147483000", SettingsFile()));
  ASSERT_TRUE(platform::WritePrivateProfileString("Window", "xsize", "2147483000", SettingsFile()));
  EXPECT_EQ(RestoreWindowPos(desktop).left, 0);
}

}  // namespace
