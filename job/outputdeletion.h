#pragma once
// The deletion of the files of freed outputs. While a BackgroundDeletion
// lives (the running master's), the files are deleted on the remover's
// thread and the poll cycle goes on; the failures are reported, and a file
// that went meanwhile is looked for again, when the results are taken up.
#include <memory>
#include <vector>

#include "base/outerscope.h"
#include "job/outputdirectory.h"

// Deletes in the background while it lives, and at its end finishes every
// deletion it was asked for. One made while another lives leaves that one
// in use.
class BackgroundDeletion : public tOuterScope<BackgroundDeletion> {
 public:
  BackgroundDeletion();
  ~BackgroundDeletion();

  struct State;  // the remover and the deletions asked of it
  State* state() const { return state_.get(); }

 private:
  std::unique_ptr<State> state_;  // only in the one in use
};

// Deletes each of `files` that names a file, in their order. A failure is
// reported (268); a file an older listing named and that is gone by now is
// looked for again in its directory as it is.
void DeleteOutputFiles(const std::vector<OutputFile>& files);
// Takes up the deletions done in the background so far, without waiting.
void TakeUpOutputDeletions();
// Waits for every deletion asked for and takes them up: before a job's
// directory goes, nothing of it is still being deleted.
void FinishOutputDeletions();
