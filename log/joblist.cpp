/*
 * Builds the whole list in memory and replaces the file in one call, unless a restart is running.
 */
#include "log/joblist.h"

#include "foundation/shareddir.h"
#include "job/jobcont.h"
#include "platform/files.h"

std::int16_t bRestarting = 0;

std::string JobListPath() { return SharedDirectory() + "JOBLIST.TXT"; }

void RecordJobList() {
  if (bRestarting) return;
  const long count = Jobs.lCount;
  std::string text = " " + std::to_string(count) + " Jobs\r\n";
  for (long i = 0; i < count; ++i) {
    const Job* job = Jobs.GetPtr(i);
    if (!job) {
      // The count line already holds the full count, so this marks where the names stop.
      text += " Error: Only " + std::to_string(i) + " jobs\r\n";
      break;
    }
    text += job->szName;
    text += "\r\n";
  }
  platform::ReplaceFile(JobListPath(), text);
}
