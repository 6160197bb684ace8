#pragma once
// The shared directory of the settings: network drive and directory merged,
// and an open handle of it for opens beneath it.
#include <string>

#include "base/outerscope.h"
#include "platform/dirhandle.h"

// The shared directory, ending in a separator.
std::string SharedDirectory();

// Keeps one handle of the shared directory, opened at its first use, for as
// long as it lives: the poll cycle holds one, so that the opens beneath the
// shared directory in a cycle cost no open of it each. Holds do not nest: an
// inner one leaves the outer one's handle in use.
class SharedDirHold : public tOuterScope<SharedDirHold> {
 private:
  friend const platform::DirHandle& SharedDirHandle(platform::DirHandle& own);
  platform::DirHandle handle_;
  bool tried_ = false;  // the open was tried (a failure is not retried)
};

// A handle of the shared directory: the hold's while one lives, else `own`,
// opened for the caller. Not open when the directory can't be opened as spelt.
const platform::DirHandle& SharedDirHandle(platform::DirHandle& own);
