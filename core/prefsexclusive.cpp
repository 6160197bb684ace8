#include "core/prefsexclusive.h"

#include "core/globals.h"
#include "core/shell.h"
#include "platform/exclusive.h"

namespace {
platform::ExclusiveToken token;  // given back by the kernel when the program ends
int answer = -1;                 // -1 until the first check
}  // namespace

std::string ExclusiveTokenName() {
  return "Velmora " + WinApp::szNetDrive + WinApp::szNetDir;
}

int CheckExclusive() {
  if (answer < 0) answer = token.Acquire(ExclusiveTokenName()) ? 1 : 0;
  if (!answer)
    TheShell().ShowMessage(WinApp::szAppName,
                           "Velmora cannot proceed because\nit has detected another copy of\n"
                           "Velmora using the same network directory.");
  return answer;
}
