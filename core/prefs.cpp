/*
 * Carries settings between three places: the settings file, the fields of a cPrefs object and the
 * globals the program runs on. The Get methods fill the fields and the Put methods write them out,
 * while a bit mask limits a call to certain groups and leaves the rest alone. InitPrefs or
 * SetSettingsFile must name the file before anything is read from it; LoadInitialPrefs then brings
 * the start values into the globals. Writes go through WriteSetting, which reports a file it can't
 * write.
 */
#include "core/prefs.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/prefscmdline.h"
#include "foundation/globals.h"
#include "foundation/shell.h"
#include "foundation/usererror.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/program.h"

namespace {

// The text viewer that shows log files by default: the desktop's plain text
// editor, as small and ubiquitous as the system's notepad.
constexpr const char* kEditorProgram = "gedit";
constexpr const char* kProgramDirectory = "/usr/bin";

constexpr long kBytesPerMB = 1048576;

std::string settingsFile;
bool settingsFileIsDefault = false;  // the user's configuration file, whose folder we may create
std::string unwritableReported;      // the settings file whose failed write was reported
PrefsDialog prefsDialog = nullptr;

bool EndsInSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// A stored number as the 16 bits that hold it; values beyond them are
// clamped rather than wrapped.
std::int16_t ToWord(int value) {
  return static_cast<std::int16_t>(std::clamp(value, int{INT16_MIN}, int{INT16_MAX}));
}

std::int16_t ReadInt(const char* section, const char* key, int def) {
  // A stored 40000 comes back as 32767.
  return ToWord(platform::GetPrivateProfileInt(section, key, def, settingsFile));
}

// The result can be dropped because WriteSetting reports a failure itself.
void WriteInt(const char* section, const char* key, int value) {
  WriteSetting(section, key, std::to_string(value));
}

// The groups of the mask, in the order the file and the program take them.
bool Has(unsigned mask, unsigned group) { return (mask & group) != 0; }

// Display columns: the state, its short form, the type, its short form, and
// the columns switched by "Frames", "Received", "Errors" and "PctRend".
constexpr int kStatusColumn = 202, kMinStatusColumn = 204, kTypeColumn = 203, kMinTypeColumn = 205;
constexpr int kFramesColumns[] = {210, 211, 212, 410};
constexpr int kReceivedColumns[] = {220, 221, 222, 420};
constexpr int kErrorsColumns[] = {231, 430};
constexpr int kPctRendColumns[] = {241};

// The length comes from the array's type, so a column added to a table above is switched with its
// group without a change here.
template <std::size_t N>
void EnableColumns(StatusView& view, const int (&ids)[N], bool on) {
  for (int id : ids) view.ColumnEnabled(id, on ? 1 : 0);
}

bool ColumnShown(StatusView& view, int id) { return view.ColumnEnabled(id, -1) != 0; }

}  // namespace

// "/srv/net" becomes "/srv/net/". An empty path stays empty, since a separator alone would name
// the root, and a path already at kMaxPrefPath is left as it is so that it doesn't outgrow the
// limit.
std::string MadeToEndInSeparator(std::string path) {
  if (!path.empty() && !EndsInSeparator(path) && path.size() < kMaxPrefPath) path += '/';
  return path;
}

cPrefs::cPrefs(unsigned mask, StatusView* statWin) : pStatWin(statWin) { GetPrefs(mask); }

int cPrefs::AskUser(unsigned mask) {
  // With no dialog installed the answer is "not accepted", and neither file nor globals are
  // touched.
  if (!prefsDialog) return 0;
  GetFilePrefs(mask);
  int accepted = prefsDialog(*this);
  if (accepted) {
    PutFilePrefs(mask);
    // A new network path goes to the file only; the running program keeps the shared directory it
    // is working with.
    PutProgPrefs(mask & ~unsigned{PREF_NETPATH});
  }
  return accepted;
}

