#pragma once
// The frame window's main menu and accelerators, built from their records
// in the resource script: one action per command number, whose enabled and
// checked states are set here and nowhere else.
#include <QMenuBar>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

#include "resources/rcrecords.h"

class QShortcut;

namespace ui {

class cFrameMenu {
 public:
  // Performs a command number.
  using Runner = std::function<void(int command)>;

  // Fills `bar` with the popups of `menu`; its items start grayed and
  // checked as the records say. The accelerators of `table` run their
  // commands while a window of `bar`'s top-level window is active.
  cFrameMenu(QMenuBar* bar, const rc::MenuTemplate& menu, const rc::AcceleratorTable& table, Runner run);

  void Enable(int command, bool enabled);
  void Check(int command, bool checked);
  // Adds an item at the end of popup `popup` (0 the first); false when the
  // menu has no such popup.
  bool Append(int popup, const QString& text, int command);

  // The action of a command, or null.
  QAction* Action(int command) const;
  // Popup `index` (0 the first), or null.
  QMenu* Popup(int index) const;

 private:
  void AddItems(QMenu* menu, const std::vector<rc::MenuItem>& items);
  QAction* AddCommand(QMenu* menu, const QString& text, int command, std::uint32_t flags);

  QPointer<QMenuBar> bar_;
  Runner run_;
  std::vector<QPointer<QMenu>> popups_;
  std::map<int, QPointer<QAction>> actions_;
};

// The key sequence of an accelerator (an empty one for a key we don't map).
QKeySequence AcceleratorKey(const rc::Accelerator& accelerator);

}  // namespace ui
