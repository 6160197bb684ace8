/*
 * Checks the DOS-like file search: wildcard matching, listing the entries of a pattern, looking up
 * one path, and handing matches to a callback. Names and directory parts are matched without
 * regard to case, while results carry the spelling on disk. The fixture fills a fresh directory
 * before each test with two plain matches of *.new and entries that have to be left out for
 * different reasons; the tests add subdirectories where they need them.
 */
#include "platform/dirsearch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/tempdir.h"

namespace {

TEST(Wildcard, MatchesAsDosDoes) {
  struct Case {
    const char *pattern, *name;
    bool match;
  };
  // In indx0007.* the dot and what follows may be missing altogether, so indx0007 matches, but
  // indx00070.tga does not, since a further digit stands where the dot belongs. With *.NEW the dot
  // is required and NEW alone fails.
  const Case cases[] = {
      {"*", "anything.at.all", true},
      {"*.*", "README", true},  // also names without a dot
      {"*.*", "a.b", true},
      {"*.NEW", "node1.new", true},
      {"*.NEW", "node1.NEWS", false},
      {"*.NEW", "NEW", false},
      {"indx0007.*", "INDX0007.TGA", true},
      {"indx0007.*", "indx0007", true},
      {"indx0007.*", "indx00070.tga", false},
      {"?", "a", true},
      {"?", "", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"*.JBN", "JOB1.JBN", true},
      {"j*b*.l?g", "JobABC.LOG", true},
      {"", "", true},
      {"", "a", false},
      {"abc", "ABC", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
  }
}

class FindFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("NODE1.NEW", "12345");
    dir.Write("node2.new", "");
    dir.Write("JOB.JBN", "");
    dir.Write(".hidden.new", "");
    mkdir(dir.File("SUB.NEW").c_str(), 0777);
    symlink("/nonexistent", dir.File("dangling.new").c_str());
  }
  std::vector<std::string> Names(const std::string& pattern, unsigned attrib = 0) {
    std::vector<std::string> names;
    for (const auto& e : platform::FindFiles(pattern, attrib)) names.push_back(e.name);
    // Directory order is not fixed, so the names are sorted. The sort goes by byte value, which
    // puts capitals before small letters: NODE1.NEW, SUB.NEW, node2.new.
    std::sort(names.begin(), names.end());
    return names;
  }
  testing_support::TempDir dir;
};

TEST_F(FindFilesTest, OrdinaryFilesUnlessDirectoriesOrHiddenAreAsked) {
  EXPECT_EQ(Names(dir.File("*.NEW")), (std::vector<std::string>{"NODE1.NEW", "node2.new"}));
  // The attribute adds directories to the ordinary files rather than replacing them; the hidden
  // file stays out until it is asked for in turn, and the dangling link appears in none of the
  // lists.
  EXPECT_EQ(Names(dir.File("*.new"), platform::kAttrDirectory),
            (std::vector<std::string>{"NODE1.NEW", "SUB.NEW", "node2.new"}));
  EXPECT_EQ(Names(dir.File("*.new"), platform::kAttrHidden),
            (std::vector<std::string>{".hidden.new", "NODE1.NEW", "node2.new"}));
  EXPECT_TRUE(Names(dir.File("missing/*.*")).empty());
}

TEST_F(FindFilesTest, EntriesCarrySizeAttributesAndPackedTime) {
  // 6 May 2004, 07:08:10 local time.
  struct tm tm = {};
  tm.tm_year = 104;
  tm.tm_mon = 4;
  tm.tm_mday = 6;
  tm.tm_hour = 7;
  tm.tm_min = 8;
  tm.tm_sec = 10;
  // A negative value lets mktime work out whether daylight saving time applies; a fixed one could
  // shift the hour in some time zones.
  tm.tm_isdst = -1;
  struct timespec times[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.File("NODE1.NEW").c_str(), times, 0), 0);
  chmod(dir.File("NODE1.NEW").c_str(), 0444);

  auto entries = platform::FindFiles(dir.File("node1.*"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 5u);
  // DOS packing: the year counts from 1980, so 2004 is 24, above four bits of month and five of
  // day.
  EXPECT_EQ(entries[0].wDate, (24 << 9) | (5 << 5) | 6);
  // Seconds are stored halved, so 10 becomes 5; an odd second would lose its last unit.
  EXPECT_EQ(entries[0].wTime, (7 << 11) | (8 << 5) | 5);
  EXPECT_TRUE(entries[0].attrib & platform::kAttrReadOnly);
  EXPECT_FALSE(entries[0].attrib & platform::kAttrDirectory);

  auto sub = platform::LookUp(dir.File("sub.new"));
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->name, "SUB.NEW");
  EXPECT_TRUE(sub->attrib & platform::kAttrDirectory);
  EXPECT_FALSE(platform::LookUp(dir.File("none.new")));
}