// The file is read first, so with both bits set the program's values replace the file's in the
// groups they share.
void cPrefs::GetPrefs(unsigned mask) {
  if (Has(mask, PREF_FILE)) GetFilePrefs(mask);
  if (Has(mask, PREF_PROG)) GetProgPrefs(mask);
}

void cPrefs::PutPrefs(unsigned mask) {
  if (Has(mask, PREF_FILE)) PutFilePrefs(mask);
  if (Has(mask, PREF_PROG)) PutProgPrefs(mask);
}

void cPrefs::GetFilePrefs(unsigned mask) {
  if (Has(mask, PREF_DISPLAY)) {
    wStatus = ReadInt("Display", "Status", 1);
    wMinStatus = ReadInt("Display", "MinStatus", 0);
    wType = ReadInt("Display", "Type", 1);
    wMinType = ReadInt("Display", "MinType", 0);
    wFrames = ReadInt("Display", "Frames", 1);
    wReceived = ReadInt("Display", "Received", 1);
    wErrors = ReadInt("Display", "Errors", 1);
    wPctRend = ReadInt("Display", "PctRend", 1);
  }
  if (Has(mask, PREF_RESERVE)) {
    wRsvSpace = ReadInt("Misc", "RsvSpace", 1);
    wSpace = ReadInt("Misc", "Space", 4);
  }
  if (Has(mask, PREF_LOGAGE)) {
    wAgeLogs = ReadInt("Misc", "AgeLogs", 1);
    wAge = ReadInt("Misc", "Age", 7);
  }
  if (Has(mask, PREF_JOBORDER)) wJobOrder = ReadInt("Misc", "JobOrder", 0);
  if (Has(mask, PREF_START)) {
    wActivate = ReadInt("Misc", "Activate", 1);
    wProcess = ReadInt("Misc", "Process", 1);
    wAccept = ReadInt("Misc", "Accept", 1);
  }
  if (Has(mask, PREF_NETPATH))
    szNetPath = MadeToEndInSeparator(platform::GetPrivateProfileString(
        "Paths", "NetPath", DefaultNetPath(), kMaxPrefPath, settingsFile));
  if (Has(mask, PREF_EDITOR))
    szEditor = platform::GetPrivateProfileString("Paths", "Editor", DefaultEditor(), kMaxPrefPath,
                                                 settingsFile);
}

void cPrefs::GetProgPrefs(unsigned mask) {
  // Without a status window there are no columns to ask, and the display fields keep what they
  // had.
  if (Has(mask, PREF_DISPLAY) && pStatWin) {
    wMinStatus = ColumnShown(*pStatWin, kMinStatusColumn);
    // Either form counts as shown, so the short form must be read first. With only column 204 on,
    // both fields become 1, and PutProgPrefs turns the same column on again.
    wStatus = ColumnShown(*pStatWin, kStatusColumn) || wMinStatus;
    wMinType = ColumnShown(*pStatWin, kMinTypeColumn);
    wType = ColumnShown(*pStatWin, kTypeColumn) || wMinType;
    // One column answers for its whole group, because EnableColumns switches the group together:
    // 211 stands for 210, 211, 212 and 410.
    wFrames = ColumnShown(*pStatWin, 211);
    wReceived = ColumnShown(*pStatWin, 221);
    wErrors = ColumnShown(*pStatWin, 231);
    wPctRend = ColumnShown(*pStatWin, 241);
  }
  if (Has(mask, PREF_RESERVE)) {
    // The sign carries the switch and the magnitude the size: 4 MB is 4194304 when on and -4194304
    // when off, so the size survives being switched off. A size of 0 has no sign and reads back as
    // off.
    wRsvSpace = WinApp::wResDiskSpace > 0;
    // Widened before abs, because the lowest 32-bit value has no positive counterpart in 32 bits.
    wSpace = ToWord(static_cast<int>(std::abs(static_cast<long long>(WinApp::wResDiskSpace)) / kBytesPerMB));
  }
  if (Has(mask, PREF_LOGAGE)) {
    wAgeLogs = WinApp::wLogAge > 0;
    wAge = ToWord(std::abs(int{WinApp::wLogAge}));
  }
  if (Has(mask, PREF_JOBORDER)) wJobOrder = WinApp::bJobOrder;
  if (Has(mask, PREF_START)) {
    wActivate = bStartActive;
    wProcess = bCanProcessJobs;
    wAccept = bCanAddJobs;
  }
  if (Has(mask, PREF_NETPATH)) szNetPath = WinApp::szNetDrive + WinApp::szNetDir;
  if (Has(mask, PREF_EDITOR)) szEditor = WinApp::szEditor;
}

