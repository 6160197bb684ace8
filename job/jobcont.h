#pragma once
// Every job the master knows, in priority order, and the job steps of the
// poll cycle: noticing submitted jobs, refreshing the status window and
// cleaning up finished and deleted jobs. The one instance is the global Jobs.
#include "base/namedlist.h"
#include "base/namekey.h"
#include "job/job.h"

class JobContainer : public tNamedList<Job, FoldedNameKey> {
 public:
  JobContainer() = default;
  ~JobContainer() override = default;

  // Creates, loads and appends the job `name`; stores it in *job when `job`
  // is not null. 0 on success, 5 when jobs are not accepted, 4 for a
  // duplicate name, 8 when the job can't be created or loaded (reported).
  int AddNewJob(Job** job, const char* name);
  // As AddNewJob, for a job accepted earlier (one of the job list at start):
  // taken whether new jobs are accepted or not.
  int ResumeJob(Job** job, const char* name);
  // Looks for submission notices (NAME.JBN) in the shared directory, adds
  // their jobs in submission order (the notice's last change, then its
  // name) and deletes the notices.
  void SearchNewJobs();
  // Adds new jobs to the status window, redraws changed ones and sets the
  // network status.
  void UpdateStatusWindow();
  // Turns states after the cycle's events and removes jobs marked for
  // removal once no node works on them.
  void Cleanup();
  // Exchanges the positions of two different jobs.
  void PrioritySwap(Job* a, Job* b);

  // The job named `name` (its first 8 characters, compared without regard
  // to case), or null.
  Job* Find(const char* name);
};

extern JobContainer Jobs;
