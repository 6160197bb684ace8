/*
 * Turns menu and accelerator records into Qt actions and shortcuts that end in one callback, run_,
 * with a command number. The constructor fills the bar and then hangs the shortcuts on its window.
 * AddCommand files an action under its number in actions_, where Enable, Check and the shortcuts
 * look it up.
 */
#include "ui/framemenu.h"

#include <QShortcut>

#include "resources/rcsymbols.h"

namespace ui {
namespace {

// Function keys map by offset: VK_F5 lies 4 above VK_F1 and gives Qt::Key_F1 + 4. A code without a
// case gives Key_unknown, which AcceleratorKey turns into an empty sequence.
Qt::Key VirtualKeyToQt(int key) {
  if (key >= rc::VK_F1 && key <= rc::VK_F12) return static_cast<Qt::Key>(Qt::Key_F1 + (key - rc::VK_F1));
  switch (key) {
    case rc::VK_INSERT: return Qt::Key_Insert;
    case rc::VK_DELETE: return Qt::Key_Delete;
    case rc::VK_HOME: return Qt::Key_Home;
    case rc::VK_END: return Qt::Key_End;
    case rc::VK_PRIOR: return Qt::Key_PageUp;
    case rc::VK_NEXT: return Qt::Key_PageDown;
    case rc::VK_LEFT: return Qt::Key_Left;
    case rc::VK_RIGHT: return Qt::Key_Right;
    case rc::VK_UP: return Qt::Key_Up;
    case rc::VK_DOWN: return Qt::Key_Down;
    case rc::VK_RETURN: return Qt::Key_Return;
    case rc::VK_ESCAPE: return Qt::Key_Escape;
    case rc::VK_TAB: return Qt::Key_Tab;
    case rc::VK_BACK: return Qt::Key_Backspace;
    case rc::VK_SPACE: return Qt::Key_Space;
    default: return Qt::Key_unknown;
  }
}

}  // namespace

QKeySequence AcceleratorKey(const rc::Accelerator& a) {
  Qt::KeyboardModifiers modifiers;
  if (a.modifiers & rc::ACC_SHIFT) modifiers |= Qt::ShiftModifier;
  if (a.modifiers & rc::ACC_CONTROL) modifiers |= Qt::ControlModifier;
  if (a.modifiers & rc::ACC_ALT) modifiers |= Qt::AltModifier;
  // Qt numbers its letter keys by their capitals, so a character entry 'a' (97) becomes 'A' (65),
  // which is Qt::Key_A.
  const Qt::Key key = a.virtKey ? VirtualKeyToQt(a.key) : static_cast<Qt::Key>(QChar(a.key).toUpper().unicode());
  if (key == Qt::Key_unknown) return {};
  return QKeySequence(QKeyCombination(modifiers, key));
}

cFrameMenu::cFrameMenu(QMenuBar* bar, const rc::MenuTemplate& menu, const rc::AcceleratorTable& table, Runner run)
    : bar_(bar), run_(std::move(run)) {
  for (const rc::MenuItem& item : menu.items) {
    if (item.kind == rc::MenuItem::Popup) {
      QMenu* popup = bar->addMenu(QString::fromStdString(item.text));
      popups_.emplace_back(popup);
      AddItems(popup, item.items);
    } else if (item.kind == rc::MenuItem::Command) {
      AddCommand(nullptr, QString::fromStdString(item.text), item.id, item.flags);
    }
  }
  // Read once, so the bar must already sit in its final top-level window. The shortcuts belong to
  // that window and call through `this`, which must live as long as they can fire.
  QWidget* window = bar->window();
  for (const rc::Accelerator& a : table.entries) {
    const QKeySequence key = AcceleratorKey(a);
    if (key.isEmpty()) continue;
    auto* shortcut = new QShortcut(key, window);
    const int command = a.command;
    // An accelerator of a grayed item does nothing, as the menu would.
    QObject::connect(shortcut, &QShortcut::activated, window, [this, command] {
      // Looked up at each press, so the present enabled state counts. A command without a menu
      // item has no action and still runs.
      QAction* action = Action(command);
      if (!action || action->isEnabled()) run_(command);
    });
  }
}

// Nested popups are built by recursion but not added to popups_, so the index in Popup and Append
// counts top-level popups only.
void cFrameMenu::AddItems(QMenu* menu, const std::vector<rc::MenuItem>& items) {
  for (const rc::MenuItem& item : items) {
    switch (item.kind) {
      case rc::MenuItem::Separator: menu->addSeparator(); break;
      case rc::MenuItem::Popup: AddItems(menu->addMenu(QString::fromStdString(item.text)), item.items); break;
      case rc::MenuItem::Command: AddCommand(menu, QString::fromStdString(item.text), item.id, item.flags); break;
    }
  }
}

QAction* cFrameMenu::AddCommand(QMenu* menu, const QString& text, int command, std::uint32_t flags) {
  QAction* action = menu ? menu->addAction(text) : bar_->addAction(text);
  action->setEnabled(!(flags & (rc::MF_GRAYED | rc::MF_INACTIVE)));
  // Items that start unchecked stay uncheckable until Check is called for them.
  if (flags & rc::MF_CHECKED) {
    action->setCheckable(true);
    action->setChecked(true);
  }
  QObject::connect(action, &QAction::triggered, bar_, [this, command] { run_(command); });
  // With a repeated command number the later action takes the entry, and Enable and Check then
  // reach that one.
  actions_[command] = action;
  return action;
}

void cFrameMenu::Enable(int command, bool enabled) {
  if (QAction* action = Action(command)) action->setEnabled(enabled);
}

void cFrameMenu::Check(int command, bool checked) {
  QAction* action = Action(command);
  if (!action) return;
  // An action shows its mark only while checkable, hence this comes with each call.
  action->setCheckable(true);
  action->setChecked(checked);
}

bool cFrameMenu::Append(int popup, const QString& text, int command) {
  QMenu* menu = Popup(popup);
  if (!menu) return false;
  AddCommand(menu, text, command, 0);
  return true;
}

QAction* cFrameMenu::Action(int command) const {
  auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second.data();
}

QMenu* cFrameMenu::Popup(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < popups_.size() ? popups_[index].data() : nullptr;
}

}  // namespace ui
