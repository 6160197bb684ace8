/*
 * Runs the file helpers on real files and checks both the returned errno value, where 0 means
 * success, and what is left on disk afterwards. Tests that touch the disk build their tree in a
 * TempDir and call the helper under test on it. Where links matter, they lead to a place outside
 * the tree being worked on, and the files there act as witnesses: they must still hold their
 * content after the removal or move. Hidden entries count as well, so a temporary file left behind
 * shows up.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/tempdir.h"

namespace {

// Counts the direct children, hidden ones included, and leaves out only "." and "..". The path
// must name a directory that can be opened.
int CountEntries(const std::string& path) {
  int n = 0;
  DIR* d = opendir(path.c_str());
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") ++n;
  }
  closedir(d);
  return n;
}

TEST(Files, ReplaceFileWritesWholeContentKeepsModeAndLeavesNoTemporary) {
  // Dropping the pages from the cache is only advice: the file is the same.
  for (const platform::AfterWrite after : {platform::AfterWrite::KeepCached, platform::AfterWrite::DropCached}) {
    SCOPED_TRACE(static_cast<int>(after));
    testing_support::TempDir dir;
    const std::string path = dir.File("JOBLIST.TXT");
    ASSERT_EQ(platform::ReplaceFile(path, "first\r\n", after), 0);
    // The mode is changed between the two writes so that the second one meets a file whose mode it
    // has to carry over to the new content.
    chmod(path.c_str(), 0640);
    ASSERT_EQ(platform::ReplaceFile(path, "second\r\n", after), 0);
    std::string data;
    ASSERT_EQ(platform::ReadWholeFile(path, data), 0);
    EXPECT_EQ(data, "second\r\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A temporary file still lying beside the target would make this 2.
    EXPECT_EQ(CountEntries(dir.path()), 1);
    EXPECT_EQ(platform::ReplaceFile(dir.File("missing/x"), "y", after), ENOENT);
  }
}

TEST(Files, ReplaceTempNamesAreKnownByTheirShapeOnly) {
  // The original name is put between a leading dot and a dot with six X's, the pattern that
  // mkstemp fills in.
  EXPECT_EQ(platform::ReplaceTempName("indx0001.ppm"), ".indx0001.ppm.XXXXXX");
  struct {
    const char* name;
    bool temp;
  } const cases[] = {
      {".indx0001.ppm.aZ09Qx", true}, {".N.abcdef", true},         {".a.b.c.ABCDEF", true},
      {"..ABCDEF", false},            {".indx.ppm.ABCDE", false},   {".indx.ppm.ABCDE-", false},
      {"indx.ppm.ABCDEF", false},     {".indx.ppm-ABCDEF", false},  {".indx.ppm.ABC.EF", false},
      {".ABCDEF", false},             {"", false},
  };
  // A match needs a leading dot, a name that is not empty, another dot and exactly six letters or
  // digits. "..ABCDEF" fails because nothing stands between its dots, and ".indx.ppm.ABC.EF"
  // because its last six characters include a dot.
  for (const auto& c : cases) EXPECT_EQ(platform::IsReplaceTempName(c.name), c.temp) << c.name;
}

TEST(Files, LeftoversGoOnlyWhenRegularTemporaryFilesWithinTheLevels) {
  testing_support::TempDir dir, outside;
  const std::string root = dir.File("store");
  // Parents come before children, as mkdir makes one level at a time. The last entry is a
  // directory with the name of a temporary file, to show that the name alone is not enough for
  // removal.
  for (const char* d : {"", "/JOB", "/JOB/2", "/JOB/2/deep", "/JOB/.d.ppm.AAAAAA"})
    ASSERT_EQ(mkdir((root + d).c_str(), 0755), 0) << d;
  const char* gone[] = {"/.a.txt.Ab12Cd", "/JOB/.f.ppm.x9Y8z7", "/JOB/2/.g.ppm.ABCDEF"};
  // Each of these misses one condition: the first lies three levels below the root, the second has
  // no six-character ending, the third has no leading dot, and the last ends in five characters
  // instead of six.
  const char* kept[] = {"/JOB/2/deep/.h.ppm.ABCDEF", "/JOB/.hidden", "/JOB/f.ppm", "/JOB/.f.ppm.ABCDE"};
  for (const char* f : gone) ASSERT_EQ(platform::ReplaceFile(root + f, "x"), 0) << f;
  for (const char* f : kept) ASSERT_EQ(platform::ReplaceFile(root + f, "x"), 0) << f;
  // Links are left as they are, and so is what they lead to.
  const std::string target = outside.Write(".t.ppm.ABCDEF", "keep");
  ASSERT_EQ(symlink(target.c_str(), (root + "/JOB/.l.ppm.ABCDEF").c_str()), 0);
  // The linked directory holds a file whose name fits the pattern, so a walk that went through the
  // link would delete it, and the check of the target below would fail.
  ASSERT_EQ(symlink(outside.path().c_str(), (root + "/LINKED").c_str()), 0);

  // With 2 levels the walk covers the root, JOB and JOB/2, but does not enter JOB/2/deep.
  EXPECT_EQ(platform::RemoveReplaceLeftovers(root, 2), 0);
  for (const char* f : gone) EXPECT_FALSE(platform::FileExists(root + f)) << f;
  for (const char* f : kept) EXPECT_TRUE(platform::FileExists(root + f)) << f;
  struct stat st;
  // lstat looks at the link itself, so this holds only if the link was left in place, whatever its
  // target does.
  EXPECT_EQ(lstat((root + "/JOB/.l.ppm.ABCDEF").c_str(), &st), 0);
  EXPECT_TRUE(platform::IsDirectory(root + "/JOB/.d.ppm.AAAAAA"));
  EXPECT_TRUE(platform::FileExists(target));
  EXPECT_EQ(platform::RemoveReplaceLeftovers(dir.File("none"), 2), ENOENT);
}

TEST(Files, ErrorsComeBackAsErrno) {
  testing_support::TempDir dir;
  std::string data = "stale";
  EXPECT_EQ(platform::ReadWholeFile(dir.File("none"), data), ENOENT);
  // The string held "stale" before the call, so a failed read must clear it and not leave old
  // content for the caller to use.
  EXPECT_EQ(data, "");
  // A FIFO or a device in a job file's place is refused, not waited on or read for ever.
  ASSERT_EQ(mkfifo(dir.File("fifo.job").c_str(), 0600), 0);
  EXPECT_EQ(platform::ReadWholeFile(dir.File("fifo.job"), data), EINVAL);
  ASSERT_EQ(symlink("/dev/zero", dir.File("zero.job").c_str()), 0);
  EXPECT_EQ(platform::ReadWholeFile(dir.File("zero.job"), data), EINVAL);
  EXPECT_EQ(platform::RemoveFile(dir.File("none")), ENOENT);
  EXPECT_EQ(platform::RenameFile(dir.File("none"), dir.File("other")), ENOENT);
  EXPECT_EQ(platform::MakeDirectory(dir.File("d")), 0);
  EXPECT_EQ(platform::MakeDirectory(dir.File("d")), EEXIST);
  EXPECT_TRUE(platform::IsDirectory(dir.File("d")));
  EXPECT_FALSE(platform::IsDirectory(dir.File("none")));
  EXPECT_EQ(platform::ErrorText(ENOENT), "No such file or directory");
}

TEST(Files, AppendCreatesThenAppends) {
  testing_support::TempDir dir;
  const std::string path = dir.File("JOB.LOG");
  EXPECT_EQ(platform::AppendToFile(path, "A 1\r\n"), 0);
  EXPECT_EQ(platform::AppendToFile(path, "C 1\r\n"), 0);
  EXPECT_EQ(dir.Read("JOB.LOG"), "A 1\r\nC 1\r\n");
  EXPECT_TRUE(platform::FileExists(path));
}

TEST(Files, RemoveTreeRemovesLinksButNothingTheyPointTo) {
  testing_support::TempDir outside, dir;
  outside.Write("precious", "keep");
  mkdir(outside.File("precious.dir").c_str(), 0777);
  outside.Write("precious.dir/inner", "keep");

  const std::string job = dir.File("JOB1");
  mkdir(job.c_str(), 0777);
  mkdir((job + "/PROC0").c_str(), 0777);
  mkdir((job + "/PROC0/OUTPUT0").c_str(), 0777);
  dir.Write("JOB1/PROC0/OUTPUT0/frame.tga", "x");
  dir.Write("JOB1/JOB1.JOB", "x");
  symlink(outside.File("precious").c_str(), (job + "/PROC0/filelink").c_str());
  symlink(outside.File("precious.dir").c_str(), (job + "/dirlink").c_str());

  // The links sit at two depths and lead to a file and to a directory, so both kinds are met
  // during the descent.
  EXPECT_EQ(platform::RemoveTree(job), 0);
  // The top directory goes too, unlike with RemoveSomeContents, which keeps the folder it is
  // given.
  EXPECT_FALSE(platform::FileExists(job));
  EXPECT_EQ(outside.Read("precious"), "keep");
  EXPECT_EQ(outside.Read("precious.dir/inner"), "keep");
}

// The tree of 9 entries (2 directories, 5 files, 2 links) goes 4 at a time:
// three calls, each removing no more than its share, the links as links.
TEST(Files, RemoveSomeContentsRemovesATreeAFewEntriesAtATime) {
  testing_support::TempDir outside, dir;
  outside.Write("precious", "keep");
  const std::string folder = dir.File("GOING");
  mkdir(folder.c_str(), 0777);
  mkdir((folder + "/JOB1").c_str(), 0777);
  mkdir((folder + "/JOB1/OUT").c_str(), 0777);
  for (const char* name : {"GOING/JOB1/OUT/a", "GOING/JOB1/OUT/b", "GOING/JOB1/OUT/c", "GOING/JOB1/log", "GOING/x"})
    dir.Write(name, "x");
  symlink(outside.path().c_str(), (folder + "/JOB1/OUT/dirlink").c_str());
  symlink(outside.File("precious").c_str(), (folder + "/filelink").c_str());
  // Counts entries at all depths. The iterator does not descend into linked directories by
  // default, so dirlink counts as one entry and the files behind it are not counted.
  auto entries = [](const std::string& path) {
    std::size_t n = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(path); it != std::filesystem::end(it); ++it) ++n;
    return n;
  };
  // EAGAIN means that the limit was reached with entries still left: 9 - 4 leaves 5, then 5 - 4
  // leaves 1, and the third call removes that one and returns 0.
  EXPECT_EQ(platform::RemoveSomeContents(folder, 4), EAGAIN);
  EXPECT_EQ(entries(folder), 5u);
  EXPECT_EQ(platform::RemoveSomeContents(folder, 4), EAGAIN);
  EXPECT_EQ(entries(folder), 1u);
  EXPECT_EQ(platform::RemoveSomeContents(folder, 4), 0);
  EXPECT_EQ(entries(folder), 0u);
  EXPECT_EQ(platform::RemoveSomeContents(folder, 4), 0);  // kept, and empty
  EXPECT_EQ(outside.Read("precious"), "keep");
  EXPECT_EQ(platform::RemoveSomeContents(dir.File("none"), 4), ENOENT);
}

TEST(Files, MoveIntoDirectoryMovesALinkAsALinkAndRefusesALinkedTarget) {
  testing_support::TempDir outside, dir;
  outside.Write("inner", "keep");
  mkdir(dir.File("GOING").c_str(), 0777);
  symlink(outside.path().c_str(), dir.File("JOB1").c_str());
  // The link gets the new name inside GOING, and the directory it leads to stays where it is.
  EXPECT_EQ(platform::MoveIntoDirectory(dir.File("JOB1"), dir.File("GOING"), "JOB1.1"), 0);
  EXPECT_EQ(outside.Read("inner"), "keep");
  mkdir(dir.File("JOB2").c_str(), 0777);
  symlink(outside.path().c_str(), dir.File("AWAY").c_str());
  // AWAY leads to a real directory, so a plain rename through it would succeed and carry JOB2 out
  // of the tree. The two checks below show that the source stayed and nothing arrived outside.
  EXPECT_NE(platform::MoveIntoDirectory(dir.File("JOB2"), dir.File("AWAY"), "JOB2.1"), 0);
  EXPECT_TRUE(platform::IsDirectory(dir.File("JOB2")));
  EXPECT_FALSE(platform::FileExists(outside.File("JOB2.1")));
}

TEST(Files, RemoveTreeRefusesALinkAndAFile) {
  testing_support::TempDir outside, dir;
  outside.Write("inner", "keep");
  const std::string link = dir.File("JOBLINK");
  symlink(outside.path().c_str(), link.c_str());
  EXPECT_EQ(platform::RemoveTree(link), ENOTDIR);
  // A trailing slash makes the system resolve the link to its directory, which would hide that it
  // is a link. The refusal must therefore hold for this spelling too.
  EXPECT_EQ(platform::RemoveTree(link + "/"), ENOTDIR);
  EXPECT_EQ(outside.Read("inner"), "keep");
  EXPECT_EQ(platform::RemoveTree(dir.Write("file", "")), ENOTDIR);
  EXPECT_EQ(platform::RemoveTree(dir.File("none")), ENOENT);
}

TEST(Files, EmptyDirectoryKeepsTheNamedFoldersEmptiedAndFollowsNoLink) {
  testing_support::TempDir dir;
  const std::string stage = dir.File("stage");
  for (const char* sub : {"stage", "stage/OUTPUT1", "stage/OUTPUT1/deep", "stage/OUTPUT2", "outside"})
    mkdir(dir.File(sub).c_str(), 0755);
  dir.Write("stage/task-output.txt", "x");
  dir.Write("stage/OUTPUT1/indx0001.ppm", "x");
  dir.Write("stage/OUTPUT2/indx0001.ppm", "x");
  dir.Write("outside/keep.txt", "x");
  ASSERT_EQ(0, symlink(dir.File("outside").c_str(), dir.File("stage/OUTPUT1/link").c_str()));
  ASSERT_EQ(0, symlink(dir.File("outside").c_str(), dir.File("stage/OUTPUT3").c_str()));

  // The callback gets the bare entry name and returns true for a folder to keep. OUTPUT2 is not
  // named and goes with its content, while OUTPUT3 is named but is a link, so it is removed all
  // the same.
  EXPECT_EQ(0, platform::EmptyDirectory(stage, [](const char* name) {
              return std::string(name) == "OUTPUT1" || std::string(name) == "OUTPUT3";
            }));
  EXPECT_EQ(1, CountEntries(stage));  // OUTPUT1, emptied; the link OUTPUT3 went as a link
  EXPECT_EQ(0, CountEntries(dir.File("stage/OUTPUT1")));
  EXPECT_EQ("x", dir.Read("outside/keep.txt"));

  const std::string link = dir.File("link");
  ASSERT_EQ(0, symlink(dir.File("outside").c_str(), link.c_str()));
  // The refusal concerns the directory argument itself: a link in its place gives ENOTDIR before
  // anything behind it is touched, with or without the slash.
  EXPECT_EQ(ENOTDIR, platform::EmptyDirectory(link, [](const char*) { return false; }));
  EXPECT_EQ(ENOTDIR, platform::EmptyDirectory(link + "/", [](const char*) { return false; }));
  EXPECT_EQ("x", dir.Read("outside/keep.txt"));
}

TEST(Files, FreeDiskSpaceOfAnExistingDirectory) {
  testing_support::TempDir dir;
  unsigned long long bytes = 0;
  EXPECT_EQ(platform::FreeDiskSpace(dir.path(), bytes), 0);
  EXPECT_GT(bytes, 0u);
  EXPECT_EQ(platform::FreeDiskSpace(dir.File("none"), bytes), ENOENT);
}

}  // namespace
