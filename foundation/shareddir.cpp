#include "foundation/shareddir.h"

#include "foundation/globals.h"
#include "platform/path.h"

std::string SharedDirectory() {
  return platform::MergePath(WinApp::szNetDrive, WinApp::szNetDir, "", "");
}

namespace {

SharedDirHold* hold = nullptr;  // the hold in use, null while none lives

}  // namespace

SharedDirHold::SharedDirHold() {
  if (!hold) hold = this;
}

SharedDirHold::~SharedDirHold() {
  if (hold == this) hold = nullptr;
}

const platform::DirHandle& SharedDirHandle(platform::DirHandle& own) {
  if (!hold) {
    own.Open(SharedDirectory());
    return own;
  }
  if (!hold->tried_) hold->handle_.Open(SharedDirectory());
  hold->tried_ = true;
  return hold->handle_;
}
