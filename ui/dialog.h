#pragma once
// The dialog manager: dialogs built from their templates, modeless or
// modal, whose messages go to a dialog procedure. A dialog of a kit class
// ("CPDialog" and its clones) asks itself for its brush before it paints.
#include <QWidget>

#include "resources/rcrecords.h"
#include "ui/winmsg.h"

namespace ui {

// A dialog procedure: nonzero when it handled the message.
using DLGPROC = LRESULT (*)(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam);

// Creates the dialog of template `name` (or `tmpl`) owned by `owner` (its
// parent when the template has WS_CHILD), sends it WM_INITDIALOG with
// `param` and shows it when the template has WS_VISIBLE. Null when there is
// no such template or its class isn't registered.
QWidget* CreateDialogParam(const char* name, QWidget* owner, DLGPROC proc, LPARAM param);
QWidget* CreateDialogIndirectParam(const rc::DialogTemplate& tmpl, QWidget* owner, DLGPROC proc, LPARAM param);

// Runs the dialog modally until EndDialog; returns its result, or -1 when
// it can't be created. Timers and other windows' events go on meanwhile.
int DialogBoxParam(const char* name, QWidget* owner, DLGPROC proc, LPARAM param);

// Ends a modal dialog with `result`. False if `dialog` is not a dialog.
bool EndDialog(QWidget* dialog, int result);

// Destroys a dialog (WM_DESTROY reaches its procedure at once).
void DestroyWindow(QWidget* dialog);

// The object word of a dialog, kept for its procedure (null at first).
void* GetDialogObject(QWidget* dialog);
void SetDialogObject(QWidget* dialog, void* object);

}  // namespace ui
