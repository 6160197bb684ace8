#include "core/prefsexclusive.h"

#include "foundation/globals.h"
#include "foundation/shell.h"
#include "platform/exclusive.h"
#include "platform/path.h"

namespace {
platform::ExclusiveToken token;  // given back by the kernel when the program ends
int answer = -1;                 // -1 until the first check
}  // namespace

std::string ExclusiveTokenName() {
  // The whole directory, resolved, so that two spellings of one directory
  // are one token and two directories are never taken for one.
  std::string dir = platform::CanonicalPath(WinApp::szNetDrive + WinApp::szNetDir);
  return "Velmora " + platform::MergePath("", dir, "", "");
}

int CheckExclusive() {
  if (answer < 0) answer = token.Acquire(ExclusiveTokenName()) ? 1 : 0;
  if (!answer)
    TheShell().ShowMessage(WinApp::szAppName,
                           "Velmora cannot proceed because\nit has detected another copy of\n"
                           "Velmora using the same network directory.");
  return answer;
}
