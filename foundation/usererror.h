#pragma once
// The one error report of the program. UserError(id, ...) formats string `id`
// of the string table with printf-style placeholders and hands the line
// "HH:MM:SS #NNN: text" to the shell. A missing string reports nothing; a
// format whose arguments don't match reports that, never undefined behaviour.
#include <string>
#include <fmt/printf.h>

// Shows the error window (or its stand-in) and adds `text` as a line; a null or
// empty text only shows the window.
void UserError(const char* text);

namespace detail {
// Returns string `id`, or null when the table has none.
const char* UserErrorFormat(int id);
// Builds "HH:MM:SS #NNN: " for `id` at the current time of day.
std::string UserErrorPrefix(int id);
// Reports that string `id` could not be formatted with the arguments given.
void UserErrorBadArguments(int id, const char* format, const char* what);
}  // namespace detail

// String `id` filled in with the arguments, for a message box; empty when the
// table has no such string, the bare format when the arguments don't fit it.
template <typename... Args>
std::string MessageText(int id, const Args&... args) {
  const char* format = detail::UserErrorFormat(id);
  if (!format) return {};
  try {
    return fmt::sprintf(format, args...);
  } catch (const std::exception&) {
    return format;
  }
}

template <typename... Args>
void UserError(int id, const Args&... args) {
  const char* format = detail::UserErrorFormat(id);
  if (!format) return;
  std::string line = detail::UserErrorPrefix(id);
  try {
    line += fmt::sprintf(format, args...);
  } catch (const std::exception& e) {
    detail::UserErrorBadArguments(id, format, e.what());
    return;
  }
  UserError(line.c_str());
}
