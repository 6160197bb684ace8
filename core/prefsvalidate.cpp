/*
 * Checks the text fields of the Preferences dialog. FirstInvalidField stops at the first failure,
 * and its number goes to InvalidFieldMessage for the text to show.
 */
#include "core/prefsvalidate.h"

#include <algorithm>

#include "core/prefs.h"
#include "foundation/usererror.h"
#include "platform/executable.h"
#include "platform/number.h"
#include "platform/writeprobe.h"

int ValidPath(const std::string& path) {
  if (path.empty() || path.size() > kMaxPrefPath) return 0;
  // Stripping stops at one character so that the root "/" survives; "/srv/farm//" becomes
  // "/srv/farm".
  std::string dir = path;
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return platform::ProbeWritableDirectory(dir) == 0 ? 1 : 0;
}

int ValidFile(const std::string& path) {
  if (path.empty() || path.size() > kMaxPrefPath) return 0;
  return platform::FindExecutable(path).empty() ? 0 : 1;
}

bool ParseCountField(const std::string& text, int max, std::int16_t& value) {
  std::uint64_t n = 0;
  // Empty text skips the parser and leaves n at 0. The cast below relies on max being at most
  // 32767.
  if (!text.empty() && !platform::ParseNumber(text, static_cast<std::uint64_t>(max), n)) return false;
  value = static_cast<std::int16_t>(n);
  return true;
}

int FirstInvalidField(const PrefsFields& fields, std::int16_t& space, std::int16_t& age) {
  if (!ValidPath(fields.netPath)) return 178;
  if (!ValidFile(fields.editor)) return 182;
  // space is already written when the age check fails, so callers may use the counts only after a
  // result of 0.
  if (!ParseCountField(fields.space, kMaxReserveMB, space)) return 177;
  if (!ParseCountField(fields.age, kMaxLogAgeDays, age)) return 179;
  return 0;
}

std::string InvalidFieldMessage(int id, const PrefsFields& fields) {
  switch (id) {
    case 178: return MessageText(id, fields.netPath);
    case 182: return MessageText(id, fields.editor);
    default: return MessageText(id);
  }
}

std::string WithoutLineBreaks(std::string text) {
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
  return text;
}
