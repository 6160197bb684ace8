/*
 * Answers regional settings from one process-wide INI path, or from the caller's default while
 * that path is empty.
 */
#include "platform/intl.h"

#include "platform/profile.h"

namespace platform {

namespace {

// Built on first use, so it is ready even for calls made during static initialisation.
std::string& IntlFile() {
  static std::string path;
  return path;
}

}  // namespace

void SetIntlFile(const std::string& path) { IntlFile() = path; }

std::string GetIntlString(const std::string& key, const std::string& def, std::size_t maxLen) {
  // The default is cut too: "abc" with a maxLen of 2 gives "ab".
  if (IntlFile().empty()) return def.substr(0, maxLen);
  return GetPrivateProfileString("Intl", key, def, maxLen, IntlFile());
}

int GetIntlInt(const std::string& key, int def) {
  if (IntlFile().empty()) return def;
  return GetPrivateProfileInt("Intl", key, def, IntlFile());
}

}  // namespace platform
