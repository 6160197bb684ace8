// The console keyboard of the intro, fed by the window's key events in the
// codes a PC keyboard gives: ASCII for ordinary keys, 27 for Escape, and for
// extended keys (function keys, arrows, Alt combinations) a 0 followed by
// the key's scan code. Closing the window reads as Escape.
#pragma once

namespace conio {

// Nonzero when a key code is waiting. Never waits.
int kbhit();
// The next key code, waiting for one if need be; 0 when there is no
// keyboard to wait on.
int getch();

}  // namespace conio
