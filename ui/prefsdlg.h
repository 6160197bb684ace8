#pragma once
// The Preferences dialog "PREFS": the shared directory and the editor with
// their choosers, the space to reserve and the age of logs, the start-up
// state, the scheduling priority and the status window's columns. OK checks
// the fields, and only valid fields reach the settings record.
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/prefs.h"
#include "foundation/shell.h"
#include "ui/winmsg.h"

namespace ui {

// The Preferences command: a settings record of every group for the job
// status window `status`, the dialog owned by `owner` run on it through
// cPrefs::AskUser, which writes the file and applies the settings to the
// running master when the operator accepts; then `statusWindow` (may be
// null) is told that the column choice changed (0x1201). Nonzero when the
// operator accepted.
int ShowPreferences(QWidget* owner, StatusView* status, QWidget* statusWindow);

// Runs "PREFS" modally on `prefs`, owned by the owner ShowPreferences was
// given. 1 when the operator accepted (the record holds the fields), 0 on
// Cancel or when the dialog can't be made.
int PrefsDialogBox(cPrefs& prefs);

// The editor chooser's file types from a table text of "|"-separated pairs
// of description and ";"-separated patterns, as Qt's name filters. "*.*"
// matches every file, as it does in a DOS directory search.
QStringList FileTypeFilters(const QString& table);

LRESULT PREFSDLGPROC(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam);

}  // namespace ui
