#pragma once
// How an answer travels on the master's control socket: the client sends one
// command line; the master sends the answer's lines, then one empty line, the
// end marker. No answer line is empty, so the first empty line ends the
// answer; an answer of no lines is the marker alone.
#include <string>

namespace platform {

// `answer` (complete lines, or nothing) followed by the end marker.
std::string FramedAnswer(const std::string& answer);

// True when `received` holds a whole answer: its lines go to `answer` and
// what came after the marker is dropped.
bool TakeAnswer(const std::string& received, std::string& answer);

}  // namespace platform
