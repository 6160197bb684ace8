// Node windows on the offscreen platform: the icon of a new node, a task
// shown in title and bar, a crashed node without bar, Close as minimize,
// the restored panel's LED figures, the icon layer's placing and the
// active node.
#include <QMdiArea>
#include <QScrollBar>
#include <QtTest>

#include "job/job.h"
#include "node/nodecont.h"
#include "tests/ui/uitest.h"
#include "ui/colortable.h"
#include "ui/controls.h"
#include "ui/images.h"
#include "ui/ledfont.h"
#include "ui/nodewin.h"

namespace {

class NodeWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QMdiArea> area;
  ui::LedFont led;
  ui::cColorTable kColors;  // made once the application knows its display

  ui::cIconLayer* Layer() { return ui::cIconLayer::Of(area.get()); }
  // The layer's pixel at `p` of `node`'s icon box.
  QColor BoxPixel(ui::cNodeWindow& node, QPoint p) {
    const QRect box = Layer()->IconBox(node.window());
    return vl_test::Grab(Layer()).pixelColor(box.topLeft() + p);
  }
  // Drags `window`'s icon by `by` with the mouse.
  void Drag(QMdiSubWindow* window, QPoint by) {
    const QPoint from = Layer()->IconCell(window).center(), to = from + by;
    QTest::mousePress(Layer(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), Layer()->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Layer(), &move);
    QTest::mouseRelease(Layer(), Qt::LeftButton, {}, to);
  }
  static void GiveTask(ui::cNodeWindow& node, Job* job, std::uint32_t frame, std::uint8_t percent) {
    node.bState = PROCESSING;
    node.bHasTask = true;
    node.pJob = job;
    node.task.lIndex = frame;
    node.bPercent = percent;
    node.bChanged = true;
    node.UpdateDisplay(0);
  }

 private slots:
  void initTestCase() {
    QString problem;
    std::optional<ui::LedFont> font = ui::LoadLedFont(ui::EmbeddedLedFont(), problem);
    QVERIFY2(font, qPrintable(problem));
    led = *font;
    QVERIFY(ui::cDocWindow::Register());
    ui::InitNodeWindows(led.font, QBrush(ui::LoadImage("BAKBRUSH")));
  }
  void cleanupTestCase() {
    ui::cDocWindow::Unregister();
    ui::UnloadLedFont(led);
  }
  void init() {
    area = std::make_unique<QMdiArea>();
    area->resize(640, 400);
    area->show();
  }
  void cleanup() {
    while (Nodes.Pop()) {}
    area.reset();
  }

  void aNewNodeIsAnIconTitledWithItsName() {
    ui::cNodeWindow node(area.get(), "RENDER1");
    QVERIFY(node.window());
    QVERIFY(Layer()->IsIcon(node.window()));
    QVERIFY(!node.window()->isVisible());
    QCOMPARE(node.window()->windowTitle(), QString("RENDER1"));
    QCOMPARE(node.Shown().icon, ui::NodeIcon::Idle);
    // The first icon sits at the bottom left of the area.
    const QRect cell = Layer()->IconCell(node.window());
    QCOMPARE(cell.left(), 0);
    QCOMPARE(cell.bottom(), area->viewport()->height() - 1);
    // Its image is the "NODE" icon, right of the bar's place.
    const QImage icon = ui::LoadImage("NODE").toImage();
    QCOMPARE(BoxPixel(node, {2 + 16, 16}), icon.pixelColor(16, 16));
    vl_test::SaveScreenshot(area.get(), "nodewin-new");
  }