void cPrefs::PutProgPrefs(unsigned mask) {
  if (Has(mask, PREF_DISPLAY) && pStatWin) {
    StatusView& view = *pStatWin;
    // At most one of the two forms is on: wStatus 1 with wMinStatus 1 shows 204 and hides 202, and
    // wStatus 0 hides both.
    view.ColumnEnabled(kStatusColumn, wStatus && !wMinStatus);
    view.ColumnEnabled(kMinStatusColumn, wStatus && wMinStatus);
    view.ColumnEnabled(kTypeColumn, wType && !wMinType);
    view.ColumnEnabled(kMinTypeColumn, wType && wMinType);
    EnableColumns(view, kFramesColumns, wFrames);
    EnableColumns(view, kReceivedColumns, wReceived);
    EnableColumns(view, kErrorsColumns, wErrors);
    EnableColumns(view, kPctRendColumns, wPctRend);
  }
  if (Has(mask, PREF_RESERVE)) {
    // Beyond 2047 MB the byte count no longer fits 32 bits: held at the limit.
    long bytes = std::clamp(int{wSpace}, -kMaxReserveMB, kMaxReserveMB) * kBytesPerMB;
    // At the limit, 2047 * 1048576 is 2146435072, which fits 32 bits with either sign.
    WinApp::wResDiskSpace = static_cast<std::int32_t>(wRsvSpace ? bytes : -bytes);
  }
  // Same sign rule as the reserve: 7 days is 7 when on and -7 when off. ToWord catches -(-32768),
  // which becomes 32767.
  if (Has(mask, PREF_LOGAGE)) WinApp::wLogAge = ToWord(wAgeLogs ? wAge : -int{wAge});
  if (Has(mask, PREF_JOBORDER)) WinApp::bJobOrder = wJobOrder;
  if (Has(mask, PREF_START)) bStartActive = wActivate;
  if (Has(mask, PREF_NETPATH)) {
    platform::PathParts parts = platform::SplitPath(szNetPath);
    WinApp::szNetDrive = parts.drive;
    // Without a closing separator the last folder is split off as name and extension, so they are
    // joined back in. GetProgPrefs puts drive and directory together again.
    WinApp::szNetDir = platform::MergePath("", parts.dir, parts.name, parts.ext);
  }
  if (Has(mask, PREF_EDITOR)) WinApp::szEditor = szEditor;
}

void cPrefs::PutFilePrefs(unsigned mask) {
  if (Has(mask, PREF_DISPLAY)) {
    WriteInt("Display", "Status", wStatus);
    WriteInt("Display", "MinStatus", wMinStatus);
    WriteInt("Display", "Type", wType);
    WriteInt("Display", "MinType", wMinType);
    WriteInt("Display", "Frames", wFrames);
    WriteInt("Display", "Received", wReceived);
    WriteInt("Display", "Errors", wErrors);
    WriteInt("Display", "PctRend", wPctRend);
  }
  if (Has(mask, PREF_RESERVE)) {
    WriteInt("Misc", "RsvSpace", wRsvSpace);
    WriteInt("Misc", "Space", wSpace);
  }
  if (Has(mask, PREF_LOGAGE)) {
    WriteInt("Misc", "AgeLogs", wAgeLogs);
    WriteInt("Misc", "Age", wAge);
  }
  if (Has(mask, PREF_JOBORDER)) WriteInt("Misc", "JobOrder", wJobOrder);
  if (Has(mask, PREF_START)) {
    WriteInt("Misc", "Activate", wActivate);
    WriteInt("Misc", "Process", wProcess);
    WriteInt("Misc", "Accept", wAccept);
  }
  if (Has(mask, PREF_NETPATH)) WriteSetting("Paths", "NetPath", szNetPath);
  if (Has(mask, PREF_EDITOR)) WriteSetting("Paths", "Editor", szEditor);
}