TEST_F(FindFilesTest, LookUpAndLookUpSizeGiveThePathAsSpeltOnDisk) {
  mkdir(dir.File("PROC0").c_str(), 0777);
  dir.Write("PROC0/Indx0007.tga", "abc");
  struct Case {
    const char *path, *found;  // found: null when nothing is there
  };
  const Case cases[] = {
      {"PROC0/Indx0007.tga", "PROC0/Indx0007.tga"},
      {"proc0/INDX0007.TGA", "PROC0/Indx0007.tga"},
      {"PROC0/indx0007.tga", "PROC0/Indx0007.tga"},
      {"proc0/indx0008.tga", nullptr},
      {"none/Indx0007.tga", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A marker value: when nothing is found, the output string has to keep what it held.
    std::string found = "untouched";
    const auto entry = platform::LookUp(dir.File(c.path), &found);
    ASSERT_EQ(entry.has_value(), c.found != nullptr);
    EXPECT_EQ(found, c.found ? dir.File(c.found) : "untouched");
    if (entry) {
      EXPECT_EQ(entry->name, "Indx0007.tga");
      EXPECT_EQ(entry->size, 3u);
    }
    std::string sizeFound = "untouched";
    EXPECT_EQ(platform::LookUpSize(dir.File(c.path), &sizeFound),
              entry ? std::optional<std::uint64_t>(3) : std::nullopt);
    EXPECT_EQ(sizeFound, found);
    // The path given may also receive its own spelling.
    for (const auto lookUp : {+[](std::string& p) { platform::LookUp(p, &p); },
                              +[](std::string& p) { platform::LookUpSize(p, &p); }}) {
      // Input and output are the same string here, so the result may be written only once the path
      // is no longer needed. When nothing is found the path stays as given.
      std::string path = dir.File(c.path);
      lookUp(path);
      EXPECT_EQ(path, dir.File(c.found ? c.found : c.path));
    }
  }
}

TEST_F(FindFilesTest, DirectoryPartIsFoundWithoutRegardToCase) {
  mkdir(dir.File("PROC0").c_str(), 0777);
  mkdir(dir.File("PROC0/OUTPUT1").c_str(), 0777);
  dir.Write("PROC0/OUTPUT1/indx0007.tga", "");
  dir.Write("PROC0/OUTPUT1/indx0008.tga", "");
  // Backslashes count as separators too, and both directory names are given in the wrong case.
  EXPECT_EQ(Names(dir.File("proc0\\output1\\indx0007.*")), (std::vector<std::string>{"indx0007.tga"}));
}

TEST_F(FindFilesTest, FirstFileIsThePathOfTheFirstEntryFound) {
  mkdir(dir.File("PROC0").c_str(), 0777);
  mkdir(dir.File("PROC0/Output1").c_str(), 0777);
  dir.Write("PROC0/Output1/INDX0007.TGA", "");
  dir.Write("PROC0/Output1/indx00070.tga", "");
  struct Case {
    const char* pattern;
    const char* path;  // inside the directory, or null for none
  };
  const Case cases[] = {
      {"node1.*", "NODE1.NEW"},
      {"proc0\\output1\\indx0007.*", "PROC0/Output1/INDX0007.TGA"},  // directories in another case
      {"PROC0/Output1/indx0007.*", "PROC0/Output1/INDX0007.TGA"},
      {"sub.*", nullptr},       // a directory is no file
      {".hidden.*", nullptr},   // nor is a hidden file
      {"dangling.*", nullptr},  // nor a link that leads nowhere
      {"missing/*.*", nullptr},
      {"PROC0/Output1/indx0008.*", nullptr},
  };
  for (const Case& c : cases) {
    const auto found = platform::FindFirstFile(dir.File(c.pattern));
    if (c.path) {
      EXPECT_EQ(found, dir.File(c.path)) << c.pattern;
    } else {
      // The message reads *found only when the expectation fails, that is, when a path is there to
      // show.
      EXPECT_FALSE(found) << c.pattern << ": " << *found;
    }
  }
  // Of several matches, the one FindFiles gives first.
  const auto all = platform::FindFiles(dir.File("*.new"));
  ASSERT_FALSE(all.empty());
  // Neither side is sorted: both must follow the same directory order.
  EXPECT_EQ(platform::FindFirstFile(dir.File("*.new")), dir.File(all.front().name));
}

TEST_F(FindFilesTest, FilesWhereHandsOnWantedFilesUntilTakeSaysStop) {
  mkdir(dir.File("PROC0").c_str(), 0777);
  mkdir(dir.File("PROC0/OUTPUT1").c_str(), 0777);
  dir.Write("PROC0/OUTPUT1/INDX0007.TGA", "");
  dir.Write("PROC0/OUTPUT1/indx0008.tga", "");
  dir.Write("PROC0/OUTPUT1/notes.txt", "");
  // SUB.NEW, .hidden.new and dangling.new pass this filter, so their absence from the results is
  // the work of FindFilesWhere itself.
  const auto wanted = [](std::string_view name) { return name != "notes.txt" && name != "JOB.JBN"; };
  struct Case {
    const char* dir;
    std::size_t stopAfter;            // take says stop after this many
    std::vector<std::string> paths;   // inside the directory, sorted
  };
  const Case cases[] = {
      // Neither a directory, a hidden file nor a dangling link is handed on.
      {"", 9, {"NODE1.NEW", "node2.new"}},
      {"proc0/output1", 9, {"PROC0/OUTPUT1/INDX0007.TGA", "PROC0/OUTPUT1/indx0008.tga"}},
      {"PROC0/OUTPUT1/", 1, {}},  // one of the two
      {"missing", 9, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    std::vector<std::string> paths;
    platform::FindFilesWhere(dir.File(c.dir), wanted, [&](const std::string& path, const platform::DirEntry& entry) {
      EXPECT_EQ(path.substr(path.rfind('/') + 1), entry.name);
      paths.push_back(path);
      // True asks for more. A limit of 9 is above the number of files and is not reached; with 1
      // the first file already gives false.
      return paths.size() < c.stopAfter;
    });
    std::sort(paths.begin(), paths.end());
    // Which of the two files comes first depends on the directory, so only the count is checked.
    if (c.stopAfter == 1) {
      EXPECT_EQ(paths.size(), 1u);
      continue;
    }
    std::vector<std::string> expected;
    for (const std::string& path : c.paths) expected.push_back(dir.File(path));
    EXPECT_EQ(paths, expected);
  }
}

}  // namespace
