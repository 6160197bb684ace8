#pragma once
// The Yes / Yes to All / No / Cancel question of commands that touch several
// items. A series begins with AM_RESET; after a Yes to All answer every
// further question of the series is answered Yes without asking.
#include "foundation/shell.h"

// AM_RESET forgets a Yes to All and returns 0. Otherwise asks `message`
// under `title` (null: no title) through the shell, offering Yes to All only
// for AM_MULTIPLE. Returns 1 for Yes or Yes to All, 0 for No (also for an
// empty message and a question that could not be shown), -1 for Cancel.
int AskMultiple(const char* title, const char* message, AM_OPTIONS options);
