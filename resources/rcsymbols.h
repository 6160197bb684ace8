#pragma once
// The symbols a resource script may use in styles, menu options and
// accelerators, with the values this program gives them. The window styles
// occupy the high word; each control class reads its own low word.
#include <cstdint>
#include <optional>
#include <string_view>

namespace rc {

// Window styles.
constexpr std::uint32_t WS_POPUP = 0x80000000u;
constexpr std::uint32_t WS_CHILD = 0x40000000u;
constexpr std::uint32_t WS_MINIMIZE = 0x20000000u;
constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
constexpr std::uint32_t WS_DISABLED = 0x08000000u;
constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000u;
constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000u;
constexpr std::uint32_t WS_BORDER = 0x01000000u;
constexpr std::uint32_t WS_DLGFRAME = 0x00800000u;
constexpr std::uint32_t WS_CAPTION = WS_BORDER | WS_DLGFRAME;  // a caption has both
constexpr std::uint32_t WS_VSCROLL = 0x00400000u;
constexpr std::uint32_t WS_HSCROLL = 0x00200000u;
constexpr std::uint32_t WS_SYSMENU = 0x00100000u;
constexpr std::uint32_t WS_THICKFRAME = 0x00080000u;
constexpr std::uint32_t WS_MINIMIZEBOX = 0x00040000u;
constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00020000u;
constexpr std::uint32_t WS_TABSTOP = 0x00010000u;
constexpr std::uint32_t WS_GROUP = 0x00008000u;

// Dialog styles (low word of a dialog's style).
constexpr std::uint32_t DS_MODALFRAME = 0x0080u;
constexpr std::uint32_t DS_SETFONT = 0x0040u;  // the template names a font

// Button styles: a type in the low four bits.
constexpr std::uint32_t BS_TYPEMASK = 0x000Fu;
constexpr std::uint32_t BS_PUSHBUTTON = 0x0000u;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x0001u;
constexpr std::uint32_t BS_CHECKBOX = 0x0002u;
constexpr std::uint32_t BS_RADIOBUTTON = 0x0003u;
constexpr std::uint32_t BS_GROUPBOX = 0x0004u;
constexpr std::uint32_t BS_OWNERDRAW = 0x0005u;

// Static styles: a type in the low four bits.
constexpr std::uint32_t SS_TYPEMASK = 0x000Fu;
constexpr std::uint32_t SS_LEFT = 0x0000u;
constexpr std::uint32_t SS_CENTER = 0x0001u;
constexpr std::uint32_t SS_RIGHT = 0x0002u;
constexpr std::uint32_t SS_ICON = 0x0003u;  // the text names the icon

// Edit styles.
constexpr std::uint32_t ES_LEFT = 0x0000u;
constexpr std::uint32_t ES_CENTER = 0x0001u;
constexpr std::uint32_t ES_RIGHT = 0x0002u;
constexpr std::uint32_t ES_MULTILINE = 0x0004u;
constexpr std::uint32_t ES_AUTOVSCROLL = 0x0008u;
constexpr std::uint32_t ES_AUTOHSCROLL = 0x0010u;

// List box styles.
constexpr std::uint32_t LBS_NOTIFY = 0x0001u;
constexpr std::uint32_t LBS_SORT = 0x0002u;
constexpr std::uint32_t LBS_OWNERDRAWFIXED = 0x0004u;
constexpr std::uint32_t LBS_OWNERDRAWVARIABLE = 0x0008u;
constexpr std::uint32_t LBS_HASSTRINGS = 0x0010u;
constexpr std::uint32_t LBS_USETABSTOPS = 0x0020u;
constexpr std::uint32_t LBS_EXTENDEDSEL = 0x0040u;
constexpr std::uint32_t LBS_DISABLENOSCROLL = 0x0080u;

// Menu item options.
constexpr std::uint32_t MF_GRAYED = 0x0001u;
constexpr std::uint32_t MF_CHECKED = 0x0002u;
constexpr std::uint32_t MF_INACTIVE = 0x0004u;
constexpr std::uint32_t MF_HELP = 0x0008u;

// Accelerator modifiers.
constexpr std::uint32_t ACC_SHIFT = 0x1u;
constexpr std::uint32_t ACC_CONTROL = 0x2u;
constexpr std::uint32_t ACC_ALT = 0x4u;

// Virtual keys an accelerator may name (VK_F1 ... VK_F12 are consecutive).
enum VirtualKey {
  VK_NONE = 0,
  VK_F1, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
  VK_INSERT, VK_DELETE, VK_HOME, VK_END, VK_PRIOR, VK_NEXT,
  VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_RETURN, VK_ESCAPE, VK_TAB, VK_BACK, VK_SPACE,
};

// The value of a style symbol (WS_, DS_, BS_, SS_, ES_, LBS_), if it is one.
std::optional<std::uint32_t> StyleValue(std::string_view name);
// The value of a menu item option (GRAYED, CHECKED, INACTIVE, HELP).
std::optional<std::uint32_t> MenuOptionValue(std::string_view name);
// The value of a virtual key name (VK_F4, ...).
std::optional<int> VirtualKeyValue(std::string_view name);

}  // namespace rc