  void anAssignedTaskShowsJobFrameAndBar() {
    Job job("SHOT");
    ui::cNodeWindow node(area.get(), "RENDER1");
    GiveTask(node, &job, 70000, 50);
    QCOMPARE(node.Shown().icon, ui::NodeIcon::Busy);
    QCOMPARE(node.window()->windowTitle(), QString("RENDER1\nSHOT: 70000"));
    // At half the bar's lower 16 pixels are done, the upper ones left.
    for (int y = 17; y <= 31; ++y) QCOMPARE(BoxPixel(node, {2, y}), kColors.rgbBarDone);
    for (int y = 1; y <= 15; ++y) QCOMPARE(BoxPixel(node, {2, y}), kColors.rgbBarLeft);
    QCOMPARE(BoxPixel(node, {2, 16}), QColor(Qt::black));  // the border both parts share
    vl_test::SaveScreenshot(area.get(), "nodewin-busy");
    // A percent beyond the packet's sense fills the bar and no more.
    GiveTask(node, &job, 70000, 250);
    QCOMPARE(BoxPixel(node, {2, 1}), kColors.rgbBarDone);
    QCOMPARE(BoxPixel(node, {2, 0}), QColor(Qt::black));
  }

  void aCrashedNodeShowsNoBar() {
    Job job("SHOT");
    ui::cNodeWindow node(area.get(), "RENDER1");
    GiveTask(node, &job, 3, 50);
    node.bCrashed = true;
    node.bChanged = true;
    node.UpdateDisplay(0);
    QCOMPARE(node.Shown().icon, ui::NodeIcon::Crashed);
    for (int y : {1, 20, 31}) {
      QVERIFY(BoxPixel(node, {2, y}) != kColors.rgbBarDone);
      QVERIFY(BoxPixel(node, {2, y}) != kColors.rgbBarLeft);
    }
  }

  void onlyAChangedNodeIsRedrawn() {
    Job job("SHOT");
    ui::cNodeWindow node(area.get(), "RENDER1");
    GiveTask(node, &job, 3, 50);
    node.bPercent = 90;
    node.bChanged = false;
    node.UpdateDisplay(0);
    QCOMPARE(node.Shown().percent, 50);
    QCOMPARE(BoxPixel(node, {2, 10}), kColors.rgbBarLeft);
  }

  void closingARestoredNodeWindowMinimizesIt() {
    ui::cNodeWindow node(area.get(), "RENDER1");
    Layer()->Restore(node.window());
    QVERIFY(node.window()->isVisible());
    QVERIFY(!Layer()->IsIcon(node.window()));
    node.window()->close();
    QVERIFY(node.window());
    QVERIFY(Layer()->IsIcon(node.window()));
    QVERIFY(!node.window()->isVisible());
    QCOMPARE(node.window()->windowTitle(), QString("RENDER1"));
  }

  void theRestoredPanelShowsLedFigures() {
    Job job("SHOT");
    ui::cNodeWindow node(area.get(), "RENDER1");
    node.wRAM = 16;
    node.wVirtMem = 128;
    GiveTask(node, &job, 70000, 40);
    Layer()->Restore(node.window());
    QWidget* panel = node.ClientArea();
    QCOMPARE(ui::GetDlgItemText(panel, 106), QString("0016"));
    QCOMPARE(ui::GetDlgItemText(panel, 105), QString("0128"));
    QCOMPARE(ui::GetDlgItemText(panel, 104), QString("70000"));
    QCOMPARE(ui::GetDlgItemText(panel, 103), QString("SHOT"));
    QCOMPARE(ui::GetDlgItemText(panel, 102), QString("PROCESSING"));
    QCOMPARE(node.window()->windowTitle(), QString("RENDER1"));  // restored: the name alone
    // Green figures on black.
    const QImage ram = vl_test::Grab(ui::GetDlgItem(panel, 106));
    QCOMPARE(ram.pixelColor(ram.width() - 1, ram.height() - 1), QColor(Qt::black));
    bool green = false;
    for (int y = 0; y < ram.height() && !green; ++y)
      for (int x = 0; x < ram.width() && !green; ++x) green = ram.pixelColor(x, y) == kColors.rgbBarDone;
    QVERIFY(green);
    vl_test::SaveScreenshot(area.get(), "nodewin-restored");
  }

