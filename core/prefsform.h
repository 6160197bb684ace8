#pragma once
// The Preferences dialog as data, with no window system: its controls, the
// setting each check box shows and which controls a setting enables.
#include <cstdint>
#include <vector>

#include "core/prefs.h"

// The controls of the dialog "PREFS".
enum PrefsControl : int {
  IDC_BROWSENETPATH = 3,
  IDC_BROWSEEDITOR = 4,
  IDC_STATUS = 101,
  IDC_MINSTATUS = 102,
  IDC_TYPE = 103,
  IDC_MINTYPE = 104,
  IDC_FRAMES = 105,
  IDC_RECEIVED = 106,
  IDC_ERRORS = 107,
  IDC_PCTREND = 108,
  IDC_RSVSPACE = 109,
  IDC_AGELOGS = 110,
  IDC_ACTIVATE = 111,
  IDC_NETPATH = 120,
  IDC_EDITOR = 121,
  IDC_SPACE = 122,
  IDC_AGE = 123,
  IDC_BYNODES = 130,
  IDC_BYJOBLIST = 131,
  IDC_SPACEUNIT = 200,
  IDC_AGEUNIT = 201,
};

// A check box and the setting of the record it shows.
struct PrefsBox {
  int control;
  std::int16_t cPrefs::*setting;
};
// The eleven check boxes, 101 to 111.
const std::vector<PrefsBox>& PrefsBoxes();

// A control and whether it is enabled.
struct PrefsEnable {
  int control;
  bool enabled;
};
// The enabled states as the dialog opens on `prefs`: each "Minimize" only
// with its column's box, the space field and its unit "MB" only with
// "RsvSpace", the days field and its unit "Days" only with "AgeLogs".
std::vector<PrefsEnable> InitialEnables(const cPrefs& prefs);
// The control that a click on check box `box` enables or grays as the box
// is now checked; 0 for a box that governs none. The units keep the state
// they had when the dialog opened.
int ControlFollowing(int box);
