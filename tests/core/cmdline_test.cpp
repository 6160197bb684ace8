/*
 * Checks how a command line becomes options and how those options reach the settings file in
 * force. The first three tests hand arguments to ParseCmdLine and compare the returned fields or
 * the error text. The last one goes through ProcessCmdLine, in its string form and its argc/argv
 * form, which also keeps the options and changes the settings file, so it runs under a
 * SettingsGuard.
 */
#include "core/prefscmdline.h"

#include <gtest/gtest.h>

#include "core/prefs.h"
#include "tests/support/settingsguard.h"

namespace {

// Cuts at spaces only: a run of spaces gives no empty argument, and an empty line gives no
// argument at all. There is no quoting, so a table row cannot hold a path with a space in it.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> args;
  std::size_t pos = 0;
  while ((pos = line.find_first_not_of(' ', pos)) != std::string::npos) {
    // For the last word end is npos: substr then takes the rest of the line, and the next search
    // from npos finds nothing, which ends the loop.
    std::size_t end = line.find(' ', pos);
    args.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return args;
}

TEST(CmdLine, SwitchesAndOptions) {
  const std::string path100 = "/cfg/" + std::string(95, 'x');
  struct Case {
    std::string line;
    // 1 to process jobs, 0 not to, -1 when the line leaves it open; of several switches the last
    // one counts.
    int processSwitch;
    std::string settingsFile;
  };
  const Case cases[] = {
      {"", -1, ""},
      {"/A", 1, ""},
      {"/a", 1, ""},
      {"/I", 0, ""},
      {"/i", 0, ""},
      {"/Inactive", 0, ""},  // decided by the second character
      {"A I", -1, ""},       // tokens without "/" are ignored
      {"/A /I", 0, ""},
      {"/I /A", 1, ""},
      {"/I --activate", 1, ""},
      {"--activate --inactive", 0, ""},
      {"/I --act", 1, ""},  // an unambiguous abbreviation counts
      {"/X /Q", -1, ""},
      {"/P D:\\CFG\\TEST.INI /A", 1, "D:\\CFG\\TEST.INI"},
      {"/PD:\\CFG\\TEST.INI", -1, "D:\\CFG\\TEST.INI"},
      {"/p /etc/velmora.ini", -1, "/etc/velmora.ini"},
      {"/P/etc/velmora.ini /I", 0, "/etc/velmora.ini"},
      {"/P /A", -1, ""},  // a switch-like path is ignored and used up
      {"/P/A /I", 0, ""},
      {"/P", -1, ""},
      {"/P " + path100, -1, path100},  // whole: a Linux path is not a DOS path
      {"--settings /x/y.ini", -1, "/x/y.ini"},
      {"--settings=/x/" + std::string(100, 'y'), -1, "/x/" + std::string(100, 'y')},
      {"-- /A", -1, ""},
  };
  for (const Case& c : cases) {
    CmdLineOptions o = ParseCmdLine(Split(c.line));
    // Unknown slash switches such as /X pass without an error, while unknown dash options are
    // refused in BadOptionsAreErrors.
    EXPECT_EQ(o.error, "") << c.line;
    EXPECT_EQ(o.processSwitch, c.processSwitch) << c.line;
    EXPECT_EQ(o.settingsFile, c.settingsFile) << c.line;
  }
}

TEST(CmdLine, LongOptionsOfTheShell) {
  CmdLineOptions o = ParseCmdLine({"--headless", "--tick-ms", "250", "--version"});
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.version);
  EXPECT_FALSE(o.help);
  EXPECT_EQ(o.tickMs, 250);
  EXPECT_EQ(ParseCmdLine({"--tick-ms=5"}).tickMs, 5);
  EXPECT_TRUE(ParseCmdLine({"-h"}).help);
  EXPECT_TRUE(ParseCmdLine({"--help"}).help);
  EXPECT_EQ(ParseCmdLine({}).tickMs, 1000);
}

TEST(CmdLine, BadOptionsAreErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"-x"}, "unrecognized option '-x'"},
      {{"--h"}, "option '--h' is ambiguous"},  // --headless or --help
      {{"--settings"}, "option '--settings' requires an argument"},
      {{"--settings="}, "option '--settings' requires a file name"},
      {{"--activate=1"}, "option '--activate' doesn't allow an argument"},
      {{"--tick-ms", "0"}, "invalid value '0' for option '--tick-ms' (1 to 3600000)"},
      {{"--tick-ms", "12x"}, "invalid value '12x' for option '--tick-ms' (1 to 3600000)"},
      {{"--tick-ms=-5"}, "invalid value '-5' for option '--tick-ms' (1 to 3600000)"},
      {{"--tick-ms"}, "option '--tick-ms' requires an argument"},
      // Longer than any path the system takes: refused, never cut to another file.
      {{"--settings", "/" + std::string(kMaxPrefPath, 's')},
       "settings file name longer than " + std::to_string(kMaxPrefPath) + " characters"},
      {{"/P/cfg/" + std::string(kMaxPrefPath, 's')},
       "settings file name longer than " + std::to_string(kMaxPrefPath) + " characters"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCmdLine(c.args).error, c.error) << c.args[0];
}

TEST(CmdLine, ProcessingKeepsTheOptionsAndTheSettingsFile) {
  testing_support::SettingsGuard guard;
  SetSettingsFile("/default.ini");
  // Only the first 255 characters of a command line count.
  std::string line = "/P/cfg/a.ini " + std::string(250, ' ') + "/A";
  // The "/A" starts after 12 + 1 + 250 = 263 characters, beyond the limit, so the switch stays
  // open while the path at the front is still taken.
  EXPECT_EQ(ProcessCmdLine(line.c_str()).processSwitch, -1);
  EXPECT_EQ(SettingsFile(), "/cfg/a.ini");

  char arg0[] = "velmora", arg1[] = "--settings", arg2[] = "/cfg/b.ini", arg3[] = "/i";
  char* argv[] = {arg0, arg1, arg2, arg3, nullptr};
  EXPECT_EQ(ProcessCmdLine(4, argv).processSwitch, 0);
  EXPECT_EQ(CmdLine().settingsFile, "/cfg/b.ini");
  EXPECT_EQ(SettingsFile(), "/cfg/b.ini");

  // A bad command line changes no setting.
  char bad[] = "--settings=/cfg/c.ini";
  // The good option stands before the bad one, so a file name applied while parsing was still
  // going on would show up as /cfg/c.ini below.
  char bogus[] = "--bogus";
  char* badArgv[] = {arg0, bad, bogus, nullptr};
  EXPECT_NE(ProcessCmdLine(3, badArgv).error, "");
  EXPECT_EQ(SettingsFile(), "/cfg/b.ini");
  // Replaces the kept options with empty ones, so that no later test in this process inherits
  // them.
  ProcessCmdLine("");
}

}  // namespace
