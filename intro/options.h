// The intro's command line. It runs without arguments; the options add a
// full-screen mode and, for tests and the curious, a frame trace, frame
// captures and scripted key presses, all counted in retraces.
#pragma once

namespace intro {

// Reads the options. Returns -1 to run the intro, else the exit code (0
// after --help, 2 after a bad option, with a message).
int ParseCommandLine(int argc, char** argv);
// Hooks the captures and key presses into the display's retraces and sets
// the window mode. Call before the display is opened.
void StartOptions();
// With --trace, prints the scroller frame just shown and its position.
void TraceFrame(int player);

}  // namespace intro
