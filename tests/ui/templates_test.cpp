// Every dialog template of the program builds into a widget whose controls
// have the template's ids, texts, classes and pixel geometry.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "resources/rcscript.h"
#include "resources/rcsymbols.h"
#include "tests/ui/uitest.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/dlgcls.h"
#include "ui/docwins.h"
#include "ui/kit/kitbutton.h"
#include "ui/kit/kitcanvas.h"
#include "ui/kit/kitmeter.h"
#include "ui/kit/kitstatic.h"
#include "ui/message.h"
#include "ui/ownerdrawbutton.h"
#include "ui/templates.h"
#include "ui/uilook.h"

namespace {

// Builds the program's dialog templates as widgets and compares each result with the parsed
// template it came from. Templates of the document window class are created through PlainDocWindow
// in an MDI area, the rest through CreateDialogIndirectParam with NoProc. Both paths end in
// CheckControls, which asks HasClassOf for the widget type and ShowsIcon for pictures. The smaller
// tests parse short scripts or alter a copied template instead. The window classes registered in
// initTestCase have to exist before a test slot creates a window.
class PlainDocWindow : public ui::cDocWindow {
 public:
  ui::LRESULT DoCmdMessage(ui::WPARAM, ui::LPARAM) override { return 0; }
  ui::LRESULT DoCreateMessage(ui::WPARAM, ui::LPARAM) override { return 0; }
  ui::LRESULT DoPaintMessage() override { return 0; }
};

ui::LRESULT NoProc(QWidget*, unsigned, ui::WPARAM, ui::LPARAM) { return 0; }

// The static type is a number inside the mask, not a set of separate flags, so it is compared
// whole after masking.
bool IsIcon(const rc::DialogItem& item) {
  return (item.cls.predefined == rc::kStatic || item.cls.name == "CPStatic") &&
         (item.style & rc::SS_TYPEMASK) == rc::SS_ICON;
}

// Whether `w` is the widget the item's class makes.
bool HasClassOf(QWidget* w, const rc::DialogItem& item) {
  const std::string& c = item.cls.name;
  if (c == "BUTTON") {
    switch (item.style & rc::BS_TYPEMASK) {
      case rc::BS_OWNERDRAW: return dynamic_cast<ui::OwnerDrawButton*>(w);
      // An owner-drawn widget is refused here even if it also passes the QPushButton cast, so a
      // plain button built as the wrong kind fails.
      default: return dynamic_cast<QPushButton*>(w) && !dynamic_cast<ui::OwnerDrawButton*>(w);
    }
  }
  // The casts give unrelated pointer types, which the conditional operator cannot join, so !!
  // turns each into a bool first.
  if (c == "EDIT") return (item.style & rc::ES_MULTILINE) ? !!dynamic_cast<QPlainTextEdit*>(w) : !!dynamic_cast<QLineEdit*>(w);
  if (c == "STATIC") return dynamic_cast<QLabel*>(w);
  if (c == "LISTBOX") return dynamic_cast<QListWidget*>(w);
  if (c == "CPStatic") return dynamic_cast<kit::KitStatic*>(w);
  if (c == "CPCanvas") return dynamic_cast<kit::KitCanvas*>(w);
  if (c == "CPMeter") return dynamic_cast<kit::KitMeter*>(w);
  if (c == "CPCheckBox") return dynamic_cast<kit::KitCheckBox*>(w);
  if (c == "CPRadioButton") return dynamic_cast<kit::KitRadioButton*>(w);
  // A class not listed above fails the check, so a new control class in a template needs a line
  // here.
  return false;
}

bool ShowsIcon(QWidget* w) {
  if (auto* label = dynamic_cast<QLabel*>(w)) return !label->pixmap().isNull();
  if (auto* kitStatic = dynamic_cast<kit::KitStatic*>(w)) return !kitStatic->stored().bitmap.isNull();
  return false;
}

void CheckControls(QWidget* parent, const rc::DialogTemplate& tmpl) {
  std::vector<QWidget*> controls;
  // Direct children that carry the id property are paired with the items by position, so their
  // order must follow the template's.
  for (QObject* child : parent->children())
    if (child->isWidgetType() && child->property("vlCtlId").isValid()) controls.push_back(static_cast<QWidget*>(child));
  // On a mismatch QCOMPARE returns from this function, so the loop below cannot index tmpl.items
  // past its end.
  QCOMPARE(controls.size(), tmpl.items.size());
  const rc::DialogUnits units = ui::BaseUnits();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const rc::DialogItem& item = tmpl.items[i];
    QWidget* w = controls[i];
    const QString where = QString("%1 line %2").arg(QString::fromStdString(tmpl.name)).arg(item.line);
    QVERIFY2(ui::ControlId(w) == item.id, qPrintable(where));
    QVERIFY2(HasClassOf(w, item), qPrintable(where));
    const rc::PixelRect r = rc::ItemRect(item, units);
    QVERIFY2(w->geometry() == QRect(r.x, r.y, r.width, r.height), qPrintable(where));
    if (IsIcon(item))
      QVERIFY2(ShowsIcon(w), qPrintable(where));
    else
      QVERIFY2(ui::GetWindowText(w) == QString::fromStdString(item.text), qPrintable(where));
    // isHidden() reports the control's own state; isVisible() would also be false whenever the
    // parent is not shown.
    QVERIFY2(w->isHidden() == !(item.style & rc::WS_VISIBLE), qPrintable(where));
    QVERIFY2(w->isEnabled() == !(item.style & rc::WS_DISABLED), qPrintable(where));
  }
}

}  // namespace

class TemplatesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(ui::cDocWindow::Register());
    QVERIFY(ui::cDialogWindow::Register("nCPDialog", "CPDialog"));
  }

  void cleanupTestCase() {
    ui::cDialogWindow::Unregister("nCPDialog");
    ui::cDocWindow::Unregister();
  }

  void everyDialogIsBuiltWithItsControls() {
    const rc::DialogUnits units = ui::BaseUnits();
    // Pins the number of templates, so an empty or shortened list cannot pass by looping less.
    QCOMPARE(ui::ProgramResources().dialogs.size(), std::size_t{9});
    for (const rc::DialogTemplate& tmpl : ui::ProgramResources().dialogs) {
      const QString name = QString::fromStdString(tmpl.name);
      if (tmpl.className == ui::kDocWindowClass) {
        QMdiArea area;
        area.resize(800, 600);
        // Declared after the area, so it is destroyed before it.
        PlainDocWindow doc;
        QVERIFY2(doc.Create(tmpl.name.c_str(), &area), qPrintable(name));
        // The window starts minimized, so it is restored below before its size is compared.
        QVERIFY(doc.window()->isMinimized());
        const rc::PixelRect size = rc::DocWindowRect(tmpl, units, ui::SystemFrameMetrics());
        doc.window()->showNormal();
        QCOMPARE(doc.window()->size(), QSize(size.width, size.height));
        CheckControls(doc.ClientArea(), tmpl);
        vl_test::SaveScreenshot(doc.ClientArea(), name);
        continue;
      }
      QWidget owner;
      owner.resize(700, 500);
      // Declared after owner, so the dialog is deleted first and leaves its parent's child list;
      // otherwise owner would delete it too.
      std::unique_ptr<QWidget> dialog(ui::CreateDialogIndirectParam(tmpl, &owner, NoProc, 0));
      QVERIFY2(dialog, qPrintable(name));
      QCOMPARE(dialog->objectName(), name);
      QCOMPARE(dialog->size(), QSize(units.ToPixelsX(tmpl.cx), units.ToPixelsY(tmpl.cy)));
      QCOMPARE(dialog->windowTitle(), QString::fromStdString(tmpl.caption));
      CheckControls(dialog.get(), tmpl);
      vl_test::SaveScreenshot(dialog.get(), name);
    }
  }

  void aTemplateFontReachesTheDialogAndItsControls() {
    rc::Error error;
    const rc::Resources r = rc::ParseScript(
        "F DIALOG 0, 0, 80, 40 STYLE WS_POPUP FONT 10, \"DejaVu Sans Mono\"\n"
        "BEGIN CONTROL \"Mono\", 7, \"STATIC\", WS_CHILD | WS_VISIBLE, 2, 2, 60, 10 END\n",
        error);
    // Shows the parser's message on failure and returns before r.dialogs[0] is read.
    QCOMPARE(QString::fromStdString(error.message), QString());
    std::unique_ptr<QWidget> dialog(ui::CreateDialogIndirectParam(r.dialogs[0], nullptr, NoProc, 0));
    QVERIFY(dialog);
    QWidget* label = ui::GetDlgItem(dialog.get(), 7);
    // QFontInfo gives the font really in use, while label->font() would just repeat the family
    // asked for, even if it is not installed.
    QCOMPARE(QFontInfo(label->font()).family(), QString("DejaVu Sans Mono"));
    QCOMPARE(label->font().pixelSize(), 10);
    // Positions still come from the base units of the UI font.
    QCOMPARE(label->geometry(), QRect(ui::BaseUnits().ToPixelsX(2), ui::BaseUnits().ToPixelsY(2),
                                      ui::BaseUnits().ToPixelsX(60), ui::BaseUnits().ToPixelsY(10)));
  }

  void everyClassByteMakesItsControl() {
    rc::Error error;
    const rc::Resources r = rc::ParseScript(
        "B DIALOG 0, 0, 100, 100 STYLE WS_POPUP BEGIN\n"
        " CONTROL \"b\", 1, 0x80, WS_CHILD, 0, 0, 20, 10\n CONTROL \"e\", 2, 0x81, WS_CHILD, 0, 0, 20, 10\n"
        " CONTROL \"s\", 3, 0x82, WS_CHILD, 0, 0, 20, 10\n CONTROL \"l\", 4, 0x83, WS_CHILD, 0, 0, 20, 10\n"
        " CONTROL \"v\", 5, 0x84, WS_CHILD, 0, 0, 8, 40\n CONTROL \"c\", 6, 0x85, WS_CHILD, 0, 0, 20, 10\n"
        "END\n",
        error);
    QCOMPARE(QString::fromStdString(error.message), QString());
    std::unique_ptr<QWidget> d(ui::CreateDialogIndirectParam(r.dialogs[0], nullptr, NoProc, 0));
    QVERIFY(d);
    QVERIFY(dynamic_cast<QPushButton*>(ui::GetDlgItem(d.get(), 1)));
    QVERIFY(dynamic_cast<QLineEdit*>(ui::GetDlgItem(d.get(), 2)));
    QVERIFY(dynamic_cast<QLabel*>(ui::GetDlgItem(d.get(), 3)));
    QVERIFY(dynamic_cast<QListWidget*>(ui::GetDlgItem(d.get(), 4)));
    // Item 5 is 8 units wide and 40 high, and its only style is WS_CHILD, so nothing in the script
    // names a direction.
    auto* bar = dynamic_cast<QScrollBar*>(ui::GetDlgItem(d.get(), 5));
    QVERIFY(bar);
    QCOMPARE(bar->orientation(), Qt::Vertical);  // taller than wide
    QVERIFY(dynamic_cast<QComboBox*>(ui::GetDlgItem(d.get(), 6)));
  }

  void aTemplateOfAnUnregisteredClassBuildsNothing() {
    // A copy is changed, so the shared template keeps its class for the other tests.
    rc::DialogTemplate tmpl = *ui::FindTemplate("STATUSBOX");
    tmpl.className = "NoSuchClass";
    QWidget owner;
    QVERIFY(!ui::CreateDialogIndirectParam(tmpl, &owner, NoProc, 0));
    QVERIFY(!ui::CreateDialogParam("NOSUCHTEMPLATE", &owner, NoProc, 0));
  }
};

// The test object is made by a callback inside RunUiTest, after the QApplication that widgets need
// exists.
VL_UI_TEST_MAIN(TemplatesTest)
#include "templates_test.moc"
