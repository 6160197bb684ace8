/*
 * Accepts a name by its length first, then character by character against fixed ASCII ranges, so
 * the locale plays no part.
 */
#include "base/dosname.h"

#include <cstring>

bool IsDosName(const char* name) {
  if (!name) return false;
  const std::size_t length = std::strlen(name);
  if (length == 0 || length > 8) return false;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = name[i];
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    // strchr would also match a terminating zero, but c stops short of it.
    if (!alnum && !std::strchr("_-$~!#%&@^(){}'", c)) return false;
  }
  return true;
}
