/*
 * Merges the drive and directory settings into one path and opens it through the current hold or
 * the caller's handle.
 */
#include "foundation/shareddir.h"

#include "foundation/globals.h"
#include "platform/path.h"

std::string SharedDirectory() {
  return platform::MergePath(WinApp::szNetDrive, WinApp::szNetDir, "", "");
}

const platform::DirHandle& SharedDirHandle(platform::DirHandle& own) {
  SharedDirHold* const hold = SharedDirHold::Current();
  if (!hold) {
    own.Open(SharedDirectory());
    return own;
  }
  if (!hold->tried_) hold->handle_.Open(SharedDirectory());
  hold->tried_ = true;
  // This reference is valid only while the hold lives.
  return hold->handle_;
}
