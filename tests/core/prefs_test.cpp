/*
 * Moves settings between the settings file, the program's globals and the columns of a status
 * window, and compares both ends. LoadInitialPrefs takes the file into the globals, a cPrefs
 * object reads a group from the program or the file, and PutFilePrefs and PutProgPrefs write a
 * group back. Later tests cover the check at start, CheckSettings, and the choice of the settings
 * file by InitPrefs. The options of the last command line outlive a test, so tests that set some
 * finish with ProcessCmdLine("").
 */
#include "core/prefs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/prefscheck.h"
#include "core/prefscmdline.h"
#include "foundation/globals.h"
#include "foundation/shell.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/program.h"
#include "tests/support/columnview.h"
#include "tests/support/scoped.h"
#include "tests/support/settingsguard.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::ColumnMapView;
using testing_support::SettingsGuard;
using testing_support::TempDir;

// Gives each test a settings file name in a fresh directory, where no file exists until the test
// writes one. The members are built before the constructor's body runs, so the guard is already in
// place when SetSettingsFile changes the name.
class PrefsTest : public ::testing::Test {
 protected:
  PrefsTest() { SetSettingsFile(dir.File("velmora.ini")); }
  // Asks for SettingsFile() on each call, so it follows a test that switches files. A failed
  // ASSERT here leaves only this helper; the test itself goes on.
  void Write(const char* section, const char* key, const std::string& value) {
    ASSERT_TRUE(platform::WritePrivateProfileString(section, key, value, SettingsFile()));
  }
  std::string Read(const char* section, const char* key) {
    return platform::GetPrivateProfileString(section, key, "<none>", 200, SettingsFile());
  }
  SettingsGuard guard;
  TempDir dir;
};

TEST_F(PrefsTest, WithoutSettingsFileTheDefaultsHold) {
  // Drops switches kept from an earlier command line, since these would decide bCanProcessJobs in
  // place of the default.
  ProcessCmdLine("");
  LoadInitialPrefs();
  EXPECT_EQ(WinApp::szNetDrive, "");
  EXPECT_EQ(WinApp::szNetDir, "/var/lib/velmora/network/");
  EXPECT_EQ(WinApp::szEditor, "/usr/bin/gedit");
  EXPECT_EQ(WinApp::wResDiskSpace, 4 * 1048576);
  EXPECT_EQ(WinApp::wLogAge, 7);
  EXPECT_EQ(WinApp::bJobOrder, 0);
  EXPECT_EQ(bStartActive, 1);
  EXPECT_EQ(bCanProcessJobs, 1);
  EXPECT_EQ(bCanAddJobs, 1);

  ColumnMapView view;
  cPrefs prefs(PREF_FILE | PREF_DISPLAY, &view);
  prefs.PutProgPrefs(PREF_DISPLAY);
  // Unlike the index operator, at throws for an id the map lacks, so a column that was never set
  // cannot pass as a hidden one.
  for (int id : {202, 203, 210, 211, 212, 410, 220, 221, 222, 420, 231, 430, 241})
    EXPECT_TRUE(view.shown.at(id)) << id;
  // 204 and 205 are the alternatives to 202 and 203, chosen by wMinStatus and wMinType; by default
  // these are off.
  EXPECT_FALSE(view.shown.at(204));
  EXPECT_FALSE(view.shown.at(205));
}

TEST_F(PrefsTest, NetPathBecomesDriveAndDirectoryEndingInSeparator) {
  struct Case {
    std::string stored, netDir;
  };
  // A DOS path ended at 79 characters; a Linux one is whole up to the longest
  // path the system takes.
  const std::string long84 = "/" + std::string(83, 'n');
  // Exactly kMaxPrefPath characters with the leading slash, so adding a separator would exceed the
  // limit.
  const std::string longest = "/" + std::string(kMaxPrefPath - 1, 'n');
  const Case cases[] = {
      {"/srv/render", "/srv/render/"},
      {"/srv/render/", "/srv/render/"},
      {long84, long84 + "/"},
      {longest, longest},  // no room for the separator
  };
  for (const Case& c : cases) {
    Write("Paths", "NetPath", c.stored);
    LoadInitialPrefs();
    EXPECT_EQ(WinApp::szNetDrive, "") << c.stored;
    EXPECT_EQ(WinApp::szNetDir, c.netDir) << c.stored;
    // Reads the path back from the globals; the drive is empty for a Linux path, so the directory
    // alone must come back.
    cPrefs back(PREF_PROG | PREF_NETPATH, nullptr);
    EXPECT_EQ(back.szNetPath, c.netDir);
  }
}

