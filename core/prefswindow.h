#pragma once
// Saving and restoring the positions of the main window and the height of
// the job status window in the "Window" section of the settings file. The
// shells move their windows; these functions only compute and store.

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// Least overlap, in pixels of width and of height, of a restored window
// with the desktop; below it the window is moved to (0, 0).
constexpr int kMinDesktopOverlap = 8;

// `window` unchanged when it overlaps `desktop` by at least 8 pixels in
// width and in height, else moved to (0, 0) with its size.
Rect KeepOnDesktop(const Rect& window, const Rect& desktop);

// Writes the main window's normal rectangle as "xpos", "ypos", "xsize", "ysize".
void SaveWindowPos(const Rect& normal);
// The main window's rectangle from the file (the desktop where keys are
// missing), kept on the desktop.
Rect RestoreWindowPos(const Rect& desktop);

// Writes the job status window's outer height as "jsheight".
void SaveJStatH(int height);
// The job status window's height from the file (200 when missing).
int RestoreJStatH();
