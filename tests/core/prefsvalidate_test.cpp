// The Preferences dialog's checks and enable rules, without widgets.
#include "core/prefsvalidate.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "core/prefs.h"
#include "core/prefsform.h"
#include "platform/dirsearch.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::TempDir;

// Root passes permission checks on directories, so the 0555 directory below counts as writable for
// it, and the expected result there depends on who runs the test.
bool RunsAsRoot() { return geteuid() == 0; }

// The names are sorted so that two listings of one directory compare equal whatever order the
// search returned them in.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const platform::DirEntry& e : platform::FindFiles(dir + "/*.*", platform::kAttrDirectory)) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

// chmod sets the mode exactly, with no umask in between. A failing ASSERT_EQ returns from this
// helper alone; the calling test carries on.
void MakeExecutable(const TempDir& dir, const std::string& name, mode_t mode) {
  dir.Write(name, "#!/bin/sh\n");
  ASSERT_EQ(chmod(dir.File(name).c_str(), mode), 0);
}

// Sets PATH for one test.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& value) : had_(std::getenv("PATH") != nullptr) {
    // The value is copied before setenv runs, since the pointer from getenv may not outlive a
    // change to the variable.
    if (had_) saved_ = std::getenv("PATH");
    setenv("PATH", value.c_str(), 1);
  }
  ~ScopedPath() {
    if (had_) setenv("PATH", saved_.c_str(), 1);
    else unsetenv("PATH");
  }

 private:
  // Tells an unset PATH from an empty one, so that the destructor removes the variable instead of
  // leaving it set to "".
  bool had_;
  std::string saved_;
};

TEST(ValidPath, AcceptsWritableDirectoriesOnly) {
  TempDir dir;
  dir.Write("plain", "x");
  // Mode 0555 has no write bit for anyone, and a umask can only take bits away, so the directory
  // is unwritable except to root.
  ASSERT_EQ(mkdir(dir.File("locked").c_str(), 0555), 0);
  struct Case {
    std::string path;
    int valid;
  } cases[] = {
      {dir.path(), 1},
      {dir.Dir(), 1},
      {dir.path() + "///", 1},
      {"", 0},
      {dir.File("missing"), 0},
      {dir.File("missing/deeper"), 0},
      {dir.File("plain"), 0},  // a file, not a directory
      {dir.File("locked"), RunsAsRoot() ? 1 : 0},
      // A path too long for the settings is refused, not cut to a parent
      // that happens to be writable.
      {dir.Dir() + std::string(kMaxPrefPath, 'a'), 0},
  };
  for (const Case& c : cases) {
    // The overlong case has more than kMaxPrefPath characters, so the trace shows just the first
    // 80.
    SCOPED_TRACE(c.path.substr(0, 80));
    EXPECT_EQ(c.valid, ValidPath(c.path));
  }
}

TEST(ValidPath, TouchesNoFileOfTheDirectory) {
  TempDir dir;
  // A file of the old probe's name, even a read-only one, neither is
  // deleted nor makes the directory look invalid.
  dir.Write("zz$$.$$$", "operator's file");
  ASSERT_EQ(chmod(dir.File("zz$$.$$$").c_str(), 0444), 0);
  dir.Write("JOB1.000", "log");
  // Taken after the last file is set up, so any difference in the later listing comes from
  // ValidPath itself, be it a file added or one removed.
  const std::vector<std::string> before = Names(dir.path());
  EXPECT_EQ(1, ValidPath(dir.path()));
  EXPECT_EQ(before, Names(dir.path()));  // no probe left behind
  EXPECT_EQ("operator's file", dir.Read("zz$$.$$$"));
}

