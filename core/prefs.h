#pragma once
// The settings: the settings file, the record cPrefs that moves values
// between the file, the running program and the Preferences dialog, and the
// start-up steps that read them.
#include <climits>
#include <cstdint>
#include <string>

class StatusView;

// Group mask bits of the cPrefs operations.
enum : unsigned {
  PREF_FILE = 0x001,      // source or target: the settings file
  PREF_PROG = 0x002,      // source or target: the running program
  PREF_DISPLAY = 0x004,   // the eight "Display" keys
  PREF_NETPATH = 0x008,   // "NetPath"
  PREF_EDITOR = 0x010,    // "Editor"
  PREF_RESERVE = 0x020,   // "RsvSpace" and "Space"
  PREF_LOGAGE = 0x040,    // "AgeLogs" and "Age"
  PREF_JOBORDER = 0x080,  // "JobOrder"
  PREF_START = 0x100,     // "Activate", "Process" and "Accept"
  PREF_ALL = 0x1FF,       // everything, both ways: the Preferences command
  PREF_STARTUP = 0x1F8,   // all groups but the display: start-up
};

// Longest text of "NetPath", "Editor" and a /P or --settings path: what
// the system takes as a path. Longer ones are refused at start, never cut.
constexpr std::size_t kMaxPrefPath = PATH_MAX - 1;
// Largest "Space" in MB whose byte count fits the signed 32-bit reserve.
constexpr int kMaxReserveMB = 2047;

class cPrefs {
 public:
  // Stores the window and fills the record by GetPrefs(mask).
  cPrefs(unsigned mask, StatusView* statWin);
  virtual ~cPrefs() = default;

  // Runs the Preferences dialog on the record (through the runner a shell
  // installed by SetPrefsDialog) after reading the file's values; when the
  // user accepts, writes the file and applies every group but the net path.
  // Returns non-zero when the user accepted; 0 without a dialog.
  virtual int AskUser(unsigned mask);
  // From the file if PREF_FILE, then from the program if PREF_PROG.
  virtual void GetPrefs(unsigned mask);
  // To the file if PREF_FILE, then to the program if PREF_PROG.
  virtual void PutPrefs(unsigned mask);
  virtual void GetProgPrefs(unsigned mask);
  virtual void GetFilePrefs(unsigned mask);
  virtual void PutProgPrefs(unsigned mask);
  virtual void PutFilePrefs(unsigned mask);

  // The job status window of the display group; null skips that group.
  StatusView* pStatWin;
  std::int16_t wStatus = 1, wMinStatus = 0, wType = 1, wMinType = 0, wFrames = 1, wReceived = 1,
               wErrors = 1, wPctRend = 1, wRsvSpace = 1, wAgeLogs = 1, wJobOrder = 0,
               wActivate = 1, wProcess = 1, wAccept = 1, wSpace = 4, wAge = 7;
  std::string szNetPath;  // at most kMaxPrefPath characters
  std::string szEditor;   // at most kMaxPrefPath characters
};

// The Preferences dialog of a shell: shows the record, returns non-zero
// when the user accepted (the record then holds the new values).
using PrefsDialog = int (*)(cPrefs& prefs);
void SetPrefsDialog(PrefsDialog dialog);

// The settings file in use.
const std::string& SettingsFile();
void SetSettingsFile(const std::string& path);
// Writes one key of the settings file, creating its directory when the file
// is the user's default one and the directory is missing. True on success;
// the first failure for a settings file is reported to the user.
bool WriteSetting(const std::string& section, const std::string& key, const std::string& value);

// `path` with a separator appended when it is not empty, does not end in
// one and has room for it within kMaxPrefPath characters.
std::string MadeToEndInSeparator(std::string path);

// The defaults of the two paths on this platform.
std::string DefaultNetPath();  // "/var/lib/velmora/network"
std::string DefaultEditor();   // "/usr/bin/" + kEditorProgram

// Chooses the settings file: the program's path with extension "ini" when
// that file exists, else velmora/velmora.ini in the user's configuration
// directory.
void InitPrefs();
// Reads the start-up groups from the file and applies them, and
// [Options] LostNodeSec, Retries and NodeFailLimit; then bCanAddJobs follows "Activate", and
// bCanProcessJobs too unless the command line switched processing on or off.
void LoadInitialPrefs();
