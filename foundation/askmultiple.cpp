#include "foundation/askmultiple.h"

namespace {
bool yesToAll = false;  // a Yes to All answer of the current series
}  // namespace

int AskMultiple(const char* title, const char* message, AM_OPTIONS options) {
  if (options == AM_RESET) {
    yesToAll = false;
    return 0;
  }
  if (yesToAll) return 1;
  if (!message || !*message) return 0;
  switch (TheShell().AskQuestion(title ? title : "", message, options)) {
    case 1:
      return 1;
    case 2:
      // Only a question that offered Yes to All can be answered so.
      if (options != AM_MULTIPLE) return 1;
      yesToAll = true;
      return 1;
    case 3:
      return 0;
    case 4:
      return -1;
    default:
      return 0;
  }
}
