/*
 * Checks reading and writing of INI files against one deliberately messy text. Reads must trim
 * blanks, ignore case and take the first match for a section or key, falling back to the default
 * when there is none. Writes are compared with the whole expected file, built by editing a copy of
 * the same text, so a change to any other byte fails the test. Names and values that could not be
 * read back as written must be refused.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include "tests/support/tempdir.h"

namespace {

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

// A file as people leave them: CR LF line ends, garbage, blanks everywhere,
// a key before any section, duplicates, and no newline at the end.
const char kHostile[] =
    "orphan=before any section\r\n"
    "garbage line without an equals sign\r\n"
    "  [ Settings ]  \r\n"
    "  NetDir =  /net/farm  \r\n"
    "Editor=\r\n"
    "Count=12abc\r\n"
    "Neg=-42\r\n"
    "Plus=+7\r\n"
    "Letters=abc\r\n"
    "Sign=-\r\n"
    "Big=99999999999\r\n"
    "=no key\r\n"
    "dup=first\r\n"
    "DUP=second\r\n"
    "; a comment\r\n"
    "\r\n"
    "[Other]\r\n"
    "NetDir=other\r\n"
    "[settings]\r\n"
    "Late=second section of the same name\r\n"
    "[Last]\r\n"
    "Tail=no final newline";

// The framework builds a new fixture for each test, so every test starts from an untouched copy of
// the messy file and may write to it freely.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { file = dir.Write("velmora.ini", kHostile); }
  testing_support::TempDir dir;
  std::string file;
};

TEST_F(ProfileTest, ReadsStringsFromAHostileFile) {
  struct Case {
    const char *section, *key, *expected;
  };
  const Case cases[] = {
      {"Settings", "NetDir", "/net/farm"},   // blanks around name and value trimmed
      {"SETTINGS", "netdir", "/net/farm"},   // names compare without regard to case
      {"Other", "NetDir", "other"},
      {"Settings", "Editor", ""},            // present but empty: not the default
      {"Settings", "dup", "first"},          // the first line of a key counts
      {"Settings", "Late", "(default)"},     // only the first section of a name counts
      {"Settings", "orphan", "(default)"},
      {"Settings", "garbage line without an equals sign", "(default)"},
      {"Last", "Tail", "no final newline"},
      {"Missing", "NetDir", "(default)"},
      {"Settings", "Missing", "(default)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "(default)", 64, file), c.expected)
        << c.section << "/" << c.key;
  }
  // The size argument limits the characters returned: 4 cuts "/net/farm" to "/net". The next check
  // shows that a default is cut the same way, "default" to "def" at 3.
  EXPECT_EQ(GetPrivateProfileString("Settings", "NetDir", "", 4, file), "/net");
  EXPECT_EQ(GetPrivateProfileString("Settings", "Missing", "default", 3, file), "def");
  EXPECT_EQ(GetPrivateProfileString("Settings", "NetDir", "d", 64, dir.File("none.ini")), "d");
}

TEST_F(ProfileTest, ReadsTheLeadingSignedDecimal) {
  struct Case {
    const char* key;
    int expected;
  };
  // Digits are read up to the first other character, so "12abc" gives 12. A value without digits
  // gives 0 and not the default, and one too large for an int stops at 2147483647.
  const Case cases[] = {
      {"Count", 12}, {"Neg", -42}, {"Plus", 7},   {"Letters", 0},
      {"Sign", 0},   {"Big", 2147483647},         {"Editor", 99},  // empty value: the default
      {"Missing", 99},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPrivateProfileInt("Settings", c.key, 99, file), c.expected) << c.key;
  }
  EXPECT_EQ(GetPrivateProfileInt("Settings", "Count", 5, dir.File("none.ini")), 5);
}

TEST_F(ProfileTest, WritingAKeyChangesOnlyItsLine) {
  // The key is found without regard to case, but the line is rewritten with the caller's spelling
  // and a trimmed value.
  ASSERT_TRUE(WritePrivateProfileString("settings", "NETDIR", " /mnt/new ", file));
  std::string expected = kHostile;
  // 23 is the length of the old line with its blanks but without its CR LF, which must survive.
  expected.replace(expected.find("  NetDir =  /net/farm  "), 23, "NetDir=/mnt/new");
  EXPECT_EQ(dir.Read("velmora.ini"), expected);

  ASSERT_TRUE(WritePrivateProfileString("Last", "Tail", "changed", file));
  expected.replace(expected.find("no final newline"), 16, "changed");
  EXPECT_EQ(dir.Read("velmora.ini"), expected);
}

TEST_F(ProfileTest, NewKeyGoesAtTheEndOfItsSectionWithTheFileLineEnds) {
  ASSERT_TRUE(WritePrivateProfileString("Settings", "ResDisk", "2048", file));
  std::string expected = kHostile;
  // The match begins at the blank line before [Other], so the new key belongs after the last
  // comment and ahead of that blank line.
  expected.insert(expected.find("\r\n[Other]"), "ResDisk=2048\r\n");
  EXPECT_EQ(dir.Read("velmora.ini"), expected);

  // After the unterminated last line: it gets a line end, the file still has none at its end.
  ASSERT_TRUE(WritePrivateProfileString("Last", "Added", "1", file));
  expected += "\r\nAdded=1";
  EXPECT_EQ(dir.Read("velmora.ini"), expected);

  ASSERT_TRUE(WritePrivateProfileString("New", "Key", "v", file));
  // A new section goes at the end of the file, set off by a blank line: one CR LF ends the
  // unterminated last line and the second makes the blank one.
  expected += "\r\n\r\n[New]\r\nKey=v";
  EXPECT_EQ(dir.Read("velmora.ini"), expected);
  EXPECT_EQ(GetPrivateProfileString("new", "key", "", 64, file), "v");
}

TEST_F(ProfileTest, WritingCreatesTheFileWithUnixLineEnds) {
  const std::string fresh = dir.File("fresh.ini");
  ASSERT_TRUE(WritePrivateProfileString("Velmora", "NetDir", "/net", fresh));
  ASSERT_TRUE(WritePrivateProfileString("Velmora", "Editor", "vi", fresh));
  EXPECT_EQ(dir.Read("fresh.ini"), "[Velmora]\nNetDir=/net\nEditor=vi\n");
  // The file is created when absent, but a missing parent directory is not, so the write fails.
  EXPECT_FALSE(WritePrivateProfileString("Velmora", "NetDir", "/net", dir.File("no/dir.ini")));
}

TEST_F(ProfileTest, RefusesNamesAndValuesThatWouldReadBackOtherwise) {
  struct Case {
    const char *section, *key, *value;
  };
  // A line break in a value would start new lines, here a whole section. A ']' would end the
  // section name early, a '=' would split the key in the wrong place, and a key that starts with
  // '[' after its blanks would read as a section header. Empty or blank names could not be found
  // again.
  const Case cases[] = {
      {"Settings", "Editor", "vi\r\n[Evil]\r\nx=y"},
      {"Settings", "Ed\nitor", "vi"},
      {"Sett]ings", "Editor", "vi"},
      {"Settings", "Edi=tor", "vi"},
      {"Settings", " [Editor", "vi"},
      {"", "Editor", "vi"},
      {"Settings", " ", "vi"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file)) << c.key;
  }
  EXPECT_EQ(dir.Read("velmora.ini"), kHostile);
}

}  // namespace
