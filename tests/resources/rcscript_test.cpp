/*
 * Feeds small scripts to the string table parser and checks the strings or the error that come
 * back. The error object is filled in beside the returned list, and an empty message means
 * success. A malformed script gives an empty list, even if entries before the fault were good.
 */
#include "resources/rcscript.h"

#include <gtest/gtest.h>

namespace {

std::vector<rc::StringResource> Parse(const std::string& script, rc::Error& error) {
  return rc::ParseStringTables(script, error);
}

TEST(RcStringTable, ResolvesEscapesAndSkipsComments) {
  rc::Error error;
  // Both tables go into one list, 3 + 1 strings. A doubled quote stands for one quote, and \x41
  // and \101 are both 65, the letter A.
  auto strings = Parse(
      "#include \"x.h\"\n"
      "// STRINGTABLE in a comment\n"
      "ABOUT DIALOG 1, 2, 3, 4 BEGIN END\n"
      "STRINGTABLE DISCARDABLE\n"
      "BEGIN\n"
      "  1, \"say \"\"hi\"\"\\n\"  /* block\n comment */\n"
      "  2 \"tab\\there \\\\ \\x41\\101 %d|\"\n"
      "  3, \"\"\n"
      "END\n"
      "STRINGTABLE BEGIN 0x10 \"sixteen\" END\n",
      error);
  ASSERT_EQ(error.message, "");
  ASSERT_EQ(strings.size(), 4u);
  EXPECT_EQ(strings[0].text, "say \"hi\"\n");
  EXPECT_EQ(strings[1].id, 2);
  EXPECT_EQ(strings[1].text, "tab\there \\ AA %d|");
  EXPECT_EQ(strings[2].text, "");
  EXPECT_EQ(strings[3].id, 16);
}

TEST(RcStringTable, MalformedTablesAreErrorsWithTheirLine) {
  struct Case {
    const char* script;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"STRINGTABLE\nBEGIN\n 1, \"a\"\n 1, \"b\"\nEND\n", 4, "string 1 defined twice"},
      {"STRINGTABLE\nBEGIN\n 1, \"open\nEND\n", 3, "unterminated string"},
      {"STRINGTABLE\nBEGIN\n 1, \"C:\\NETWORK\"\nEND\n", 3, "unknown escape \\N"},
      {"STRINGTABLE\nBEGIN\n 1,\n 2, \"b\"\nEND\n", 4, "expected the text of string 1"},
      {"STRINGTABLE\nBEGIN\n 1, \"a\"\n", 4, "expected a string number or END"},
      {"STRINGTABLE\nBEGIN\n 1x, \"a\"\nEND\n", 3, "bad number 1x"},
      {"STRINGTABLE\n", 2, "STRINGTABLE without BEGIN"},
      {"STRINGTABLE\nBEGIN\n\n 70000 \"a\"\nEND\n", 4, "string number 70000 out of range"},
      {"/* never closed\nSTRINGTABLE\n", 1, "unterminated comment"},
  };
  for (const Case& c : cases) {
    rc::Error error;
    auto strings = Parse(c.script, error);
    EXPECT_TRUE(strings.empty()) << c.script;
    EXPECT_EQ(error.message, c.message) << c.script;
    EXPECT_EQ(error.line, c.line) << c.script;
  }
}

}  // namespace