TEST_F(PrefsTest, SignedSettingsRoundTripThroughTheProgram) {
  // A flag and an amount share one signed global: a flag of 0 makes the amount negative. Space 4
  // becomes 4 * 1048576 = 4194304, stored as -4194304, and Age 30 becomes -30. The cPrefs object
  // below splits them into flag and amount again.
  Write("Misc", "RsvSpace", "0");
  Write("Misc", "Space", "4");
  Write("Misc", "AgeLogs", "0");
  Write("Misc", "Age", "30");
  LoadInitialPrefs();
  EXPECT_EQ(WinApp::wResDiskSpace, -4194304);
  EXPECT_EQ(WinApp::wLogAge, -30);

  cPrefs back(PREF_PROG | PREF_RESERVE | PREF_LOGAGE, nullptr);
  EXPECT_EQ(back.wRsvSpace, 0);
  EXPECT_EQ(back.wSpace, 4);
  EXPECT_EQ(back.wAgeLogs, 0);
  EXPECT_EQ(back.wAge, 30);

  back.PutFilePrefs(PREF_RESERVE | PREF_LOGAGE);
  EXPECT_EQ(Read("Misc", "RsvSpace"), "0");
  EXPECT_EQ(Read("Misc", "Space"), "4");
  EXPECT_EQ(Read("Misc", "Age"), "30");
}

TEST_F(PrefsTest, ReserveBeyondWhatThirtyTwoBitsHoldIsClamped) {
  struct Case {
    const char* rsvSpace;
    const char* space;
    std::int32_t bytes;
  };
  // 2047 * 1048576 = 2146435072 still fits a signed 32-bit number, whose largest value is
  // 2147483647; 2048 * 1048576 = 2147483648 does not. The limit applies to the amount, so a flag
  // of 0 gives the same size with a minus sign.
  const Case cases[] = {
      {"1", "2047", 2047 * 1048576},
      {"1", "2048", 2047 * 1048576},
      {"1", "100000", 2047 * 1048576},  // beyond 16 bits too
      {"0", "5000", -2047 * 1048576},
      {"1", "0", 0},
  };
  for (const Case& c : cases) {
    Write("Misc", "RsvSpace", c.rsvSpace);
    Write("Misc", "Space", c.space);
    LoadInitialPrefs();
    EXPECT_EQ(WinApp::wResDiskSpace, c.bytes) << c.rsvSpace << " " << c.space;
  }
}

TEST_F(PrefsTest, LostNodeTimeOutIsOffUnlessSet) {
  struct Case {
    const char* stored;  // null: no such key
    std::uint32_t seconds;
  };
  const Case cases[] = {{"120", 120}, {nullptr, 0}, {"0", 0}, {"-5", 0}, {"100000", 100000}};
  for (const Case& c : cases) {
    // The row without a key needs a file of its own, because a key written by an earlier row would
    // still be found.
    SetSettingsFile(dir.File(c.stored ? "set.ini" : "unset.ini"));
    if (c.stored) Write("Options", "LostNodeSec", c.stored);
    // No row expects 7, so a load that left the variable alone would fail, even where the result
    // should be 0.
    WinApp::dwLostNodeSec = 7;
    LoadInitialPrefs();
    EXPECT_EQ(WinApp::dwLostNodeSec, c.seconds) << (c.stored ? c.stored : "none");
  }
}

TEST_F(PrefsTest, RetriesAndNodeFailLimitAreOffUnlessSet) {
  struct Case {
    const char* stored;  // null: no such key
    std::uint16_t count;
  };
  // 70000 must stop at 65535; merely cutting it to 16 bits would give 70000 - 65536 = 4464.
  const Case cases[] = {{"2", 2}, {nullptr, 0}, {"0", 0}, {"-1", 0}, {"70000", 65535}};
  for (const char* key : {"Retries", "NodeFailLimit"}) {
    for (const Case& c : cases) {
      // One file for each key and value, so a row never sees what another row wrote.
      SetSettingsFile(dir.File(std::string(key) + (c.stored ? c.stored : "unset") + ".ini"));
      if (c.stored) Write("Options", key, c.stored);
      // Both are set to a number no row expects, so an untouched variable is noticed.
      WinApp::wRetries = WinApp::wNodeFailLimit = 9;
      LoadInitialPrefs();
      EXPECT_EQ(std::string(key) == "Retries" ? WinApp::wRetries : WinApp::wNodeFailLimit, c.count)
          << key << "=" << (c.stored ? c.stored : "none");
    }
  }
}

