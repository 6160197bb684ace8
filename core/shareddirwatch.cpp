#include "core/shareddirwatch.h"

#include <string>

#include "foundation/globals.h"
#include "foundation/usererror.h"
#include "platform/files.h"

namespace {

std::string watched;  // the directory the state below is about
bool lost = false;    // its loss was reported, its return not yet

}  // namespace

bool SharedDirReachable() {
  const std::string dir = WinApp::szNetDrive + WinApp::szNetDir;
  if (dir != watched) {
    watched = dir;
    lost = false;
  }
  const int err = platform::DirectoryState(dir);
  if (err && !lost) UserError(314, err, platform::ErrorText(err), dir);
  if (!err && lost) UserError(315, dir);
  lost = err != 0;
  return !lost;
}
