/*
 * Builds the widgets of a dialog from its template items and gives one way to reach their text.
 * CreateControl has CreateWidget choose the widget by class and style, then sets what the controls
 * share, such as id, place and focus. Buttons report clicks through NotifyParent. The Dlg
 * functions find a control by its id and hand it to GetWindowText or SetWindowText, which sort out
 * the widget type.
 */
#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>

#include "resources/rcsymbols.h"
#include "ui/images.h"
#include "ui/kit/kitbutton.h"
#include "ui/kit/kitcanvas.h"
#include "ui/kit/kitmeter.h"
#include "ui/kit/kitstatic.h"
#include "ui/message.h"
#include "ui/ownerdrawbutton.h"

namespace ui {
namespace {

template <typename Button>
QWidget* NotifyingButton(QWidget* parent, const QString& text) {
  auto* button = new Button(text, parent);
  // Qt sends clicked for a user's click or click(), not for setChecked, so code that sets a check
  // mark causes no command. With the button as context, the connection goes when it does.
  QObject::connect(button, &QAbstractButton::clicked, button, [button] { NotifyParent(button, BN_CLICKED); });
  return button;
}

QWidget* CreateButton(std::uint32_t style, const QString& text, QWidget* parent) {
  // The type is a number in the masked bits, not a set of flags, so it is compared whole. A group
  // box sends no command, and a type without a case becomes a push button.
  switch (style & rc::BS_TYPEMASK) {
    case rc::BS_CHECKBOX: return NotifyingButton<QCheckBox>(parent, text);
    case rc::BS_RADIOBUTTON: return NotifyingButton<QRadioButton>(parent, text);
    case rc::BS_GROUPBOX: return new QGroupBox(text, parent);
    case rc::BS_OWNERDRAW: return NotifyingButton<OwnerDrawButton>(parent, text);
    default: return NotifyingButton<QPushButton>(parent, text);
  }
}

Qt::Alignment HorizontalAlignment(std::uint32_t typeBits) {
  if (typeBits == rc::SS_CENTER) return Qt::AlignHCenter;  // ES_CENTER has the same value
  if (typeBits == rc::SS_RIGHT) return Qt::AlignRight;
  return Qt::AlignLeft;
}

QWidget* CreateEdit(std::uint32_t style, const QString& text, QWidget* parent) {
  // The alignment and border bits are used for the single-line field only.
  if (style & rc::ES_MULTILINE) {
    auto* edit = new QPlainTextEdit(text, parent);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return edit;
  }
  auto* edit = new QLineEdit(text, parent);
  edit->setAlignment(HorizontalAlignment(style & 0x3u) | Qt::AlignVCenter);
  edit->setFrame(style & rc::WS_BORDER);
  return edit;
}

QWidget* CreateStatic(std::uint32_t style, const QString& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  if ((style & rc::SS_TYPEMASK) == rc::SS_ICON) {
    // For an icon the item's text is the name of the image. The label itself then has no text, so
    // GetWindowText returns an empty string for it, and SetWindowText would replace the picture.
    label->setPixmap(LoadImage(text));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
  }
  // Without this Qt guesses the format, and text that looks like markup would be shown as rich
  // text.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setWordWrap(true);
  label->setAlignment(HorizontalAlignment(style & rc::SS_TYPEMASK) | Qt::AlignTop);
  return label;
}

QWidget* CreateListBox(std::uint32_t style, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setSortingEnabled(style & rc::LBS_SORT);
  list->setSelectionMode((style & rc::LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                                                      : QAbstractItemView::SingleSelection);
  list->setVerticalScrollBarPolicy((style & rc::LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  list->setFrameShape((style & rc::WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
  return list;
}

// Handles the classes known by name. A name that matches none of the tests ends as a
// KitRadioButton, so a new class needs its own test before that branch.
QWidget* CreateKitControl(const rc::DialogItem& item, const QString& text, QWidget* parent) {
  const std::string& name = item.cls.name;
  if (name == "CPStatic") {
    auto* label = new kit::KitStatic(parent);
    label->setText(text);
    label->setAlignment(HorizontalAlignment(item.style & rc::SS_TYPEMASK));
    if ((item.style & rc::SS_TYPEMASK) == rc::SS_ICON) label->SetBitmap(label, LoadImage(text));
    return label;
  }
  if (name == "CPCanvas") return new kit::KitCanvas(parent);
  if (name == "CPMeter") return new kit::KitMeter(parent);
  kit::KitButton* button;
  if (name == "CPCheckBox")
    button = new kit::KitCheckBox(parent);
  else
    button = new kit::KitRadioButton(parent);
  button->setText(text);
  return button;
}

QWidget* CreateWidget(const rc::DialogItem& item, QWidget* parent) {
  const QString text = QString::fromStdString(item.text);
  switch (item.cls.predefined) {
    case rc::kButton: return CreateButton(item.style, text, parent);
    case rc::kEdit: return CreateEdit(item.style, text, parent);
    case rc::kStatic: return CreateStatic(item.style, text, parent);
    case rc::kListBox: return CreateListBox(item.style, parent);
    // The longer side gives the direction: 10 wide and 60 high is vertical, a square one
    // horizontal.
    case rc::kScrollBar: return new QScrollBar(item.cy > item.cx ? Qt::Vertical : Qt::Horizontal, parent);
    case rc::kComboBox: return new QComboBox(parent);
    default: return CreateKitControl(item, text, parent);
  }
}

}  // namespace

QWidget* CreateControl(const rc::DialogItem& item, QWidget* parent, const rc::DialogUnits& units) {
  QWidget* control = CreateWidget(item, parent);
  SetControlId(control, item.id);
  control->setObjectName(QStringLiteral("ctl%1").arg(item.id));
  control->setWindowTitle(QString::fromStdString(item.text));  // every control keeps its text
  const rc::PixelRect r = rc::ItemRect(item, units);
  control->setGeometry(r.x, r.y, r.width, r.height);
  // An explicit hide keeps the control hidden when the dialog is shown, which otherwise shows its
  // children too.
  if (!(item.style & rc::WS_VISIBLE)) control->hide();
  if (item.style & rc::WS_DISABLED) control->setEnabled(false);
  // A control without the tab stop style drops out of the Tab order but still takes focus by a
  // click. Widgets that take no focus, such as labels, stay that way.
  if (item.style & rc::WS_TABSTOP)
    control->setFocusPolicy(Qt::StrongFocus);
  else if (control->focusPolicy() != Qt::NoFocus)
    control->setFocusPolicy(Qt::ClickFocus);
  return control;
}

QWidget* GetDlgItem(QWidget* dialog, int id) {
  if (!dialog) return nullptr;
  // Looks at direct children only, so a control nested in another widget isn't found.
  for (QObject* child : dialog->children())
    if (child->isWidgetType() && ControlId(static_cast<QWidget*>(child)) == id) return static_cast<QWidget*>(child);
  return nullptr;
}

QString GetWindowText(QWidget* window) {
  if (!window) return {};
  if (window->isWindow()) return window->windowTitle();
  if (auto* w = dynamic_cast<QLabel*>(window)) return w->text();
  if (auto* w = dynamic_cast<QAbstractButton*>(window)) return w->text();
  if (auto* w = dynamic_cast<QLineEdit*>(window)) return w->text();
  if (auto* w = dynamic_cast<QPlainTextEdit*>(window)) return w->toPlainText();
  if (auto* w = dynamic_cast<QGroupBox*>(window)) return w->title();
  if (auto* w = dynamic_cast<kit::KitStatic*>(window)) return w->text();
  if (auto* w = dynamic_cast<kit::KitButton*>(window)) return w->text();
  // Lists, combo boxes and scroll bars match no test above and return the title CreateControl gave
  // them.
  return window->windowTitle();
}

// Has to test the same types in the same order as GetWindowText, or a text set here might not be
// the one read back. The title from CreateControl isn't updated for a control with a text of its
// own.
void SetWindowText(QWidget* window, const QString& text) {
  if (!window) return;
  if (window->isWindow()) window->setWindowTitle(text);
  else if (auto* w = dynamic_cast<QLabel*>(window)) w->setText(text);
  else if (auto* w = dynamic_cast<QAbstractButton*>(window)) w->setText(text);
  else if (auto* w = dynamic_cast<QLineEdit*>(window)) w->setText(text);
  else if (auto* w = dynamic_cast<QPlainTextEdit*>(window)) w->setPlainText(text);
  else if (auto* w = dynamic_cast<QGroupBox*>(window)) w->setTitle(text);
  else if (auto* w = dynamic_cast<kit::KitStatic*>(window)) w->setText(text);
  else if (auto* w = dynamic_cast<kit::KitButton*>(window)) w->setText(text);
  else window->setWindowTitle(text);
}

QString GetDlgItemText(QWidget* dialog, int id) { return GetWindowText(GetDlgItem(dialog, id)); }

bool SetDlgItemText(QWidget* dialog, int id, const QString& text) {
  QWidget* control = GetDlgItem(dialog, id);
  if (!control) return false;
  SetWindowText(control, text);
  return true;
}

}  // namespace ui