  void iconsAreDraggedAndLinedUpWhileTileAndCascadeLeaveThemInView() {
    ui::cNodeWindow a(area.get(), "A"), b(area.get(), "B"), c(area.get(), "C");
    Layer()->Restore(c.window());
    // A dragged icon goes where it is dropped; Arrange puts it back in line.
    const QRect cellB = Layer()->IconCell(b.window());
    Drag(b.window(), QPoint(150, -200));
    QCOMPARE(Layer()->IconCell(b.window()).topLeft(), cellB.topLeft() + QPoint(150, -200));
    Layer()->Arrange();
    const int bottom = area->viewport()->height() - ui::kIconCellHeight;
    QCOMPARE(Layer()->IconCell(a.window()).topLeft(), QPoint(0, bottom));
    QCOMPARE(Layer()->IconCell(b.window()).topLeft(), QPoint(ui::kIconCellWidth, bottom));
    // Tile gives the one restored window the area above a row of icons; the icons stay icons.
    Layer()->Tile();
    QCOMPARE(c.window()->geometry(), area->viewport()->rect().adjusted(0, 0, 0, -ui::kIconCellHeight));
    QVERIFY(Layer()->IsIcon(a.window()) && Layer()->IsIcon(b.window()));
    QVERIFY(!a.window()->isVisible());
    // Cascade puts restored windows at the top left corner, over the same area.
    Layer()->Restore(a.window());
    Layer()->Cascade();
    QCOMPARE(a.window()->pos(), QPoint(0, 0));
    QVERIFY(c.window()->y() > 0);
    QVERIFY(c.window()->geometry().bottom() < bottom);
    QVERIFY(Layer()->IsIcon(b.window()));
  }

  // A window minimized again takes the first cell that no icon covers,
  // passing one that a dragged icon overlaps.
  void aMinimizedWindowTakesTheFirstFreeCell() {
    ui::cNodeWindow a(area.get(), "A"), b(area.get(), "B"), c(area.get(), "C");
    const QPoint spot0 = Layer()->IconCell(a.window()).topLeft(), spot2 = Layer()->IconCell(c.window()).topLeft();
    Layer()->Restore(a.window());
    Drag(c.window(), spot0 + QPoint(30, 0) - spot2);
    a.window()->close();
    QCOMPARE(Layer()->IconCell(a.window()).topLeft(), spot2);
  }

  // Scrolling the area moves its icons with the restored windows; the layer
  // still covers the whole viewport.
  void iconsScrollWithTheContents() {
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);  // as the frame has it
    ui::cNodeWindow icon(area.get(), "A"), far(area.get(), "B");
    Layer()->Restore(far.window());
    far.window()->move(0, 900);  // below the view: the area gets a scroll range
    QCoreApplication::processEvents();
    QScrollBar* bar = area->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    const QPoint at = Layer()->IconCell(icon.window()).topLeft();
    bar->setValue(100);
    QCOMPARE(Layer()->IconCell(icon.window()).topLeft(), at - QPoint(0, 100 - bar->minimum()));
    QCOMPARE(Layer()->geometry(), area->viewport()->rect());
  }

  void theActiveNodeIsTheSelectedIconOrRestoredWindow() {
    auto* a = new ui::cNodeWindow(area.get(), "A");
    auto* b = new ui::cNodeWindow(area.get(), "B");
    Nodes.Append(a);
    Nodes.Append(b);
    QTest::mouseClick(Layer(), Qt::LeftButton, {}, Layer()->IconCell(b->window()).center());
    QCOMPARE(ui::ActiveNodeWindow(area.get()), b);
    QTest::mouseDClick(Layer(), Qt::LeftButton, {}, Layer()->IconCell(a->window()).center());
    QVERIFY(a->window()->isVisible());
    QCOMPARE(ui::ActiveNodeWindow(area.get()), a);
    Layer()->Activate(b->window());
    QCOMPARE(ui::ActiveNodeWindow(area.get()), b);
    // A node deleted through its node part takes its window and icon along.
    Nodes.Remove(b);
    delete static_cast<Node*>(b);
    QCOMPARE(Layer()->Active(), nullptr);
    while (Node* n = Nodes.Pop()) delete n;
    QVERIFY(area->subWindowList().isEmpty());
  }
};

}  // namespace

VL_UI_TEST_MAIN(NodeWindowTest)
#include "nodewin_test.moc"
