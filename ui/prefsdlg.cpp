/*
 * Moves the settings between a cPrefs record and the controls of a modal dialog. ShowPreferences
 * registers the dialog function and starts AskUser, which comes back through PrefsDialogBox. The
 * dialog procedure then fills the controls from the record, and OK writes them back after the
 * fields have passed their check. Until then the record is untouched, so Cancel needs no undoing.
 * The two choosers only change the text of a field, which is checked like typed text.
 */
#include "ui/prefsdlg.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>

#include "core/prefsform.h"
#include "core/prefsvalidate.h"
#include "foundation/globals.h"
#include "platform/path.h"
#include "platform/strings.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/images.h"
#include "ui/kit/kitattributes.h"
#include "ui/kit/kitbutton.h"
#include "ui/message.h"
#include "ui/status.h"

namespace ui {
namespace {

constexpr int kFileTypesString = 180;

// The dialog function receives nothing but the record, so the owner is passed through this
// variable. It turns null if the owner is destroyed.
QPointer<QWidget> prefsOwner;  // the owner of the next Preferences dialog

// Null when the control is missing or is no KitButton; Checked then reads false and SetChecked
// does nothing.
kit::KitButton* Box(QWidget* dialog, int id) { return dynamic_cast<kit::KitButton*>(GetDlgItem(dialog, id)); }

bool Checked(QWidget* dialog, int id) {
  kit::KitButton* box = Box(dialog, id);
  return box && box->isChecked();
}

void SetChecked(QWidget* dialog, int id, bool checked) {
  if (kit::KitButton* box = Box(dialog, id)) box->setChecked(checked);
}

void Enable(QWidget* dialog, int id, bool enabled) {
  if (QWidget* control = GetDlgItem(dialog, id)) control->setEnabled(enabled);
}

std::string FieldText(QWidget* dialog, int id) { return WithoutLineBreaks(GetDlgItemText(dialog, id).toStdString()); }

// A path field holds one line: a line break pasted or typed is taken out at
// once, and Enter presses OK as it does in the one-line fields.
class OneLinePath : public QObject {
 public:
  // The edit is the parent and deletes this object with itself, which is why MakeOneLine keeps no
  // pointer to it.
  OneLinePath(QPlainTextEdit* edit, QWidget* dialog) : QObject(edit), dialog_(dialog) {
    edit->installEventFilter(this);
    connect(edit, &QPlainTextEdit::textChanged, this, [edit] {
      const QString text = edit->toPlainText();
      // setPlainText below emits textChanged again; the nested call finds no break left and
      // returns here, which ends the recursion.
      if (!text.contains('\n') && !text.contains('\r')) return;
      edit->setPlainText(QString::fromStdString(WithoutLineBreaks(text.toStdString())));
      edit->moveCursor(QTextCursor::End);
    });
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // Sent as a click on OK, so the key goes through the same check in Accept. Returning true
    // keeps the key from the edit, which would start a new line.
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
  }