TEST(ValidFile, AcceptsProgramsThatCanRun) {
  TempDir dir;
  MakeExecutable(dir, "editor", 0755);
  MakeExecutable(dir, "noexec", 0644);
  MakeExecutable(dir, "with blank", 0755);
  ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0755), 0);
  // The first PATH entry is meant not to exist, so finding "editor" also shows that the search
  // goes on past a missing directory to the next entry.
  ScopedPath path("/nonexistent:" + dir.path());
  struct Case {
    std::string path;
    int valid;
  } cases[] = {
      {dir.File("editor"), 1},
      {dir.File("with blank"), 1},
      {"editor", 1},  // a bare name, found on PATH
      {"with blank", 1},
      {dir.File("noexec"), 0},  // no execute bit for anyone, so not even root may run it
      {"noexec", 0},
      {dir.File("folder"), 0},  // opens for reading, but is no program
      {"folder", 0},
      {dir.File("missing"), 0},
      {"missing", 0},
      {"", 0},
      {dir.Dir() + std::string(kMaxPrefPath, 'e'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 80));
    EXPECT_EQ(c.valid, ValidFile(c.path));
  }
}

// The result is a 16-bit integer, so the range check has to come before the narrowing. Cut to 16
// bits, 65540 would become 4, 40000 would become -25536 and 65536 would become 0, all of which
// look like settings. Both limits are inclusive: 2047 and 32767 pass, 2048 and 32768 do not.
TEST(ParseCountField, DigitsOnlyWithinTheLimitNeverWrapping) {
  struct Case {
    const char* text;
    int max;
    bool ok;
    int value;
  } cases[] = {
      {"", kMaxReserveMB, true, 0},  // empty counts as 0
      {"4", kMaxReserveMB, true, 4},
      {"0007", kMaxLogAgeDays, true, 7},
      {"2047", kMaxReserveMB, true, 2047},
      {"2048", kMaxReserveMB, false, -1},
      {"65540", kMaxReserveMB, false, -1},  // was a 4 MB reserve once wrapped
      {"32767", kMaxLogAgeDays, true, 32767},
      {"32768", kMaxLogAgeDays, false, -1},
      {"40000", kMaxLogAgeDays, false, -1},  // was ageing off once wrapped
      {"65536", kMaxLogAgeDays, false, -1},  // was 0 days: every log deleted
      {"99999999999999999999999", kMaxLogAgeDays, false, -1},
      {"12x", kMaxReserveMB, false, -1},
      {"-1", kMaxReserveMB, false, -1},
      {" 4", kMaxReserveMB, false, -1},
      {"+4", kMaxReserveMB, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts at -1, which no accepted text yields because a minus sign is refused. Finding -1
    // afterwards shows that a refused text left the caller's variable alone.
    std::int16_t value = -1;
    EXPECT_EQ(c.ok, ParseCountField(c.text, c.max, value));
    EXPECT_EQ(c.value, value);
  }
}

// The order is network path, editor, space, age, with messages 178, 182, 177 and 179, and 0 when
// all four pass. Several rows also spoil later fields: with a good path and everything else bad
// the answer is 182, which the order alone decides.
TEST(FirstInvalidField, NamesTheFirstBadFieldInTheDialogsOrder) {
  TempDir dir;
  MakeExecutable(dir, "editor", 0755);
  const std::string good = dir.path(), editor = dir.File("editor"), bad = dir.File("missing");
  struct Case {
    PrefsFields fields;
    int message;
  } cases[] = {
      {{good, editor, "4", "7"}, 0},
      {{good, editor, "", ""}, 0},
      {{bad, bad, "x", "x"}, 178},
      {{good, bad, "x", "x"}, 182},
      {{good, dir.path(), "4", "7"}, 182},  // a directory is no editor
      {{good, editor, "12x", "x"}, 177},
      {{good, editor, "2048", "7"}, 177},
      {{good, editor, "4", "7d"}, 179},
      {{good, editor, "4", "65536"}, 179},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.netPath + " | " + c.fields.editor + " | " + c.fields.space + " | " + c.fields.age);
    std::int16_t space = -1, age = -1;
    EXPECT_EQ(c.message, FirstInvalidField(c.fields, space, age));
  }
  // Fresh variables show that one successful call delivers both numbers. 2047 and 32767 are the
  // largest values accepted, and the latter is also the largest a 16-bit integer holds.
  std::int16_t space = -1, age = -1;
  ASSERT_EQ(0, FirstInvalidField({good, editor, "2047", "32767"}, space, age));
  EXPECT_EQ(2047, space);
  EXPECT_EQ(32767, age);
}

