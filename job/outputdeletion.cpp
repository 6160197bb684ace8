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

BackgroundDeletion::State* background = nullptr;  // null while no BackgroundDeletion lives

// What the deletion of `file` came to.
void TakeUp(const OutputFile& file, int err) {
  if (err == ENOENT && file.listedBefore) {
    const OutputDirectory::Found found = file.dir->Find({file.index}, true);
    const std::string& now = found.names.front();
    if (!now.empty()) TakeUp(OutputFile{file.dir, now, file.index, false}, file.dir->Remove(now));
  } else if (err && err != ENOENT) {
    UserError(268, err, platform::ErrorText(err), file.dir->Path() + "/" + file.name);
  }
}

void TakeUpDone() {
  for (const int err : background->remover.TakeDone()) {
    const OutputFile file = std::move(background->asked.front());
    background->asked.pop_front();
    TakeUp(file, err);
  }
}

}  // namespace

BackgroundDeletion::BackgroundDeletion() {
  if (background) return;
  own_ = std::make_unique<State>();
  background = own_.get();
}

BackgroundDeletion::~BackgroundDeletion() {
  if (!own_) return;
  FinishOutputDeletions();
  background = nullptr;
}

void DeleteOutputFiles(const std::vector<OutputFile>& files) {
  for (const OutputFile& file : files) {
    if (!file.dir || file.name.empty()) continue;
    if (!background) {
      TakeUp(file, file.dir->Remove(file.name));
      continue;
    }
    file.dir->Forget(file.name);
    background->asked.push_back(file);
    background->remover.Remove(file.dir->Listing(), file.name);
  }
}

void TakeUpOutputDeletions() {
  if (background) TakeUpDone();
}

void FinishOutputDeletions() {
  if (!background) return;
  background->remover.WaitAll();
  TakeUpDone();
}
