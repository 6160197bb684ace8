// The control kit: attribute requests answered by the parent and defaults
// kept, no extra paint from answers, the meter's colours by pixel probes,
// static texts aligned as their style asks, radio groups and check boxes.
#include <QLabel>
#include <QtTest>

#include "resources/rcscript.h"
#include "tests/ui/uitest.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/kit/kitbutton.h"
#include "ui/kit/kitdefaults.h"
#include "ui/kit/kitmeter.h"
#include "ui/kit/kitstatic.h"
#include "ui/ledfont.h"
#include "ui/message.h"

namespace {

// These two greens are both the colours KitProc hands out and the values the pixel probes expect.
// The probes compare for exact equality, so a change here moves both sides together.
const QColor kGreen(0, 255, 0), kDarkGreen(0, 90, 0), kBlack(0, 0, 0);
// The dialog's background when KitProc sets no brush for it.
const QColor kDialogGrey(192, 192, 192);

// The order of the lines matters as well as the ids. The static text 40 stands between the radio
// buttons 33 and 34 and so splits the five buttons into two groups. Controls 12 and 13 share one
// text and one width, so only their style can account for different margins.
const char kScript[] =
    "KIT DIALOG 0, 0, 200, 120\n"
    "STYLE WS_POPUP | WS_VISIBLE\n"
    "CLASS \"CPDialog\"\n"
    "BEGIN\n"
    "  CONTROL \"LED\", 10, \"CPStatic\", WS_CHILD | WS_VISIBLE, 4, 4, 60, 10\n"
    "  CONTROL \"Plain\", 11, \"CPStatic\", WS_CHILD | WS_VISIBLE, 70, 4, 60, 10\n"
    "  CONTROL \"\", 20, \"CPMeter\", WS_CHILD | WS_VISIBLE, 4, 20, 160, 12\n"
    "  CONTROL \"One\", 31, \"CPRadioButton\", WS_CHILD | WS_VISIBLE, 4, 40, 50, 10\n"
    "  CONTROL \"Two\", 32, \"CPRadioButton\", WS_CHILD | WS_VISIBLE, 4, 52, 50, 10\n"
    "  CONTROL \"Three\", 33, \"CPRadioButton\", WS_CHILD | WS_VISIBLE, 4, 64, 50, 10\n"
    "  CONTROL \"Apart\", 40, \"CPStatic\", WS_CHILD | WS_VISIBLE, 4, 76, 50, 10\n"
    "  CONTROL \"Four\", 34, \"CPRadioButton\", WS_CHILD | WS_VISIBLE, 4, 88, 50, 10\n"
    "  CONTROL \"Five\", 35, \"CPRadioButton\", WS_CHILD | WS_VISIBLE, 4, 100, 50, 10\n"
    "  CONTROL \"Check\", 50, \"CPCheckBox\", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 100, 40, 50, 10\n"
    "  CONTROL \"Mid\", 12, \"CPStatic\", SS_CENTER | WS_CHILD | WS_VISIBLE, 100, 64, 90, 10\n"
    "  CONTROL \"Mid\", 13, \"CPStatic\", SS_RIGHT | WS_CHILD | WS_VISIBLE, 100, 76, 90, 10\n"
    "END\n";

// What the test's dialog procedure answers and saw.
struct Answers {
  // KitProc passes the address of this font to the kit, so it has to be filled before a dialog can
  // ask for attributes.
  QFont led;
  // When false, KitProc still returns 1 for the dialog's request but sets no brush.
  bool answerDialog = true;
  std::vector<std::pair<int, unsigned>> requests;  // (control id, kind << 16 | part)
  // The low words of wParam from WM_COMMAND, in order of arrival.
  std::vector<int> commands;
} answers;

// Returns 1 for commands and attribute requests and 0 for the rest. The return value does not tell
// whether an attribute was set: control 11 also gets 1, and yet nothing is set for it.
ui::LRESULT KitProc(QWidget* dialog, unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (msg == ui::WM_COMMAND) {
    answers.commands.push_back(static_cast<int>(ui::LOWORD(wParam)));
    return 1;
  }
  if (msg != ui::WM_CTLATTR) return 0;
  // An attribute request carries the asking widget as a pointer in wParam, with the kind in the
  // high word of lParam and the part in the low word.
  auto* control = reinterpret_cast<QWidget*>(wParam);
  const unsigned kind = ui::HIWORD(static_cast<std::uintmax_t>(lParam)), part = ui::LOWORD(static_cast<std::uintmax_t>(lParam));
  answers.requests.push_back({ui::ControlId(control), kind << 16 | part});
  if (kind == kit::kDialog && answers.answerDialog) kit::CPSetCtlBrush(dialog, QBrush(kBlack));
  // Control 11 is left out on purpose of the test: it gets neither brush nor font and so shows
  // what the kit does by default.
  if (kind == kit::kStaticText && ui::ControlId(control) != 11) {
    kit::CPSetCtlBrush(control, QBrush(kBlack));
    kit::CPSetCtlFont(control, &answers.led, kGreen);
  }
  if (kind == kit::kMeter) {
    // The done part gets the LED font with its colour. Any other part passes a null font and so
    // gives a colour alone.
    if (part == kit::kPartMeterDone)
      kit::CPSetCtlFont(control, &answers.led, kGreen);
    else
      kit::CPSetCtlFont(control, nullptr, kDarkGreen);
  }
  return 1;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  // The filter sees each event before the widget does. Counting starts here, so paints delivered
  // earlier are not included.
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int count = 0;

 protected:
  // Returning false lets the event go on to the widget, which therefore still paints and still
  // sends its attribute requests.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};

// Looks for an exact match, so a blended shade does not count. The loops include bottom() and
// right(), since a QRect of height 10 at 0 has its bottom at 9. The area must lie inside the
// image.
bool AnyPixel(const QImage& image, const QRect& area, const QColor& color) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) == color) return true;
  return false;
}

}  // namespace

class KitTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the tests. The font and the parsed script are shared, while each test gets a
  // dialog of its own from init().
  void initTestCase() {
    QString error;
    led_ = ui::LoadLedFont(ui::EmbeddedLedFont(), error);
    QVERIFY2(led_, qPrintable(error));
    answers.led = led_->font;
    rc::Error parseError;
    resources_ = rc::ParseScript(kScript, parseError);
    // An empty message means the script parsed. Comparing the text rather than a flag prints the
    // parser's message on failure.
    QCOMPARE(QString::fromStdString(parseError.message), QString());
  }

  // Runs before each test. The answers are reset and given their font before the dialog is
  // created, because KitProc may be asked as soon as the dialog exists. Resetting them afterwards
  // would lose requests that the tests look for.
  void init() {
    answers = Answers();
    answers.led = led_->font;
    dialog_.reset(ui::CreateDialogIndirectParam(resources_.dialogs[0], nullptr, KitProc, 0));
    QVERIFY(dialog_);
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
  }

  // The dialog goes after each test, so no control is left using the LED font when
  // cleanupTestCase() unloads it.
  void cleanup() { dialog_.reset(); }

  void cleanupTestCase() { ui::UnloadLedFont(*led_); }

  // Grabs the whole dialog and cuts the controls out of that image, so that a control without a
  // brush is seen with the dialog's background behind it.
  void theParentAnswersAndWhatItLeavesKeepsTheDefault() {
    const QImage all = vl_test::Grab(dialog_.get());
    const QImage led = all.copy(ui::GetDlgItem(dialog_.get(), 10)->geometry());
    QCOMPARE(led.pixelColor(0, 0), kBlack);                  // the brush given
    QVERIFY(AnyPixel(led, led.rect(), kGreen));               // the text colour given
    const QImage plain = all.copy(ui::GetDlgItem(dialog_.get(), 11)->geometry());
    QCOMPARE(plain.pixelColor(0, 0), kBlack);                 // no brush: the dialog's shows through
    QVERIFY(AnyPixel(plain, plain.rect(), QColor(0, 0, 0)));  // the kit's default black text
    QVERIFY(!AnyPixel(plain, plain.rect(), kGreen));
    // The dialog asked itself (kind 5), the statics asked for the whole control.
    auto asked = [](int id, unsigned what) {
      // Searches the whole record, so neither the order nor repeated requests matter. A kind
      // shifted by 16 with nothing added is part 0, the whole control.
      return std::find(answers.requests.begin(), answers.requests.end(), std::make_pair(id, what)) != answers.requests.end();
    };
    QVERIFY(asked(ui::ControlId(dialog_.get()), kit::kDialog << 16));
    QVERIFY(asked(10, kit::kStaticText << 16));
    QVERIFY(asked(20, kit::kMeter << 16 | kit::kPartMeterDone));
    QVERIFY(asked(20, kit::kMeter << 16 | kit::kPartMeterLeft));
  }

  // The text's margins inside the control: left-aligned at the left edge,
  // centred with equal margins, right-aligned at the right edge. An LED glyph's
  // advance ends in a blank dot column, so the ink of a centred text sits up
  // to a pixel left of the middle, one more for the halving.
  void staticTextsAlignAsTheirStyleAsks_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("alignment");
    QTest::newRow("left") << 10 << int(Qt::AlignLeft);
    QTest::newRow("centre") << 12 << int(Qt::AlignHCenter);
    QTest::newRow("right") << 13 << int(Qt::AlignRight);
  }
  // Measures the ink by its leftmost and rightmost green columns. In a control 90 pixels wide with
  // ink from 35 to 53, the margins are 35 and 90 - 1 - 53 = 36, which differ by 1 and pass as
  // centred.
  void staticTextsAlignAsTheirStyleAsks() {
    QFETCH(int, id);
    QFETCH(int, alignment);
    const QImage image = vl_test::Grab(dialog_.get()).copy(ui::GetDlgItem(dialog_.get(), id)->geometry());
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == kGreen) left = std::min(left, x), right = std::max(right, x);
    // With no green pixel at all, right keeps its starting value of -1 and the margins would mean
    // nothing.
    QVERIFY(right >= 0);
    const int before = left, after = image.width() - 1 - right;
    const QByteArray margins = QString("margins %1 and %2").arg(before).arg(after).toUtf8();
    if (alignment == Qt::AlignLeft) QVERIFY2(before <= 2 && after > 10, margins);
    if (alignment == Qt::AlignHCenter) QVERIFY2(std::abs(before - after) <= 2, margins);
    if (alignment == Qt::AlignRight) QVERIFY2(after <= 2 && before > 10, margins);
  }

  // The probe lies two pixels in from the bottom right corner, where the script places no control.
  void anUnansweredDialogKeepsTheKitsGrey() {
    answers.answerDialog = false;
    // The dialog was already painted black once; this repaint asks again, now without getting a
    // brush.
    dialog_->repaint();
    QCOMPARE(vl_test::Grab(dialog_.get()).pixelColor(dialog_->width() - 2, dialog_->height() - 2), kDialogGrey);
  }

  void answersDuringTheRequestScheduleNoPaintButLaterCallsDo() {
    QWidget* led = ui::GetDlgItem(dialog_.get(), 10);
    // Delivers paints still pending from showing the dialog, which would otherwise be counted.
    QCoreApplication::processEvents();
    PaintCounter counter(led);
    led->repaint();  // asks, and the parent sets brush and font during the request
    // An update scheduled by the answers would arrive in these rounds and raise the count to 2.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QCOMPARE(counter.count, 1);
    QVERIFY(kit::CPSetCtlBrush(led, QBrush(kGreen)));  // outside a request: repainted
    QTRY_COMPARE(counter.count, 2);
  }

  void onlyKitWindowsTakeAttributes() {
    QLabel label;
    QVERIFY(!kit::CPSetCtlFont(&label, nullptr, kGreen));
    QVERIFY(!kit::CPSetCtlBitmap(&label, QPixmap()));
    QVERIFY(!kit::CPSetCtlBrush(&label, QBrush(kGreen)));
    QVERIFY(kit::CPSetCtlBrush(dialog_.get(), QBrush(kGreen)));
    // A copy, so that clearing the class leaves the shared template whole for the other tests. The
    // two dialogs differ only in their class name, which decides whether attributes are taken.
    rc::DialogTemplate plain = resources_.dialogs[0];
    plain.className.clear();
    std::unique_ptr<QWidget> other(ui::CreateDialogIndirectParam(plain, nullptr, KitProc, 0));
    QVERIFY(!kit::CPSetCtlBrush(other.get(), QBrush(kGreen)));
  }

  // The position is not cut to the range: with a range of 100, a position of 250 is read back as
  // 250. Only the percentage shown is limited, as meterColours() checks.
  void meterMessagesKeepRangeAndPosition() {
    QWidget* meter = ui::GetDlgItem(dialog_.get(), 20);
    QCOMPARE(ui::SendMessage(meter, ui::CPM_GETRANGE, 0, 0), 100);
    ui::SendMessage(meter, ui::CPM_SETPOS, 250, 0);
    QCOMPARE(ui::SendMessage(meter, ui::CPM_GETPOS, 0, 0), 250);
    ui::SendMessage(meter, ui::CPM_SETRANGE, 0, 0);
    QCOMPARE(ui::SendMessage(meter, ui::CPM_GETRANGE, 0, 0), 0);
    QCOMPARE(static_cast<kit::KitMeter*>(meter)->Percent(), 0);  // an empty range shows 0
  }

  void meterColours_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("shown");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("50") << 50 << 50;
    QTest::newRow("100") << 100 << 100;
    QTest::newRow("250") << 250 << 100;
  }

  void meterColours() {
    QFETCH(int, position);
    QFETCH(int, shown);
    auto* meter = static_cast<kit::KitMeter*>(ui::GetDlgItem(dialog_.get(), 20));
    ui::SendMessage(meter, ui::CPM_SETPOS, static_cast<ui::WPARAM>(position), 0);
    QCOMPARE(meter->Percent(), shown);
    const QImage image = vl_test::Grab(meter);
    // The first column of the part not yet done. At 0 it is 0 and at 100 it is w, so one of the
    // two parts is then empty.
    const int w = image.width(), mid = image.height() / 2, split = w * shown / 100;
    // Far from the centred text: the done part green, the rest dark green.
    QCOMPARE(image.pixelColor(2, mid), shown > 0 ? kGreen : kDarkGreen);
    QCOMPARE(image.pixelColor(w - 3, mid), shown == 100 ? kGreen : kDarkGreen);
    // The text: dark green over the done part, green over the rest, and
    // nothing else (the LED font has no antialiasing).
    const QRect text(w / 2 - 20, 0, 40, image.height());
    // "Left" here means the part still to do, not the left side. Text crossing the split changes
    // colour there, so at 50 both flags must become true, and at 0 or 100 just one.
    bool darkOnDone = false, greenOnLeft = false;
    for (int y = text.top(); y <= text.bottom(); ++y)
      for (int x = text.left(); x <= text.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        QVERIFY(c == kGreen || c == kDarkGreen);
        darkOnDone |= x < split && c == kDarkGreen;
        greenOnLeft |= x >= split && c == kGreen;
      }
    QCOMPARE(darkOnDone, shown > 0);
    QCOMPARE(greenOnLeft, shown < 100);
  }

  // A group is the unbroken run of radio buttons around the one asked, in the script's order.
  void consecutiveRadioButtonsFormOneGroup() {
    auto radio = [this](int id) { return static_cast<kit::KitRadioButton*>(ui::GetDlgItem(dialog_.get(), id)); };
    QCOMPARE(radio(32)->Group(), (std::vector<kit::KitRadioButton*>{radio(31), radio(32), radio(33)}));
    QCOMPARE(radio(35)->Group(), (std::vector<kit::KitRadioButton*>{radio(34), radio(35)}));
    QTest::mouseClick(radio(31), Qt::LeftButton);
    QTest::mouseClick(radio(34), Qt::LeftButton);
    QTest::mouseClick(radio(33), Qt::LeftButton);
    QVERIFY(!radio(31)->isChecked());
    QVERIFY(radio(33)->isChecked());
    QVERIFY(radio(34)->isChecked());  // the other group keeps its choice
    // Three clicks give three commands: button 31 sends none when the click on 33 unchecks it.
    QCOMPARE(answers.commands, (std::vector<int>{31, 34, 33}));
  }

  void aCheckBoxTogglesByClickAndSpace() {
    auto* check = static_cast<kit::KitCheckBox*>(ui::GetDlgItem(dialog_.get(), 50));
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(check->isChecked());
    check->setFocus();
    QTest::keyClick(check, Qt::Key_Space);
    QVERIFY(!check->isChecked());
    // Each toggle sends one command, whether by mouse or by key.
    QCOMPARE(answers.commands, (std::vector<int>{50, 50}));
  }

 private:
  std::optional<ui::LedFont> led_;
  rc::Resources resources_;
  // Owns the controls too, so pointers from GetDlgItem() are good only until cleanup().
  std::unique_ptr<QWidget> dialog_;
};

VL_UI_TEST_MAIN(KitTest)
#include "kit_test.moc"
