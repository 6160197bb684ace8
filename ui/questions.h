#pragma once
// The modal questions of the desktop shell, all owned by the frame window
// (never by a window a poll cycle may delete): the Yes / Yes to All / No /
// Cancel question "JOBDEL" and the node disconnect question "NODEDISC".
#include <QWidget>
#include <string>

#include "foundation/shell.h"
#include "ui/winmsg.h"

namespace ui {

// "JOBDEL" with `title` as caption (empty: the template's) and `message`;
// Yes to All is offered only for AM_MULTIPLE. 1 Yes, 2 Yes to All, 3 No,
// 4 Cancel (also Escape and Close), 0 when the dialog can't be shown.
int AskQuestionDialog(QWidget* frame, const std::string& title, const std::string& message, AM_OPTIONS options);

// "NODEDISC" naming `nodeName`: 1 Requeue, 2 Abort, 3 Cancel (also Escape
// and Close, which must never abort the node's task).
int AskNodeDisconnectDialog(QWidget* frame, const std::string& nodeName);

LRESULT ASKDLGPROC(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam);
LRESULT NDISCDLGPROC(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam);

}  // namespace ui
