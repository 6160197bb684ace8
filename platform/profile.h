#pragma once
// Private-profile (INI) files with the Windows semantics: a missing file or key
// gives the default; section and key names compare without regard to case;
// writing creates the file and section and keeps every other line as it was.
#include <string>

namespace platform {

// The value of `key`, or `def` when absent, cut to at most `maxLen` characters.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, std::size_t maxLen,
                                    const std::string& file);
// The leading signed decimal of the value, or `def` when the key is absent.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int def,
                         const std::string& file);
// Sets `key` to `value` in `section`, creating what is missing. Returns true on success.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file);

}  // namespace platform