TEST_F(PrefsTest, StartFlagsFollowActivateUnlessTheCommandLineDecides) {
  Write("Misc", "Activate", "0");
  Write("Misc", "Process", "1");  // read, never applied
  Write("Misc", "Accept", "1");
  struct Case {
    const char* cmdLine;
    int process, accept;
  };
  // /A raises bCanProcessJobs alone: bStartActive and bCanAddJobs keep following Activate, which
  // is 0, although Accept is 1 in the file. In "/a /i" the last switch decides.
  for (const Case& c : {Case{"", 0, 0}, Case{"/A", 1, 0}, Case{"/a /i", 0, 0}}) {
    ProcessCmdLine(c.cmdLine);
    // ProcessCmdLine can change the settings file, so the fixture's file is named again before the
    // load.
    SetSettingsFile(dir.File("velmora.ini"));
    LoadInitialPrefs();
    EXPECT_EQ(bStartActive, 0) << c.cmdLine;
    EXPECT_EQ(bCanProcessJobs, c.process) << c.cmdLine;
    EXPECT_EQ(bCanAddJobs, c.accept) << c.cmdLine;
  }
  ProcessCmdLine("");
}

TEST_F(PrefsTest, CommandLineChoosesTheSettingsFile) {
  TempDir other;
  std::string file = other.File("TEST.INI");
  ASSERT_TRUE(platform::WritePrivateProfileString("Misc", "Activate", "0", file));
  ASSERT_TRUE(platform::WritePrivateProfileString("Misc", "Age", "3", file));
  // The string form counts only the first 255 characters, so the temporary path must be short
  // enough for the /A behind it to be seen.
  ProcessCmdLine(("/P " + file + " /A").c_str());
  EXPECT_EQ(SettingsFile(), file);
  LoadInitialPrefs();
  EXPECT_EQ(WinApp::wLogAge, 3);
  EXPECT_EQ(bCanProcessJobs, 1);
  EXPECT_EQ(bCanAddJobs, 0);
  ProcessCmdLine("");
}

TEST_F(PrefsTest, ProcessJobsCommandSavesTheStartGroup) {
  bStartActive = 1;
  bCanProcessJobs = 0;
  bCanAddJobs = 1;
  // With no group and no source given, the object starts without reading settings; GetProgPrefs
  // then fills the start group from the three globals above.
  cPrefs prefs(0, nullptr);
  prefs.GetProgPrefs(PREF_START);
  prefs.PutFilePrefs(PREF_START);
  EXPECT_EQ(Read("Misc", "Process"), "0");
  EXPECT_EQ(Read("Misc", "Activate"), "1");
  EXPECT_EQ(Read("Misc", "Accept"), "1");
  EXPECT_EQ(Read("Misc", "Space"), "<none>");  // other groups untouched
  EXPECT_EQ(Read("Display", "Status"), "<none>");
}

TEST_F(PrefsTest, DisplayGroupReadsAndSetsTheColumns) {
  ColumnMapView view;
  // Column 211 answers for wFrames and 231 for wErrors. 202 is hidden while 204 is shown, which
  // must still read as wStatus 1, with wMinStatus telling which of the two it was.
  view.shown = {{202, false}, {204, true}, {203, true}, {205, false}, {211, false}, {221, true},
                {231, false}, {241, true}};
  cPrefs prefs(PREF_PROG | PREF_DISPLAY, &view);
  EXPECT_EQ(prefs.wStatus, 1);  // the short state column counts as the state shown
  EXPECT_EQ(prefs.wMinStatus, 1);
  EXPECT_EQ(prefs.wType, 1);
  EXPECT_EQ(prefs.wMinType, 0);
  EXPECT_EQ(prefs.wFrames, 0);
  EXPECT_EQ(prefs.wReceived, 1);
  EXPECT_EQ(prefs.wErrors, 0);
  EXPECT_EQ(prefs.wPctRend, 1);

  prefs.wStatus = 0;
  prefs.wType = 1;
  prefs.wMinType = 1;
  prefs.wErrors = 1;
  prefs.PutProgPrefs(PREF_DISPLAY);
  EXPECT_FALSE(view.shown[202]);
  // wMinStatus is still 1 here, but wStatus 0 hides both forms of the state. For the type both
  // flags are 1, so 205 is shown in place of 203.
  EXPECT_FALSE(view.shown[204]);
  EXPECT_FALSE(view.shown[203]);
  EXPECT_TRUE(view.shown[205]);
  // One flag governs several columns: wFrames, read as 0 above, hides 210 and 410, and wErrors set
  // to 1 shows 430.
  EXPECT_FALSE(view.shown[210]);
  EXPECT_FALSE(view.shown[410]);
  EXPECT_TRUE(view.shown[430]);

  // Without a status window the display group is skipped both ways.
  cPrefs none(PREF_PROG | PREF_DISPLAY, nullptr);
  EXPECT_EQ(none.wMinStatus, 0);
  // There is no view to compare; the call passes by returning without one.
  none.PutProgPrefs(PREF_DISPLAY);
}

