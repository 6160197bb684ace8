/*
 * Describes the Preferences dialog as tables: member pointers tie check boxes to record fields, so
 * a caller can load or store them in one loop, while two functions give the enabled states at
 * opening and after a click.
 */
#include "core/prefsform.h"

const std::vector<PrefsBox>& PrefsBoxes() {
  static const std::vector<PrefsBox> boxes = {
      {IDC_STATUS, &cPrefs::wStatus},     {IDC_MINSTATUS, &cPrefs::wMinStatus},
      {IDC_TYPE, &cPrefs::wType},         {IDC_MINTYPE, &cPrefs::wMinType},
      {IDC_FRAMES, &cPrefs::wFrames},     {IDC_RECEIVED, &cPrefs::wReceived},
      {IDC_ERRORS, &cPrefs::wErrors},     {IDC_PCTREND, &cPrefs::wPctRend},
      {IDC_RSVSPACE, &cPrefs::wRsvSpace}, {IDC_AGELOGS, &cPrefs::wAgeLogs},
      {IDC_ACTIVATE, &cPrefs::wActivate},
  };
  return boxes;
}

std::vector<PrefsEnable> InitialEnables(const cPrefs& prefs) {
  return {
      {IDC_MINSTATUS, prefs.wStatus != 0}, {IDC_MINTYPE, prefs.wType != 0},
      {IDC_SPACE, prefs.wRsvSpace != 0},   {IDC_SPACEUNIT, prefs.wRsvSpace != 0},
      {IDC_AGE, prefs.wAgeLogs != 0},      {IDC_AGEUNIT, prefs.wAgeLogs != 0},
  };
}

// These pairs must agree with InitialEnables, or a click would govern a different control than the
// opening state did.
int ControlFollowing(int box) {
  switch (box) {
    case IDC_STATUS: return IDC_MINSTATUS;
    case IDC_TYPE: return IDC_MINTYPE;
    case IDC_RSVSPACE: return IDC_SPACE;
    case IDC_AGELOGS: return IDC_AGE;
    default: return 0;
  }
}
