/*
 * Ends an answer with an empty line and finds that line again in the bytes received, leaving
 * `answer` untouched until it is there.
 */
#include "platform/controlanswer.h"

namespace platform {

std::string FramedAnswer(const std::string& answer) { return answer + "\n"; }

bool TakeAnswer(const std::string& received, std::string& answer) {
  for (std::size_t start = 0; start < received.size();) {
    const std::size_t end = received.find('\n', start);
    if (end == std::string::npos) return false;
    // In "A\n\n" the second line starts and ends at 2, so the answer is "A\n".
    if (end == start) {
      answer = received.substr(0, start);
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace platform
