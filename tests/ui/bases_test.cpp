// The window bases bind object and window as their procedures say, survive
// either being destroyed first, register once, and the colour table fills
// both columns.
#include <QMdiArea>
#include <QtTest>

#include "resources/rcsymbols.h"
#include "tests/ui/uitest.h"
#include "ui/colortable.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/dlgcls.h"
#include "ui/docwins.h"
#include "ui/message.h"
#include "ui/windowclass.h"

namespace {

constexpr unsigned kProbe = 0x7000;  // a message of the test's own

// Records the messages that reach the object and whether it had its window then.
class RecordingDocWindow : public ui::cDocWindow {
 public:
  // Every override answers or notes one thing and hands the rest to cDocWindow, so the tests run
  // the base's real handling.
  ui::LRESULT WndProc(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // Noted before any early return, so messages answered here are in the list too, and front() is
    // the first that arrived.
    seen.push_back(msg);
    // The probe goes to the same client area from inside WM_DESTROY. Were the object still bound,
    // the call would re-enter this method and give 42; the test expects 0.
    if (msg == ui::WM_DESTROY) {
      // The binding is cleared before the object hears of it.
      probeDuringDestroy = ui::SendMessage(ClientArea(), kProbe, 0, 0);
    }
    if (msg == kProbe) return 42;
    // With minimizeOnClose set, the close is answered by sending SC_MINIMIZE to the same window.
    // That re-enters this method, passes this test and reaches the base, which never sees the
    // close itself.
    if (msg == ui::WM_SYSCOMMAND && wParam == ui::SC_CLOSE) {
      ++closes;
      if (minimizeOnClose) return ui::SendMessage(ClientArea(), ui::WM_SYSCOMMAND, ui::SC_MINIMIZE, lParam);
    }
    return cDocWindow::WndProc(msg, wParam, lParam);
  }
  ui::LRESULT DoCmdMessage(ui::WPARAM, ui::LPARAM) override { return 0; }
  // Returning -1 makes Create fail; window() is noted now because a test can look only after
  // Create has returned.
  ui::LRESULT DoCreateMessage(ui::WPARAM, ui::LPARAM) override {
    hadWindowAtCreate = window() != nullptr;
    return refuseCreate ? -1 : 0;
  }
  ui::LRESULT DoPaintMessage() override {
    ++paints;
    return 0;
  }
  bool Saw(unsigned msg) const { return std::find(seen.begin(), seen.end(), msg) != seen.end(); }

  std::vector<unsigned> seen;
  bool hadWindowAtCreate = false;
  bool refuseCreate = false;
  // Starts at neither 42 nor 0, so the check also fails if WM_DESTROY never came.
  ui::LRESULT probeDuringDestroy = -1;
  int paints = 0;
  bool minimizeOnClose = false;
  int closes = 0;
};

class RecordingDialogWindow : public ui::cDialogWindow {
 public:
  using cDialogWindow::cDialogWindow;
  ui::LRESULT WndProc(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam) override {
    seen.push_back(msg);
    if (msg == ui::WM_INITDIALOG) hadWindowAtInit = window() != nullptr;
    if (msg == ui::WM_DESTROY) boundDuringDestroy = ui::GetDialogObject(window()) != nullptr;
    return cDialogWindow::WndProc(msg, wParam, lParam);
  }
  std::vector<unsigned> seen;
  bool hadWindowAtInit = false;
  // Starts true, so it turns false only when WM_DESTROY arrived and no object was found for the
  // window.
  bool boundDuringDestroy = true;
};

}  // namespace

class BasesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(ui::cDocWindow::Register()); }
  // Registrations outlast a test function. A leftover "nCPDialog" would break the dialog test that
  // expects its first Create to fail. Both calls also run after tests that registered no dialog
  // class or had already unregistered one.
  void cleanup() {
    ui::cDocWindow::Unregister();
    ui::cDialogWindow::Unregister("nCPDialog");
  }

  void registeringTwiceRegistersOnceAndSucceedsBothTimes() {
    // init() has registered the class already, so this is the second call.
    QCOMPARE(ui::cDocWindow::Register(), 1);
    QVERIFY(ui::FindWindowClass("cdocwindow"));
    // An unknown base gives 0 and must not take the name, as the next line registers it.
    QCOMPARE(ui::cDialogWindow::Register("nCPDialog", "NoSuchBase"), 0);
    QCOMPARE(ui::cDialogWindow::Register("nCPDialog", "CPDialog"), 1);
    QCOMPARE(ui::cDialogWindow::Register("nCPDialog", "CPDialog"), 1);
    QVERIFY(ui::FindWindowClass("nCPDialog")->kitDialog);  // the clone keeps the kit's behaviour
    // One call undoes both registrations above: they aren't counted.
    ui::cDialogWindow::Unregister("nCPDialog");
    QVERIFY(!ui::FindWindowClass("nCPDialog"));
  }

  void aDocumentWindowIsBoundFromCreateToDestroy() {
    QMdiArea area;
    area.resize(800, 600);
    auto doc = std::make_unique<RecordingDocWindow>();
    QCOMPARE(doc->Create("NODEBOX", &area), 1);
    QCOMPARE(doc->seen.front(), ui::WM_CREATE);
    QVERIFY(doc->hadWindowAtCreate);
    QVERIFY(doc->window()->isMinimized());
    QCOMPARE(area.subWindowList().size(), 1);
    QCOMPARE(ui::SendMessage(doc->ClientArea(), kProbe, 0, 0), 42);
    QVERIFY(ui::GetDlgItem(doc->ClientArea(), 110));  // its controls, by id
    // The template comes up minimized and the area hidden; both must show before repaint() can
    // reach DoPaintMessage.
    doc->window()->showNormal();
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    doc->ClientArea()->repaint();
    QVERIFY(doc->paints > 0);
    // Destroy works at once: the checks below run without an event loop in between.
    doc->Destroy();
    QVERIFY(!doc->window());
    QVERIFY(!doc->client());
    QCOMPARE(doc->probeDuringDestroy, 0);     // the binding was already gone
    QVERIFY(!doc->Saw(ui::WM_NCDESTROY));     // default handling after WM_DESTROY
    QCOMPARE(area.subWindowList().size(), 0);
    doc.reset();  // destroys nothing more
  }

  void closingTheFrameFirstLeavesTheObjectWithoutAWindow() {
    // Held by pointer so it can go before `doc`; as plain locals, the object would be destroyed
    // first.
    auto area = std::make_unique<QMdiArea>();
    RecordingDocWindow doc;
    QCOMPARE(doc.Create("NODEBOX", area.get()), 1);
    area.reset();  // the frame goes at exit before the node windows
    QVERIFY(doc.Saw(ui::WM_DESTROY));
    QVERIFY(!doc.window());
  }

  void deletingTheObjectDestroysItsWindow() {
    QMdiArea area;
    auto doc = std::make_unique<RecordingDocWindow>();
    QCOMPARE(doc->Create("NODEBOX", &area), 1);
    doc.reset();
    QCOMPARE(area.subWindowList().size(), 0);
  }

  void closingIsACommandTheObjectMayTurnDown() {
    QMdiArea area;
    area.show();
    // One turns the close down, one is closed through its frame, one by a message sent from code.
    RecordingDocWindow keeps, closes, closedByCode;
    keeps.minimizeOnClose = true;
    for (RecordingDocWindow* doc : {&keeps, &closes, &closedByCode}) {
      QCOMPARE(doc->Create("NODEBOX", &area), 1);
      doc->window()->showNormal();
    }
    keeps.window()->close();
    QVERIFY(keeps.window());
    QVERIFY(keeps.window()->isMinimized());
    closes.window()->close();
    // The window may go only once events are processed, so this polls instead of checking once.
    QTRY_VERIFY(!closes.window());
    ui::SendMessage(closedByCode.ClientArea(), ui::WM_SYSCOMMAND, ui::SC_CLOSE, 0);
    QTRY_VERIFY(!closedByCode.window());
    QCOMPARE(closedByCode.closes, 1);  // its own close event isn't offered again
    QVERIFY(closedByCode.Saw(ui::WM_DESTROY));
  }

  void creationFails_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("no such template") << 0;
    QTest::newRow("class not registered") << 1;
    QTest::newRow("WM_CREATE refuses") << 2;
  }

  void creationFails() {
    QFETCH(int, how);
    QMdiArea area;
    RecordingDocWindow doc;
    // Takes back what init() registered, leaving the template without its class.
    if (how == 1) ui::cDocWindow::Unregister();
    doc.refuseCreate = how == 2;
    QCOMPARE(doc.Create(how == 0 ? "NOSUCH" : "NODEBOX", &area), 0);
    QVERIFY(!doc.window());
    // A failed Create must leave no empty frame in the area.
    QCOMPARE(area.subWindowList().size(), 0);
  }

  void aBareDocumentWindowHasTitleAndSize() {
    QMdiArea area;
    RecordingDocWindow doc;
    QCOMPARE(doc.Create("Bare", rc::WS_CAPTION | rc::WS_VISIBLE, 10, 20, 200, 100, &area), 1);
    QCOMPARE(doc.window()->windowTitle(), QString("Bare"));
    QCOMPARE(doc.window()->size(), QSize(200, 100));
    QVERIFY(!doc.window()->isMinimized());
  }

  void aDialogWindowIsBoundFromInitDialogToDestroy() {
    QWidget parent;
    RecordingDialogWindow status(&parent);
    QCOMPARE(status.Create("STATUSBOX"), 0);  // its class "nCPDialog" isn't registered yet
    QVERIFY(ui::cDialogWindow::Register("nCPDialog", "CPDialog"));
    QCOMPARE(status.Create("STATUSBOX"), 1);
    // The failed Create above must have delivered nothing, or its message would stand first here.
    QCOMPARE(status.seen.front(), ui::WM_INITDIALOG);
    QVERIFY(status.hadWindowAtInit);
    QCOMPARE(status.window()->parentWidget(), &parent);
    // Goes round the object, which has to learn of the loss through WM_DESTROY.
    ui::DestroyWindow(status.window());
    QVERIFY(!status.window());
    QVERIFY(!status.boundDuringDestroy);
    QVERIFY(std::find(status.seen.begin(), status.seen.end(), ui::WM_NCDESTROY) == status.seen.end());
  }

  void aDialogWithoutObjectAnswersNothing() {
    QVERIFY(ui::cDialogWindow::Register("nCPDialog", "CPDialog"));
    QWidget parent;
    // The last argument, 0, stands where an object would be passed. The dialog is declared after
    // its parent, so it is deleted first and not twice.
    std::unique_ptr<QWidget> dialog(ui::CreateDialogParam("STATUSBOX", &parent, ui::DLGWNDPROC, 0));
    QVERIFY(dialog);
    QCOMPARE(ui::SendMessage(dialog.get(), ui::WM_COMMAND, 1, 0), 0);
  }

  void destroyingTheParentFirstLeavesTheDialogObjectWithoutAWindow() {
    QVERIFY(ui::cDialogWindow::Register("nCPDialog", "CPDialog"));
    auto parent = std::make_unique<QWidget>();
    RecordingDialogWindow status(parent.get());
    QCOMPARE(status.Create("STATUSBOX"), 1);
    parent.reset();
    QVERIFY(!status.window());
  }

  void theColourTable_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<QColor>("barDone");
    QTest::addColumn<QColor>("barLeft");
    QTest::addColumn<QColor>("stopped");
    QTest::addColumn<QColor>("errored");
    QTest::newRow("monochrome") << 1 << QColor(255, 255, 255) << QColor(0, 0, 0) << QColor(255, 255, 255)
                                << QColor(0, 0, 0);
    QTest::newRow("true colour") << 24 << QColor(0, 255, 0) << QColor(0, 90, 0) << QColor(220, 210, 0)
                                 << QColor(255, 0, 0);
    // Each channel is the nearest multiple of 85 to the true-colour one: 90 gives 85, 210 gives
    // 170 and 220 gives 255.
    QTest::newRow("8 bits") << 8 << QColor(0, 255, 0) << QColor(0, 85, 0) << QColor(255, 170, 0)
                            << QColor(255, 0, 0);
  }

  void theColourTable() {
    QFETCH(int, bits);
    // The depth is passed in, so the rows don't depend on the display the test runs on.
    const ui::cColorTable table(bits);
    QCOMPARE(table.nColorBits, bits);
    QTEST(table.rgbBarDone, "barDone");
    QTEST(table.rgbBarLeft, "barLeft");
    QTEST(table.rgbStopped, "stopped");
    QTEST(table.rgbErrored, "errored");
    QCOMPARE(table.rgbBlack, QColor(0, 0, 0));
  }

  void theDisplayHasColours() { QVERIFY(ui::cColorTable().nColorBits > 1); }
};

VL_UI_TEST_MAIN(BasesTest)
#include "bases_test.moc"
