#include "job/jobremoval.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "foundation/shareddir.h"
#include "foundation/usererror.h"
#include "platform/files.h"

namespace {

bool pending = true;  // the folder may hold something: at start, and after a move
unsigned long moves = 0;  // for names no earlier move of this run has taken

std::string RemovalFolder() { return SharedDirectory() + kRemovalFolder; }

}  // namespace

bool MoveJobDirectoryAway(const std::string& dir, const char* name) {
  const std::string folder = RemovalFolder();
  const int made = platform::MakeDirectory(folder);
  if (made != 0 && made != EEXIST) return false;
  // NAME.PID.N: unique against this run's moves and, by the process id,
  // against what an earlier run left.
  const std::string base = std::string(name) + "." + std::to_string(getpid()) + ".";
  for (int tries = 0; tries < 3; ++tries) {
    const int err = platform::MoveIntoDirectory(dir, folder, base + std::to_string(++moves));
    if (err == 0) {
      pending = true;
      return true;
    }
    if (err != EEXIST && err != ENOTEMPTY) return false;
  }
  return false;
}

void RemoveSomeJobFiles() {
  if (!pending) return;
  const std::string folder = RemovalFolder();
  const int err = platform::RemoveSomeContents(folder, kRemovalsPerCycle);
  if (err == EAGAIN) return;
  pending = false;
  if (err && err != ENOENT) UserError(258, err, platform::ErrorText(err), kRemovalFolder, folder);
}
