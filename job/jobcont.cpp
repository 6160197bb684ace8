/*
 * Keeps the jobs in priority order and carries them from submission to removal. A notice found in
 * the shared directory leads through AddNewJob to ResumeJob, which appends the job, loads it and
 * records the job list. Later passes show each job's bNew and bChanged flags in the status window,
 * then Cleanup clears them, turns states and deletes jobs marked bRemove. The container owns its
 * jobs, so a pointer from Find or GetPtr is dead once Cleanup has deleted that job.
 */
#include "job/jobcont.h"

#include <algorithm>
#include <new>
#include <tuple>
#include <vector>

#include "foundation/globals.h"
#include "foundation/shareddir.h"
#include "foundation/shell.h"
#include "foundation/usererror.h"
#include "job/jobremoval.h"
#include "job/outputdeletion.h"
#include "log/joblist.h"
#include "platform/dirsearch.h"
#include "platform/files.h"
#include "platform/path.h"

JobContainer Jobs;

Job* JobContainer::Find(const char* name) { return FindNamed(name ? name : ""); }

int JobContainer::AddNewJob(Job** job, const char* name) {
  if (!bCanAddJobs) {
    UserError(259, name);
    return 5;
  }
  return ResumeJob(job, name);
}

int JobContainer::ResumeJob(Job** job, const char* name) {
  if (Find(name)) {
    UserError(260, name);
    return 4;
  }
  Job* added = new (std::nothrow) Job(name);
  if (!added) {
    UserError(291, name);
    return 8;
  }
  Shell& shell = TheShell();
  shell.SetBusy(true);
  Append(added);
  if (added->LoadJobRec() != 0) {
    UserError(261, name);
    // Append came before the load, so a failed load must take the job out again before deleting
    // it, or the container would keep a dangling pointer.
    Remove(added);
    delete added;
    shell.SetBusy(false);
    return 8;
  }
  if (job) *job = added;
  RecordJobList();
  bRunScheduler = 1;
  shell.SetBusy(false);
  return 0;
}

void JobContainer::SearchNewJobs() {
  if (!bCanAddJobs) return;
  const std::string shared = SharedDirectory();
  // In submission order (the last change, then the name), whatever order the
  // directory keeps: a job's place in the container is its priority.
  std::vector<platform::DirEntry> notices = platform::FindFiles(shared + "*.JBN");
  std::sort(notices.begin(), notices.end(), [](const platform::DirEntry& a, const platform::DirEntry& b) {
    return std::tie(a.modifiedNs, a.name) < std::tie(b.modifiedNs, b.name);
  });
  for (const platform::DirEntry& notice : notices) {
    const std::string name = platform::SplitPath(notice.name).name;
    Job* job = nullptr;
    AddNewJob(&job, name.c_str());
    // The notice goes whatever AddNewJob returned, so a duplicate or unloadable job is reported
    // once and not again on every search.
    platform::RemoveFile(shared + notice.name);
  }
}

void JobContainer::UpdateStatusWindow() {
  StatusView* status = TheShell().StatusWindow();
  unsigned long active = 0;
  for (long i = 0; i < lCount; ++i) {
    Job* job = GetPtr(i);
    active += job->nActiveTasks();
    if (!status) continue;
    if (job->bNew) status->AddJob(job);
    if (job->bChanged) status->UpdateJobDisplay(job);
  }
  if (status) status->SetNetStatus(bCanProcessJobs, active > 0);
}

void JobContainer::Cleanup() {
  RemoveSomeJobFiles();
  for (long i = 0; i < lCount;) {
    Job* job = GetPtr(i);
    if (job->bRemove) {
      if (job->nActiveTasks() > 0) {
        // The first pass marks the job deleted and sets bChanged so that it is redrawn; later
        // passes clear the flags while its tasks run out.
        if (job->State == jsDeleted) {
          job->bNew = 0;
          job->bChanged = 0;
        } else {
          job->State = jsDeleted;
          job->bChanged = 1;
        }
        ++i;
        continue;
      }
      FinishOutputDeletions();
      job->Log.SaveLog(job, nullptr, 0, 0);
      Remove(job);
      // Recorded after Remove and before the files are deleted, so the list doesn't name a job
      // whose files are already gone.
      RecordJobList();
      job->DeleteJobFiles();
      if (StatusView* status = TheShell().StatusWindow()) status->RemoveJob(job);
      delete job;
      continue;  // index i now holds the next job
    }
    const JobState before = job->State;
    if (job->State == jsProcessing && job->nActiveTasks() == 0) {
      job->State = jsWaiting;
      job->bChanged = 1;
    }
    // A state turned just above keeps its flags for the next UpdateStatusWindow; otherwise they
    // are cleared here.
    if (job->State == before) {
      job->bNew = 0;
      job->bChanged = 0;
    }
    ++i;
  }
}

void JobContainer::PrioritySwap(Job* a, Job* b) {
  if (a && b && a != b) Swap(a, b);
}
