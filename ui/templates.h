#pragma once
// The dialog templates, menus and accelerators compiled into the program,
// read once. The build has checked the script, so every block is there.
#include "resources/rcrecords.h"

namespace ui {

const rc::Resources& ProgramResources();
// The template `name`, or null.
const rc::DialogTemplate* FindTemplate(const char* name);

}  // namespace ui
