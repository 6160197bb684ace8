#include "foundation/linebreak.h"

#include <gtest/gtest.h>

namespace {

// One unit per character.
int Chars(std::string_view s) { return static_cast<int>(s.size()); }

TEST(BreakErrorText, BreaksAtBlanksAndKeepsThemAtTheFrontOfTheNextLine) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 10, {}},
      {"short", 10, {"short"}},
      {"exactly 10", 10, {"exactly 10"}},
      {"one two three four", 10, {"one two", " three", " four"}},
      {"one   two", 5, {"one", "   two"}},         // all blanks before the cut are dropped
      {"averyveryverylongword and more", 10, {"averyveryverylongword", " and more"}},
      {"  averyveryverylongword", 10, {"  averyveryverylongword"}},
      {"ab averyveryverylongword", 10, {"ab", " averyveryverylongword"}},
      {"word      ", 6, {"word", "      "}},          // trailing blanks fit by themselves
      {"a b c d e f", 3, {"a b", " c", " d", " e", " f"}},  // a leading blank counts
  };
  for (const Case& c : cases) EXPECT_EQ(BreakErrorText(c.text, c.width, Chars), c.lines) << c.text;
}

TEST(BreakErrorText, UsesTheMeasureGiven) {
  // Wide capitals: "AB" is 20 units, "ab" 2.
  auto measure = [](std::string_view s) {
    int w = 0;
    for (char c : s) w += (c >= 'A' && c <= 'Z') ? 10 : 1;
    return w;
  };
  EXPECT_EQ(BreakErrorText("AB ab cd", 20, measure), (std::vector<std::string>{"AB", " ab cd"}));
}

}  // namespace
