#pragma once
// The controls of a dialog template: each item becomes a widget of its
// class at its rectangle in pixels, carrying its id (and the object name
// "ctl<id>"). Commands reach the parent as WM_COMMAND.
#include <QString>
#include <QWidget>

#include "resources/dialogunits.h"

namespace ui {

// The control of `item` in `parent`. Never null: every class a template may
// name has a widget (the build refuses any other).
QWidget* CreateControl(const rc::DialogItem& item, QWidget* parent, const rc::DialogUnits& units);

// The first control of `dialog` with `id`, or null.
QWidget* GetDlgItem(QWidget* dialog, int id);

// The text a window shows: its caption, a control's text.
QString GetWindowText(QWidget* window);
void SetWindowText(QWidget* window, const QString& text);
// The text of control `id` of `dialog`; empty (false) when there is no such control.
QString GetDlgItemText(QWidget* dialog, int id);
bool SetDlgItemText(QWidget* dialog, int id, const QString& text);

}  // namespace ui
