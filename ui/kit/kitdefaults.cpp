/*
 * Counts the users of the dialog class in one static number.
 */
#include "ui/kit/kitdefaults.h"

#include "ui/windowclass.h"

namespace kit {
namespace {

int& Users() {
  static int users = 0;
  return users;
}

const QColor kDialogGrey(192, 192, 192);

}  // namespace

int CPRegisterDefaults() {
  // A failed registration leaves the count at zero, so the next call tries again.
  if (Users() == 0 && !ui::RegisterWindowClass({kDialogClass, true, QBrush(kDialogGrey)})) return 0;
  ++Users();
  return 1;
}

void CPReleaseDefaults() {
  if (Users() == 0) return;
  if (--Users() == 0) ui::UnregisterWindowClass(kDialogClass);
}

}  // namespace kit