// Only the two path messages quote what was typed. The number messages are fixed texts, so "x" and
// "y" do not turn up in them.
TEST(InvalidFieldMessage, PutsThePathInTheFirstLine) {
  const PrefsFields fields{"/no/such dir/", "/no/editor", "x", "y"};
  EXPECT_EQ("/no/such dir/\nis not a valid directory path.", InvalidFieldMessage(178, fields));
  EXPECT_EQ("/no/editor\n is not a valid file name.", InvalidFieldMessage(182, fields));
  EXPECT_EQ("Numbers only, please, for space to reserve.", InvalidFieldMessage(177, fields));
  EXPECT_EQ("Numbers only, please, for number of days.", InvalidFieldMessage(179, fields));
}

// Line breaks are dropped, not replaced by blanks, so a path broken in the middle joins up again.
// Ordinary blanks stay, as they may belong to the path.
TEST(WithoutLineBreaks, KeepsOneLine) {
  EXPECT_EQ("/var/lib/velmora/network/", WithoutLineBreaks("/var/lib/\r\nvelmora/network/\n"));
  EXPECT_EQ("a b", WithoutLineBreaks("a b"));
  EXPECT_EQ("", WithoutLineBreaks("\n\r"));
}

// The status and type boxes govern one control apiece, while the reserve and age boxes govern a
// number field together with its unit. The mixed rows switch on alternate boxes, so a control tied
// to the wrong box would show up.
TEST(PrefsEnables, FollowTheirBoxes) {
  struct Case {
    std::int16_t status, type, rsvSpace, ageLogs;
    std::vector<int> enabled;
  } cases[] = {
      {1, 1, 1, 1, {IDC_MINSTATUS, IDC_MINTYPE, IDC_SPACE, IDC_SPACEUNIT, IDC_AGE, IDC_AGEUNIT}},
      {0, 0, 0, 0, {}},
      {0, 1, 0, 1, {IDC_MINTYPE, IDC_AGE, IDC_AGEUNIT}},
      {1, 0, 1, 0, {IDC_MINSTATUS, IDC_SPACE, IDC_SPACEUNIT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.status << c.type << c.rsvSpace << c.ageLogs);
    cPrefs prefs(0, nullptr);
    prefs.wStatus = c.status;
    prefs.wType = c.type;
    prefs.wRsvSpace = c.rsvSpace;
    prefs.wAgeLogs = c.ageLogs;
    std::vector<int> enabled, all;
    for (const PrefsEnable& e : InitialEnables(prefs)) {
      // Collects disabled controls too: the list has to name all six in a fixed order whatever the
      // boxes say, with the flag telling which ones are grayed.
      all.push_back(e.control);
      if (e.enabled) enabled.push_back(e.control);
    }
    EXPECT_EQ(c.enabled, enabled);
    EXPECT_EQ((std::vector<int>{IDC_MINSTATUS, IDC_MINTYPE, IDC_SPACE, IDC_SPACEUNIT, IDC_AGE, IDC_AGEUNIT}), all);
  }
  // A click enables or grays the control below its box; the units keep
  // their state, and the other boxes govern nothing.
  struct Click {
    // A follower of 0 means that a click on this box changes no other control.
    int box, follower;
  } clicks[] = {{IDC_STATUS, IDC_MINSTATUS}, {IDC_TYPE, IDC_MINTYPE}, {IDC_RSVSPACE, IDC_SPACE},
                {IDC_AGELOGS, IDC_AGE},      {IDC_MINSTATUS, 0},       {IDC_FRAMES, 0},
                {IDC_ACTIVATE, 0},           {IDC_BYJOBLIST, 0}};
  for (const Click& c : clicks) EXPECT_EQ(c.follower, ControlFollowing(c.box)) << c.box;
}

}  // namespace
