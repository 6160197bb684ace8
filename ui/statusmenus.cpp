/*
 * Derives menu flags from a job's state and error count, and a status number and text from two
 * flags, keeping no state.
 */
#include "ui/statusmenus.h"

#include "job/job.h"
#include "platform/strings.h"

namespace ui {

namespace {
constexpr int kNetStatusStrings = 171;
}  // namespace

JobMenuState MenuStateFor(const Job* job) {
  JobMenuState menu;
  if (!job) return menu;
  menu.stop = job->State == jsProcessing || job->State == jsWaiting;
  menu.start = job->State == jsStopped;
  menu.remove = menu.viewLog = true;
  menu.viewErrs = menu.redoErrs = job->lErrors() > 0;
  return menu;
}

int NetStatus(int processing, int busy) { return !processing ? 0 : busy ? 2 : 1; }

const char* NetStatusText(int status) {
  // Status 2 loads string 173; a null result becomes an empty text, so callers needn't test for
  // null.
  const char* text = platform::LoadString(kNetStatusStrings + status);
  return text ? text : "";
}

}  // namespace ui