 private:
  QWidget* dialog_;
};

void MakeOneLine(QWidget* dialog, int id) {
  if (auto* edit = dynamic_cast<QPlainTextEdit*>(GetDlgItem(dialog, id))) new OneLinePath(edit, dialog);
}

void InitDialog(QWidget* dialog, cPrefs& prefs) {
  // Only WM_INITDIALOG brings the record in lParam, so its address is stored with the dialog for
  // Accept to fetch later.
  SetDialogObject(dialog, &prefs);
  for (const PrefsBox& box : PrefsBoxes()) SetChecked(dialog, box.control, prefs.*box.setting != 0);
  SetChecked(dialog, prefs.wJobOrder ? IDC_BYJOBLIST : IDC_BYNODES, true);
  SetDlgItemText(dialog, IDC_SPACE, QString::number(prefs.wSpace));
  SetDlgItemText(dialog, IDC_AGE, QString::number(prefs.wAge));
  SetDlgItemText(dialog, IDC_NETPATH, QString::fromStdString(prefs.szNetPath));
  SetDlgItemText(dialog, IDC_EDITOR, QString::fromStdString(prefs.szEditor));
  for (const PrefsEnable& rule : InitialEnables(prefs)) Enable(dialog, rule.control, rule.enabled);
  // Attached after the fields are filled, so that filling them doesn't set off the textChanged
  // handler.
  MakeOneLine(dialog, IDC_NETPATH);
  MakeOneLine(dialog, IDC_EDITOR);
}

PrefsFields Fields(QWidget* dialog) {
  return {FieldText(dialog, IDC_NETPATH), FieldText(dialog, IDC_EDITOR), FieldText(dialog, IDC_SPACE),
          FieldText(dialog, IDC_AGE)};
}

// OK: the first invalid field is named and the dialog stays open; else the
// controls go into the record and the dialog ends with 1.
void Accept(QWidget* dialog) {
  auto* prefs = static_cast<cPrefs*>(GetDialogObject(dialog));
  const PrefsFields fields = Fields(dialog);
  std::int16_t space = 0, age = 0;
  // The result is the id of the first bad field, or 0 when all are valid; `space` and `age` then
  // hold the numbers stored below.
  if (const int id = FirstInvalidField(fields, space, age)) {
    QMessageBox box(QMessageBox::Critical, "Error", QString::fromStdString(InvalidFieldMessage(id, fields)),
                    QMessageBox::Ok, dialog);
    box.setObjectName("prefsError");
    box.exec();
    return;
  }
  if (!prefs) return;
  // Each entry pairs a control id with a pointer to a cPrefs member. InitDialog walks the same
  // table the other way, so a box added to it is both loaded and stored.
  for (const PrefsBox& box : PrefsBoxes()) prefs->*box.setting = Checked(dialog, box.control) ? 1 : 0;
  prefs->wJobOrder = Checked(dialog, IDC_BYJOBLIST) ? 1 : 0;
  prefs->wSpace = space;
  prefs->wAge = age;
  prefs->szNetPath = MadeToEndInSeparator(fields.netPath);
  prefs->szEditor = fields.editor;
  EndDialog(dialog, 1);
}

void FocusOk(QWidget* dialog) {
  if (QWidget* ok = GetDlgItem(dialog, IDOK)) ok->setFocus();
}

// The directory chooser: starts in the field's directory; the choice goes
// into the field ending in a separator.
void BrowseNetPath(QWidget* dialog) {
  // Separators of both kinds are then taken off the end, but not the last remaining character:
  // "/srv/net//" becomes "/srv/net", while "/" stays the root.
  std::string start = FieldText(dialog, IDC_NETPATH);
  while (start.size() > 1 && (start.back() == '/' || start.back() == '\\')) start.pop_back();
  QFileDialog chooser(dialog, "Set the Network Path", QString::fromStdString(start));
  chooser.setObjectName("browseNetPath");
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.setFileMode(QFileDialog::Directory);
  chooser.setOption(QFileDialog::ShowDirsOnly);
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
  SetDlgItemText(dialog, IDC_NETPATH,
                 QString::fromStdString(MadeToEndInSeparator(chooser.selectedFiles().first().toStdString())));
}

// The editor chooser: starts on the running master's editor in the
// directory of standard programs, with the file types of the table. Programs
// here carry no extension, so all files are shown at first.
void BrowseEditor(QWidget* dialog) {
  QFileDialog chooser(dialog, "Select an Editor",
                      QString::fromStdString(platform::SplitPath(DefaultEditor()).dir));
  chooser.setObjectName("browseEditor");
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.setFileMode(QFileDialog::ExistingFile);
  const char* table = platform::LoadString(kFileTypesString);
  // A missing table text gives an empty list, and then no filter is selected.
  const QStringList filters = FileTypeFilters(table ? table : "");
  chooser.setNameFilters(filters);
  // The table's last pair is the one selected at first, so the order of the pairs in the string
  // matters.
  if (!filters.isEmpty()) chooser.selectNameFilter(filters.last());
  chooser.selectFile(QString::fromStdString(WinApp::szEditor));
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
  SetDlgItemText(dialog, IDC_EDITOR, chooser.selectedFiles().first());
}

}  // namespace

int ShowPreferences(QWidget* owner, StatusView* status, QWidget* statusWindow) {
  prefsOwner = owner;
  // The owner and the dialog function must both be in place before AskUser, which runs the dialog
  // through them.
  SetPrefsDialog(PrefsDialogBox);
  cPrefs prefs(PREF_ALL, status);
  const int accepted = prefs.AskUser(PREF_ALL);
  if (accepted) SendMessage(statusWindow, WM_COLUMNSCHANGED, 0, 0);
  return accepted;
}

int PrefsDialogBox(cPrefs& prefs) {
  const int result = DialogBoxParam("PREFS", prefsOwner, PREFSDLGPROC, reinterpret_cast<LPARAM>(&prefs));
  // Accept ends the dialog with 1; any other result counts as not accepted.
  return result == 1 ? 1 : 0;
}

// Takes the parts two by two. "Text|*.txt;*.doc|All files (*.*)|*.*|" gives "Text (*.txt *.doc)"
// and "All files (*)"; the closing "|" leaves an empty part without a partner, which the loop
// doesn't reach. An empty description ends the list early.
QStringList FileTypeFilters(const QString& table) {
  const QStringList parts = table.split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    if (description.isEmpty()) break;
    // A description that shows its patterns in parentheses shows ours.
    if (const qsizetype open = description.lastIndexOf(" ("); open > 0 && description.endsWith(')'))
      description.truncate(open);
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns)
      if (pattern == "*.*") pattern = "*";
    filters << description + " (" + patterns.join(' ') + ")";
  }
  return filters;
}

LRESULT PREFSDLGPROC(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      InitDialog(dialog, *reinterpret_cast<cPrefs*>(lParam));
      return 1;
    case WM_CTLATTR:
      // Only the request for the dialog itself is answered here; one for a control inside it gets
      // 0.
      if (HIWORD(static_cast<std::uintmax_t>(lParam)) != kit::kDialog) return 0;
      kit::CPSetCtlBrush(dialog, QBrush(LoadImage("BAKBRUSH")));
      return 1;
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  const int id = static_cast<int>(LOWORD(wParam));
  switch (id) {
    case IDOK: Accept(dialog); return 1;
    case IDCANCEL: EndDialog(dialog, 0); return 1;
    case IDC_BROWSENETPATH:
      BrowseNetPath(dialog);
      // OK gets the focus even after a cancelled chooser.
      FocusOk(dialog);
      return 1;
    case IDC_BROWSEEDITOR:
      BrowseEditor(dialog);
      FocusOk(dialog);
      return 1;
    default:
      // When the clicked box governs another control, that control is enabled or disabled to match
      // its new state; 0 means it governs none. InitialEnables sets the starting state when the
      // dialog opens.
      if (const int follower = ControlFollowing(id)) Enable(dialog, follower, Checked(dialog, id));
      return 0;
  }
}

}  // namespace ui
