/*
 * Maps the symbol names written in a script to their numeric values. Three constant tables, for
 * styles, menu options and virtual keys, share one linear search, and the public functions each
 * pick a table. An unknown name gives an empty optional, leaving it to the caller to decide
 * whether that is an error.
 */
#include "resources/rcsymbols.h"

#include <utility>

namespace rc {
namespace {

// The array size N is deduced, so a table can grow without a count to update. Names have to match
// in case.
template <typename Value, std::size_t N>
std::optional<Value> Lookup(const std::pair<std::string_view, Value> (&table)[N], std::string_view name) {
  for (const auto& [key, value] : table)
    if (key == name) return value;
  return std::nullopt;
}

// Makes the text and the value from one spelling, so the two cannot drift apart.
#define VL_SYMBOL(name) {#name, name}

// Several entries are 0, such as BS_PUSHBUTTON and SS_LEFT, so test the optional itself and not
// the value it holds.
const std::pair<std::string_view, std::uint32_t> kStyles[] = {
    VL_SYMBOL(WS_POPUP), VL_SYMBOL(WS_CHILD), VL_SYMBOL(WS_MINIMIZE), VL_SYMBOL(WS_VISIBLE),
    VL_SYMBOL(WS_DISABLED), VL_SYMBOL(WS_CLIPSIBLINGS), VL_SYMBOL(WS_CLIPCHILDREN),
    VL_SYMBOL(WS_BORDER), VL_SYMBOL(WS_DLGFRAME), VL_SYMBOL(WS_CAPTION), VL_SYMBOL(WS_VSCROLL),
    VL_SYMBOL(WS_HSCROLL), VL_SYMBOL(WS_SYSMENU), VL_SYMBOL(WS_THICKFRAME),
    VL_SYMBOL(WS_MINIMIZEBOX), VL_SYMBOL(WS_MAXIMIZEBOX), VL_SYMBOL(WS_TABSTOP), VL_SYMBOL(WS_GROUP),
    VL_SYMBOL(DS_MODALFRAME), VL_SYMBOL(DS_SETFONT),
    VL_SYMBOL(BS_PUSHBUTTON), VL_SYMBOL(BS_DEFPUSHBUTTON), VL_SYMBOL(BS_CHECKBOX),
    VL_SYMBOL(BS_RADIOBUTTON), VL_SYMBOL(BS_GROUPBOX), VL_SYMBOL(BS_OWNERDRAW),
    VL_SYMBOL(SS_LEFT), VL_SYMBOL(SS_CENTER), VL_SYMBOL(SS_RIGHT), VL_SYMBOL(SS_ICON),
    VL_SYMBOL(ES_LEFT), VL_SYMBOL(ES_CENTER), VL_SYMBOL(ES_RIGHT), VL_SYMBOL(ES_MULTILINE),
    VL_SYMBOL(ES_AUTOVSCROLL), VL_SYMBOL(ES_AUTOHSCROLL),
    VL_SYMBOL(LBS_NOTIFY), VL_SYMBOL(LBS_SORT), VL_SYMBOL(LBS_OWNERDRAWFIXED),
    VL_SYMBOL(LBS_OWNERDRAWVARIABLE), VL_SYMBOL(LBS_HASSTRINGS), VL_SYMBOL(LBS_USETABSTOPS),
    VL_SYMBOL(LBS_EXTENDEDSEL), VL_SYMBOL(LBS_DISABLENOSCROLL),
};

// Written out by hand because the script's words lack the MF_ prefix of the constants.
const std::pair<std::string_view, std::uint32_t> kMenuOptions[] = {
    {"GRAYED", MF_GRAYED}, {"CHECKED", MF_CHECKED}, {"INACTIVE", MF_INACTIVE}, {"HELP", MF_HELP}};

// VK_NONE is left out, so a script that names it is refused and a key found here is at least 1.
const std::pair<std::string_view, int> kVirtualKeys[] = {
    VL_SYMBOL(VK_F1), VL_SYMBOL(VK_F2), VL_SYMBOL(VK_F3), VL_SYMBOL(VK_F4), VL_SYMBOL(VK_F5),
    VL_SYMBOL(VK_F6), VL_SYMBOL(VK_F7), VL_SYMBOL(VK_F8), VL_SYMBOL(VK_F9), VL_SYMBOL(VK_F10),
    VL_SYMBOL(VK_F11), VL_SYMBOL(VK_F12), VL_SYMBOL(VK_INSERT), VL_SYMBOL(VK_DELETE),
    VL_SYMBOL(VK_HOME), VL_SYMBOL(VK_END), VL_SYMBOL(VK_PRIOR), VL_SYMBOL(VK_NEXT),
    VL_SYMBOL(VK_LEFT), VL_SYMBOL(VK_RIGHT), VL_SYMBOL(VK_UP), VL_SYMBOL(VK_DOWN),
    VL_SYMBOL(VK_RETURN), VL_SYMBOL(VK_ESCAPE), VL_SYMBOL(VK_TAB), VL_SYMBOL(VK_BACK),
    VL_SYMBOL(VK_SPACE),
};

#undef VL_SYMBOL

}  // namespace

std::optional<std::uint32_t> StyleValue(std::string_view name) { return Lookup(kStyles, name); }
std::optional<std::uint32_t> MenuOptionValue(std::string_view name) { return Lookup(kMenuOptions, name); }
std::optional<int> VirtualKeyValue(std::string_view name) { return Lookup(kVirtualKeys, name); }

}  // namespace rc
