#pragma once
// The Completed Jobs dialog "JOBDONE": the kept formatted logs of the logs
// directory newest first, as they were when it opened, with the date and
// time each was written. The operator opens one or several in the editor,
// or deletes them after confirming each.
#include <QWidget>

#include "ui/winmsg.h"

namespace ui {

// Runs "JOBDONE" modally, owned by `frame`.
void ShowJobsLog(QWidget* frame);

LRESULT LOGSDIALOGPROC(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam);

}  // namespace ui