// Plays a user who edits two fields and accepts; the return value 1 is what makes AskUser go on to
// write and apply.
int acceptingDialog(cPrefs& prefs) {
  prefs.wAge = 12;
  prefs.szNetPath = "/elsewhere/";
  return 1;
}

TEST_F(PrefsTest, AcceptedDialogWritesTheFileAndAppliesAllButTheNetPath) {
  ColumnMapView view;
  WinApp::szNetDir = "/srv/render/";
  cPrefs prefs(PREF_ALL, &view);
  EXPECT_EQ(prefs.AskUser(PREF_ALL), 0);  // no dialog installed

  SetPrefsDialog(acceptingDialog);
  EXPECT_EQ(prefs.AskUser(PREF_ALL), 1);
  // The dialog function is held outside the cPrefs object, so it is taken away again before other
  // tests run.
  SetPrefsDialog(nullptr);
  EXPECT_EQ(Read("Misc", "Age"), "12");
  EXPECT_EQ(Read("Paths", "NetPath"), "/elsewhere/");
  EXPECT_EQ(WinApp::wLogAge, 12);
  // The new path went to the file only. The running program keeps its directory until the settings
  // are loaded again.
  EXPECT_EQ(WinApp::szNetDir, "/srv/render/");
}

// Each settings fault at start is one message naming it; a sound farm passes.
TEST_F(PrefsTest, StartRefusesSettingsThatPointNowhere) {
  TempDir farm;
  const std::string shared = farm.Dir() + "net/";
  ASSERT_EQ(platform::MakeDirectory(shared), 0);
  farm.Write("plain", "");
  // One character more than the limit, counting the slash.
  const std::string tooLong = "/" + std::string(kMaxPrefPath, 'p');
  struct Case {
    const char* name;
    std::string ini;         // the settings file; empty: none is written
    bool named;              // the file was named on the command line
    std::string message;     // empty: the master may start
  };
  const std::string file = dir.File("velmora.ini");
  // Messages about the directory show it as loaded, with the separator added: a NetPath ending in
  // "gone" is reported as "gone/". Messages about the file depend on it being named on the command
  // line, as the last row shows.
  const Case cases[] = {
      {"sound", "[Paths]\nNetPath=" + shared + "\n", true, ""},
      {"missing named file", "", true, "Error 2(No such file or directory) reading the settings file " + file},
      {"named file without NetPath", "[Misc]\nAge=3\n", true,
       "The settings file " + file + " sets no shared directory: NetPath is missing in its [Paths] section"},
      {"empty NetPath", "[Paths]\nNetPath=\n", true,
       "The settings file " + file + " sets no shared directory: NetPath is missing in its [Paths] section"},
      {"missing directory", "[Paths]\nNetPath=" + farm.Dir() + "gone\n", true,
       "Error 2(No such file or directory) opening the shared directory " + farm.Dir() + "gone/"},
      {"a file, not a directory", "[Paths]\nNetPath=" + farm.File("plain") + "\n", true,
       "Error 20(Not a directory) opening the shared directory " + farm.File("plain") + "/"},
      {"NetPath too long", "[Paths]\nNetPath=" + tooLong + "\n", true,
       "NetPath in the settings file " + file + " is longer than " + std::to_string(kMaxPrefPath) +
           " characters"},
      {"Editor too long", "[Paths]\nNetPath=" + shared + "\nEditor=" + tooLong + "\n", true,
       "Editor in the settings file " + file + " is longer than " + std::to_string(kMaxPrefPath) +
           " characters"},
      // The default file may lack NetPath: the default directory then counts.
      {"default file without NetPath", "[Misc]\nAge=3\n", false,
       "Error 2(No such file or directory) opening the shared directory /var/lib/velmora/network/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the row before wrote, so that an empty ini really means a missing file.
    std::remove(file.c_str());
    if (!c.ini.empty()) dir.Write("velmora.ini", c.ini);
    // Passing the file with /P is what makes it a named one. The SetSettingsFile call below gives
    // the unnamed row the same path without that mark.
    ProcessCmdLine(c.named ? ("/P" + file).c_str() : "");
    SetSettingsFile(file);
    LoadInitialPrefs();
    // A new shell for each row, set up only after the load, so that the messages counted below
    // belong to this row's CheckSettings.
    testing_support::ScopedShell shell;
    // The last row expects the default directory to be absent; on a machine that has it, the row
    // is skipped.
    if (platform::IsDirectory("/var/lib/velmora/network") && !c.named) continue;
    EXPECT_EQ(CheckSettings(), c.message.empty() ? 1 : 0);
    if (c.message.empty()) {
      EXPECT_TRUE(shell->messages.empty());
    } else {
      ASSERT_EQ(shell->messages.size(), 1u);
      EXPECT_EQ(shell->messages[0].caption, "Velmora");
      EXPECT_EQ(shell->messages[0].text, c.message);
    }
  }
  ProcessCmdLine("");
}

TEST_F(PrefsTest, StartRefusesASharedDirectoryItCannotWrite) {
  // Permission bits do not hold root back, so the refusal could not be provoked.
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  TempDir farm;
  const std::string shared = farm.Dir() + "net/";
  ASSERT_EQ(platform::MakeDirectory(shared), 0);
  // Read and enter, but no write: the directory can be opened and listed, yet no file can be made
  // in it.
  chmod(shared.c_str(), 0500);
  Write("Paths", "NetPath", shared);
  LoadInitialPrefs();
  testing_support::ScopedShell shell;
  EXPECT_EQ(CheckSettings(), 0);
  // Given back before the ASSERT below, which may end the test early.
  chmod(shared.c_str(), 0700);
  ASSERT_EQ(shell->messages.size(), 1u);
  EXPECT_EQ(shell->messages[0].text, "Error 13(Permission denied) opening the shared directory " + shared);
}

// Sets an environment variable for a scope and puts the old state back afterwards; had_ tells a
// variable that was unset from one set to an empty string. Only the pointer to the name is kept,
// so the name must outlive the object, as a literal does.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv runs, as the pointer from getenv may not stay valid
    // after that.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST_F(PrefsTest, DefaultSettingsFileLivesInTheUserConfigurationFolder) {
  ScopedEnv xdg("XDG_CONFIG_HOME", dir.path());
  InitPrefs();
  EXPECT_EQ(SettingsFile(), dir.path() + "/velmora/velmora.ini");
  // The folder is made on the first write.
  EXPECT_TRUE(WriteSetting("Misc", "Age", "9"));
  EXPECT_EQ(Read("Misc", "Age"), "9");

  // A relative XDG_CONFIG_HOME is passed over in favour of .config under HOME. This object nests
  // inside xdg for the same variable: destroyed first, it restores dir.path(), and xdg then
  // restores the original value.
  ScopedEnv relative("XDG_CONFIG_HOME", "not/absolute");
  ScopedEnv home("HOME", dir.path() + "/home");
  ASSERT_EQ(platform::MakeDirectory(dir.path() + "/home"), 0);
  InitPrefs();
  EXPECT_EQ(SettingsFile(), dir.path() + "/home/.config/velmora/velmora.ini");
  // Only home exists so far, so this write has to make both .config and velmora below it.
  EXPECT_TRUE(WriteSetting("Misc", "Age", "9"));
}

