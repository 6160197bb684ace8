#pragma once
// The resource script compiled into the program, for the shells that build
// menus and dialogs from its templates (read it with resources/rcscript.h).
#include <string_view>

namespace platform {

std::string_view ResourceScript();

}  // namespace platform
