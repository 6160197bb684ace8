/*
 * Drives the modal about dialog through its messages. AboutBox opens it with ABOUTDLG as the
 * procedure: the start message fills in the version and memory lines, mouse presses feed the click
 * history, and OK ends it. That history is kept in clickBits, outside the dialog, so InitAbout has
 * to clear it at each opening.
 */
#include "ui/about.h"

#include "foundation/usererror.h"
#include "platform/meminfo.h"
#include "platform/strings.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/images.h"
#include "ui/message.h"

namespace ui {
namespace {

constexpr int kOk = 1, kFreeMemory = 101, kVersion = 103, kNotice = 104, kLogo = 105;
constexpr int kVersionString = 176, kMemoryString = 183;

std::uint8_t clickBits = 0;  // the last eight clicks on the version line

void InitAbout(QWidget* dialog) {
  const char* version = platform::LoadString(kVersionString);
  // The version goes after the text the template gives the line, so a second run on the same
  // dialog would append it twice.
  SetDlgItemText(dialog, kVersion, GetDlgItemText(dialog, kVersion) + (version ? version : "???"));
  platform::MemoryFigures memory;
  platform::ReadMemoryFigures(memory);
  SetDlgItemText(dialog, kFreeMemory,
                 QString::fromStdString(MessageText(kMemoryString, memory.availableKB, memory.totalKB)));
  clickBits = 0;
}

void Click(QWidget* dialog, LPARAM at, bool left) {
  QWidget* line = GetDlgItem(dialog, kVersion);
  const QPoint p(SignedWord(LOWORD(at)), SignedWord(HIWORD(at)));
  // The point comes in dialog coordinates and is mapped to the line's own. A press elsewhere
  // leaves the history as it is.
  if (!line || !line->rect().contains(line->mapFrom(dialog, p))) return;
  // The oldest click falls out at the top. As kCreditPattern has its top bit set, fewer than eight
  // clicks after a reset can't match: seven give at most 127.
  clickBits = static_cast<std::uint8_t>((clickBits << 1) | (left ? 1 : 0));
  if (clickBits != kCreditPattern) return;
  SetDlgItemText(dialog, kNotice, "Brought to you by...");
  SetDlgItemText(dialog, kFreeMemory, "The Velmora developers");
  SetDlgItemText(dialog, kOk, "Rowr!");
}

// The logo centred in its button, at the top left when it is larger.
LRESULT DrawLogo(const DrawItem& item) {
  QPixmap logo = LoadImage("LOGO");
  if (logo.isNull()) return 0;
  // A button 100 wide and a logo 60 wide give x = 20; a logo 140 wide would give -20, which
  // becomes 0.
  const int x = std::max(0, (item.rcItem.width() - logo.width()) / 2);
  const int y = std::max(0, (item.rcItem.height() - logo.height()) / 2);
  item.painter->drawPixmap(item.rcItem.left() + x, item.rcItem.top() + y, logo);
  return 1;
}

}  // namespace

LRESULT ABOUTDLG(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      InitAbout(dialog);
      return 1;
    case WM_COMMAND:
      if (LOWORD(wParam) != kOk) return 0;
      EndDialog(dialog, 1);
      return 1;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DrawItem*>(lParam);
      return item->ctlId == kLogo && item->action == ODA_DRAWENTIRE ? DrawLogo(*item) : 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      Click(dialog, lParam, msg == WM_LBUTTONDOWN);
      return 0;
    default:
      return 0;
  }
}

void AboutBox(QWidget* frame) { DialogBoxParam("ABOUT", frame, ABOUTDLG, 0); }

}  // namespace ui
