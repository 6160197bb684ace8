/*
 * Stores window geometry in the settings file and computes where a window should reopen.
 * RestoreWindowPos rebuilds the rectangle from position and size, then passes it through
 * KeepOnDesktop, so a window saved on a larger desktop comes back reachable.
 */
#include "core/prefswindow.h"

#include <algorithm>
#include <string>

#include "core/prefs.h"
#include "platform/profile.h"

namespace {

int ReadWindowKey(const char* key, int def) {
  return platform::GetPrivateProfileInt("Window", key, def, SettingsFile());
}

void WriteWindowKey(const char* key, int value) { WriteSetting("Window", key, std::to_string(value)); }

// Overlap of the ranges [a1, a2) and [b1, b2), computed wide so that
// extreme stored values can't overflow.
long long Overlap(int a1, int a2, int b1, int b2) {
  // Negative when the ranges are apart: [0, 100) and [300, 400) give 100 - 300 = -200.
  return static_cast<long long>(std::min(a2, b2)) - std::max(a1, b1);
}

}  // namespace

Rect KeepOnDesktop(const Rect& window, const Rect& desktop) {
  // On a desktop 1920 wide, a window from 1915 to 2715 overlaps by only 5, so it moves to (0, 0)
  // and keeps its width of 800.
  if (Overlap(window.left, window.right, desktop.left, desktop.right) >= kMinDesktopOverlap &&
      Overlap(window.top, window.bottom, desktop.top, desktop.bottom) >= kMinDesktopOverlap)
    return window;
  long long width = static_cast<long long>(window.right) - window.left;
  long long height = static_cast<long long>(window.bottom) - window.top;
  return Rect{0, 0, static_cast<int>(std::clamp<long long>(width, INT32_MIN, INT32_MAX)),
              static_cast<int>(std::clamp<long long>(height, INT32_MIN, INT32_MAX))};
}

void SaveWindowPos(const Rect& normal) {
  WriteWindowKey("xpos", normal.left);
  WriteWindowKey("ypos", normal.top);
  WriteWindowKey("xsize", normal.Width());
  WriteWindowKey("ysize", normal.Height());
}

Rect RestoreWindowPos(const Rect& desktop) {
  int left = ReadWindowKey("xpos", desktop.left);
  int top = ReadWindowKey("ypos", desktop.top);
  long long width = ReadWindowKey("xsize", desktop.Width());
  long long height = ReadWindowKey("ysize", desktop.Height());
  // Hand-edited keys can add up to more than an int holds, so the sum is made wide and then
  // limited.
  auto edge = [](long long start, long long size) {
    return static_cast<int>(std::clamp<long long>(start + size, INT32_MIN, INT32_MAX));
  };
  return KeepOnDesktop(Rect{left, top, edge(left, width), edge(top, height)}, desktop);
}

void SaveJStatH(int height) { WriteWindowKey("jsheight", height); }

int RestoreJStatH() { return ReadWindowKey("jsheight", 200); }
