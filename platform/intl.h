#pragma once
// The regional settings ("Intl" keys): read afresh on every call from the INI
// file whose path is set here (none by default, so the built-in defaults hold).
#include <string>

namespace platform {

void SetIntlFile(const std::string& path);  // empty: no file
std::string GetIntlString(const std::string& key, const std::string& def, std::size_t maxLen);
int GetIntlInt(const std::string& key, int def);

}  // namespace platform
