/*
 * Passes error text to the current shell and supplies the lookup, prefix and failure line used by
 * the header's templates.
 */
#include "foundation/usererror.h"

#include <fmt/format.h>

#include "foundation/shell.h"
#include "platform/clock.h"
#include "platform/strings.h"

void UserError(const char* text) {
  if (!text || !*text) {
    TheShell().ShowErrorWindow();
    return;
  }
  TheShell().ShowErrorLine(text);
}

namespace detail {

const char* UserErrorFormat(int id) { return platform::LoadString(id); }

std::string UserErrorPrefix(int id) {
  platform::LocalTime now = platform::LocalNow();
  // Id 7 at 9:05:03 gives "09:05:03 #  7: ", with blanks padding the id to three places.
  return fmt::format("{:02d}:{:02d}:{:02d} #{:3d}: ", now.hour, now.minute, now.second, id);
}

void UserErrorBadArguments(int id, const char* format, const char* what) {
  // The raw format keeps the message recognisable; the reason says what was wrong.
  std::string line = UserErrorPrefix(id) + format + " [bad arguments: " + what + "]";
  // The text overload formats nothing, so placeholders left in the line are harmless.
  UserError(line.c_str());
}

}  // namespace detail
