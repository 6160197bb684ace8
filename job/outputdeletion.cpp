/*
 * Deletes output files at once, or through a background remover while a BackgroundDeletion is
 * current. Both ways end in TakeUp, which reports errors but passes over a file already gone,
 * unless an older listing named it. The asked queue mirrors the requests made to the remover, so
 * that each result finds its file by position.
 */
#include "job/outputdeletion.h"

#include <cerrno>
#include <deque>
#include <memory>

#include "foundation/usererror.h"
#include "platform/backgroundremover.h"
#include "platform/files.h"

struct BackgroundDeletion::State {
  platform::BackgroundRemover remover;
  std::deque<OutputFile> asked;  // in the order the remover was asked
};

namespace {

// The state of the background deletion in use, or null.
BackgroundDeletion::State* Background() {
  const BackgroundDeletion* deletion = BackgroundDeletion::Current();
  return deletion ? deletion->state() : nullptr;
}

// What the deletion of `file` came to.
void TakeUp(const OutputFile& file, int err) {
  if (err == ENOENT && file.listedBefore) {
    const OutputDirectory::Found found = file.dir->Find({file.index}, true);
    const std::string& now = found.names.front();
    // The second try carries listedBefore false, so the search is made once and the recursion ends
    // there.
    if (!now.empty()) TakeUp(OutputFile{file.dir, now, file.index, false}, file.dir->Remove(now));
  } else if (err && err != ENOENT) {
    UserError(268, err, platform::ErrorText(err), file.dir->Path() + "/" + file.name);
  }
}

void TakeUpDone(BackgroundDeletion::State& background) {
  for (const int err : background.remover.TakeDone()) {
    const OutputFile file = std::move(background.asked.front());
    background.asked.pop_front();
    TakeUp(file, err);
  }
}

}  // namespace

BackgroundDeletion::BackgroundDeletion() {
  // One made inside another gets no state, and its destructor then leaves the outer one's
  // deletions running.
  if (IsCurrent()) state_ = std::make_unique<State>();
}

BackgroundDeletion::~BackgroundDeletion() {
  if (IsCurrent()) FinishOutputDeletions();
}

void DeleteOutputFiles(const std::vector<OutputFile>& files) {
  BackgroundDeletion::State* const background = Background();
  for (const OutputFile& file : files) {
    if (!file.dir || file.name.empty()) continue;
    if (!background) {
      TakeUp(file, file.dir->Remove(file.name));
      continue;
    }
    // Forgotten before the remover runs, so that a later search of this listing doesn't give out a
    // file about to go.
    file.dir->Forget(file.name);
    background->asked.push_back(file);
    background->remover.Remove(file.dir->Listing(), file.name);
  }
}

void TakeUpOutputDeletions() {
  if (BackgroundDeletion::State* background = Background()) TakeUpDone(*background);
}

void FinishOutputDeletions() {
  BackgroundDeletion::State* const background = Background();
  if (!background) return;
  // Waiting first lets the take-up below see the result of every deletion asked for.
  background->remover.WaitAll();
  TakeUpDone(*background);
}
