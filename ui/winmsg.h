#pragma once
// The window messages of the desktop shell: the numbers the window and
// dialog procedures of this program dispatch on, and the message argument
// types. Qt events are turned into these in one place per window class.
#include <cstdint>

namespace ui {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

enum : unsigned {
  WM_CREATE = 1,
  WM_DESTROY,
  WM_NCDESTROY,
  WM_SIZE,          // wParam a SIZE_ value, lParam width and height
  WM_PAINT,
  WM_ERASEBKGND,
  WM_CLOSE,
  WM_COMMAND,       // wParam id and notification code, lParam the control
  WM_SYSCOMMAND,    // wParam an SC_ value
  WM_INITDIALOG,    // lParam the creation parameter
  WM_LBUTTONDOWN,   // lParam the point, x in the low word
  WM_RBUTTONDOWN,
  WM_DRAWITEM,      // lParam a DrawItem
};

// A list's notifications to its parent (WM_COMMAND's code).
constexpr unsigned LBN_SELCHANGE = 1;
constexpr unsigned LBN_DBLCLK = 2;

// The control kit's messages.
constexpr unsigned WM_CTLATTR = 0xFC0;  // attribute request: wParam the control, lParam kind and part
constexpr unsigned CPM_SETRANGE = 0xFC8;
constexpr unsigned CPM_GETRANGE = 0xFC9;
constexpr unsigned CPM_SETPOS = 0xFCA;
constexpr unsigned CPM_GETPOS = 0xFCB;

// WM_SIZE kinds.
enum : unsigned { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
// WM_SYSCOMMAND commands.
enum : unsigned { SC_CLOSE = 1, SC_MINIMIZE = 2, SC_RESTORE = 3 };
// Command ids the dialog manager sends for Enter and Escape.
enum : int { IDOK = 1, IDCANCEL = 2 };
// Notification codes of WM_COMMAND.
enum : unsigned { BN_CLICKED = 0 };

constexpr LPARAM MAKELPARAM(unsigned low, unsigned high) {
  return static_cast<LPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) { return static_cast<WPARAM>(MAKELPARAM(low, high)); }
constexpr unsigned LOWORD(std::uintmax_t v) { return static_cast<unsigned>(v & 0xFFFFu); }
constexpr unsigned HIWORD(std::uintmax_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFFu); }
// A signed coordinate from a 16-bit half of lParam.
constexpr int SignedWord(unsigned word) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(word)); }

}  // namespace ui
