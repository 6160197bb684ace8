#pragma once
// Whether an X display answers, tried before Qt is: Qt ends the process with
// an abort when the display it was pointed at can't be opened.

namespace ui {

// Whether the X server named by `display` (as in DISPLAY) accepts a
// connection from this process, authorisation included.
bool XDisplayReachable(const char* display);

}  // namespace ui