void SetPrefsDialog(PrefsDialog dialog) { prefsDialog = dialog; }

const std::string& SettingsFile() { return settingsFile; }

// Clears the default mark, so WriteSetting creates no folders for a file named this way.
void SetSettingsFile(const std::string& path) {
  settingsFile = path;
  settingsFileIsDefault = false;
}

bool WriteSetting(const std::string& section, const std::string& key, const std::string& value) {
  if (platform::WritePrivateProfileString(section, key, value, settingsFile)) return true;
  if (settingsFileIsDefault) {
    // The user's configuration folder may not exist yet.
    platform::MakeDirectories(platform::SplitPath(settingsFile).dir);
    if (platform::WritePrivateProfileString(section, key, value, settingsFile)) return true;
  }
  // Said once per settings file: a service's file it may not write fails
  // on every toggle.
  if (unwritableReported != settingsFile) {
    // Remembering the path limits the reports: a display group whose eight writes all fail gives
    // one error.
    unwritableReported = settingsFile;
    UserError(316, settingsFile.c_str());
  }
  return false;
}

std::string DefaultNetPath() { return "/var/lib/velmora/network"; }

std::string DefaultEditor() { return MadeToEndInSeparator(kProgramDirectory) + kEditorProgram; }

void InitPrefs() {
  platform::PathParts program = platform::SplitPath(platform::ProgramPath());
  std::string beside = platform::MergePath("", program.dir, program.name, ".ini");
  // A settings file beside the program wins: /opt/farm/master uses /opt/farm/master.ini if it
  // exists. Without a program name the path would be a bare ".ini", so that case is skipped.
  if (!program.name.empty() && platform::FileExists(beside)) {
    SetSettingsFile(beside);
    return;
  }
  std::string config = platform::ConfigHome();
  // With no configuration folder the name is relative, so the file lies in the current directory.
  SetSettingsFile(config.empty() ? "velmora.ini" : config + "/velmora/velmora.ini");
  // Must follow SetSettingsFile, which clears the mark.
  settingsFileIsDefault = !config.empty();
}

namespace {

// A count of [Options], read at start only: 0 when missing or negative, at
// most 65535.
std::uint16_t OptionCount(const char* key) {
  // -3 gives 0 and 70000 gives 65535.
  const int n = platform::GetPrivateProfileInt("Options", key, 0, SettingsFile());
  return static_cast<std::uint16_t>(std::clamp(n, 0, 0xFFFF));
}

}  // namespace

void LoadInitialPrefs() {
  // A mask of 0 reads nothing on construction; the two calls below choose the groups.
  cPrefs prefs(0, nullptr);
  prefs.GetFilePrefs(PREF_STARTUP);
  prefs.PutProgPrefs(PREF_STARTUP);
  // Opt-in, read at start only: a negative value counts as off.
  const int lostNodeSec = platform::GetPrivateProfileInt("Options", "LostNodeSec", 0, settingsFile);
  WinApp::dwLostNodeSec = static_cast<std::uint32_t>(std::max(0, lostNodeSec));
  WinApp::wRetries = OptionCount("Retries");
  WinApp::wNodeFailLimit = OptionCount("NodeFailLimit");
  bCanAddJobs = bStartActive;
  // A processSwitch of 0 or more overrides the setting, for processing jobs only; a negative one
  // leaves bStartActive to decide.
  bCanProcessJobs = CmdLine().processSwitch >= 0 ? static_cast<std::int16_t>(CmdLine().processSwitch)
                                                 : bStartActive;
}
