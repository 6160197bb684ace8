#pragma once
// The string table compiled into the program from resources/velmora.rc.

namespace platform {

// String `id`, or null when the table has none.
const char* LoadString(int id);

}  // namespace platform
