#include "foundation/shareddir.h"

#include "foundation/globals.h"
#include "platform/path.h"

std::string SharedDirectory() {
  return platform::MergePath(WinApp::szNetDrive, WinApp::szNetDir, "", "");
}
