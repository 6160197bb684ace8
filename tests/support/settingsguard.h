#pragma once
// Saves the WinApp settings, the global flags and the settings file for one
// test and puts them back afterwards, so tests of the settings can change
// them freely.
#include <string>

#include "core/prefs.h"
#include "tests/support/globalsguard.h"

namespace testing_support {

class SettingsGuard {
 public:
  SettingsGuard() : settingsFile_(SettingsFile()) {}
  SettingsGuard(const SettingsGuard&) = delete;
  SettingsGuard& operator=(const SettingsGuard&) = delete;
  ~SettingsGuard() { SetSettingsFile(settingsFile_); }

 private:
  GlobalsGuard globals_;
  std::string settingsFile_;
};

}  // namespace testing_support
