/*
 * Parses the resource script once, on first use, and looks dialog templates up by name in that one
 * shared result.
 */
#include "ui/templates.h"

#include "platform/resources.h"
#include "resources/rcscript.h"

namespace ui {

const rc::Resources& ProgramResources() {
  static const rc::Resources resources = [] {
    rc::Error error;
    return rc::ParseScript(platform::ResourceScript(), error);
  }();
  return resources;
}

const rc::DialogTemplate* FindTemplate(const char* name) { return name ? rc::FindDialog(ProgramResources(), name) : nullptr; }

}  // namespace ui
