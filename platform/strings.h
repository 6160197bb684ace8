#pragma once
// The string table compiled into the program from resources/velmora.rc.
#include <exception>
#include <string>

#include <fmt/printf.h>

namespace platform {

// String `id`, or null when the table has none.
const char* LoadString(int id);

// String `id` formatted with `args` as printf would; empty when the string is
// missing or does not take these arguments.
template <typename... Args>
std::string TableText(int id, const Args&... args) {
  const char* format = LoadString(id);
  if (!format) return {};
  try {
    return fmt::sprintf(format, args...);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace platform
