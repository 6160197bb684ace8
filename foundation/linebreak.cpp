/*
 * Works from the front: each round shrinks a prefix until it measures within the width, stores it
 * as a line and removes it from the text.
 */
#include "foundation/linebreak.h"

#include <algorithm>

std::vector<std::string> BreakErrorText(std::string_view text, int width, const TextMeasure& measure) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t n = text.size();
    while (n > 0 && measure(text.substr(0, n)) > width) {
      std::size_t blank = text.substr(0, n).rfind(' ');
      if (blank == std::string_view::npos) {
        n = 0;
        break;
      }
      n = blank;
      while (n > 0 && text[n - 1] == ' ') --n;
    }
    if (n == 0) {
      // No break point: the leading blanks and the first word are the line.
      n = text.find_first_not_of(' ');
      n = n == std::string_view::npos ? text.size() : std::min(text.find(' ', n), text.size());
    }
    lines.emplace_back(text.substr(0, n));
    // n is at least 1 here, even after the fallback above, so each round shortens the text and the
    // loop ends.
    text.remove_prefix(n);
  }
  return lines;
}
