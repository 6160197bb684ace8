#include "core/prefscheck.h"

#include <cstddef>
#include <string>

#include "core/prefs.h"
#include "core/prefscmdline.h"
#include "foundation/globals.h"
#include "foundation/shell.h"
#include "foundation/usererror.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace {

constexpr std::size_t kWholeValue = static_cast<std::size_t>(-1);

template <typename... Args>
int Refuse(int id, const Args&... args) {
  TheShell().ShowMessage(WinApp::szAppName, MessageText(id, args...));
  return 0;
}

}  // namespace

int CheckSettings() {
  const std::string& file = SettingsFile();
  // A file the operator named must be there and name the directory; the
  // default file may be missing or leave the default directory in force.
  if (!CmdLine().settingsFile.empty()) {
    std::string data;
    if (int err = platform::ReadWholeFile(file, data))
      return Refuse(310, err, platform::ErrorText(err), file);
    if (platform::GetPrivateProfileString("Paths", "NetPath", "", kWholeValue, file).empty())
      return Refuse(311, file);
  }
  for (const char* key : {"NetPath", "Editor"})
    if (platform::GetPrivateProfileString("Paths", key, "", kWholeValue, file).size() > kMaxPrefPath)
      return Refuse(312, key, file, static_cast<int>(kMaxPrefPath));
  const std::string dir = WinApp::szNetDrive + WinApp::szNetDir;
  if (int err = platform::UsableDirectory(dir)) return Refuse(313, err, platform::ErrorText(err), dir);
  return 1;
}