TEST_F(PrefsTest, ASettingsFileThatCannotBeWrittenIsReportedOnce) {
  // Unlike the user's configuration folder above, a missing folder in a name given through
  // SetSettingsFile is not made, so both writes fail.
  const std::string file = dir.path() + "/missing/velmora.ini";
  SetSettingsFile(file);
  testing_support::ScopedShell shell;
  EXPECT_FALSE(WriteSetting("Misc", "Process", "0"));
  EXPECT_FALSE(WriteSetting("Misc", "Accept", "0"));
  // Two failed writes, but a single message in the list.
  EXPECT_EQ(shell->ErrorTexts(), std::vector<std::string>{"The settings file " + file +
                                                          " can't be written: changed settings hold until the master ends"});
}

TEST_F(PrefsTest, SettingsFileBesideTheProgramWinsWhenItExists) {
  // The test program's own path with .ini as its extension, so the directory holding the program
  // must be writable for this test.
  platform::PathParts program = platform::SplitPath(platform::ProgramPath());
  std::string beside = program.dir + program.name + ".ini";
  ScopedEnv xdg("XDG_CONFIG_HOME", dir.path());
  ASSERT_TRUE(platform::WritePrivateProfileString("Misc", "Age", "5", beside));
  InitPrefs();
  EXPECT_EQ(SettingsFile(), beside);
  // The file lies outside the temporary directory and has to be removed by hand; left there, it
  // would win in each later InitPrefs. Once it is gone, the second call falls back to the
  // configuration folder.
  std::remove(beside.c_str());
  InitPrefs();
  EXPECT_EQ(SettingsFile(), dir.path() + "/velmora/velmora.ini");
}

}  // namespace
