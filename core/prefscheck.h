#pragma once
// The start-up check of the settings: a master whose settings point nowhere
// says so once and does not start, rather than idle on a directory no node
// writes to.

// After LoadInitialPrefs: the settings file named on the command line can be
// read and sets "NetPath"; no path of the file is longer than kMaxPrefPath;
// the shared directory exists and may be listed and written. On the first
// fault, shows one message naming it and returns 0; else returns 1.
int CheckSettings();
