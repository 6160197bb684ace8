/*
 * Finds strings by binary search, which relies on rcgen writing the table sorted by id; an empty
 * table has count 0, so its placeholder row isn't read.
 */
#include "platform/strings.h"

#include <algorithm>

#include "resources/stringtable.h"

namespace platform {

const char* LoadString(int id) {
  const resources::StringEntry* begin = resources::kStrings;
  const resources::StringEntry* end = begin + resources::kStringCount;
  const resources::StringEntry* found = std::lower_bound(
      begin, end, id, [](const resources::StringEntry& e, int key) { return e.id < key; });
  return found != end && found->id == id ? found->text : nullptr;
}

}  // namespace platform
