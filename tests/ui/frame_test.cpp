// The frame window's geometry: the layout of the status strip and the MDI
// client, the least frame size, the scroll steps, following the strip's
// height.
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

#include "tests/ui/uitest.h"
#include "ui/frame.h"
#include "ui/framelayout.h"
#include "ui/iconlayer.h"
#include "ui/ledfont.h"
#include "ui/status.h"

using ui::ScrollCode;

class FrameTest : public QObject {
  Q_OBJECT

 private:
  std::optional<ui::LedFont> led_;

 private slots:
  void initTestCase() {
    QVERIFY(ui::cStatusWindow::Register());
    QString problem;
    led_ = ui::LoadLedFont(ui::EmbeddedLedFont(), problem);
    QVERIFY2(led_, qPrintable(problem));
  }

  void cleanupTestCase() {
    ui::UnloadLedFont(*led_);
    ui::cStatusWindow::Unregister();
  }

  void laysOutTheStripAboveTheClient() {
    const struct {
      QRect area;
      int height;
      QRect status, client;
    } cases[] = {
        {{0, 0, 600, 350}, 200, {0, 0, 600, 200}, {0, 200, 600, 150}},
        {{0, 20, 600, 350}, 0, {0, 20, 600, 0}, {0, 20, 600, 350}},
        {{0, 0, 300, 100}, 150, {0, 0, 300, 100}, {0, 100, 300, 0}},  // a strip taller than the area
        {{0, 0, 300, 100}, -5, {0, 0, 300, 0}, {0, 0, 300, 100}},
    };
    for (const auto& c : cases) {
      const ui::FrameLayout layout = ui::LayOutFrame(c.area, c.height);
      QCOMPARE(layout.status, c.status);
      QCOMPARE(layout.client, c.client);
    }
  }

  void theLeastSizeKeepsTheClientsScrollBar() {
    const struct {
      ui::MinimumParts parts;
      QSize least;
    } cases[] = {
        // menu 20, strip 200, two arrows 16 and a thumb 8, client frame 4
        {{{200, 0}, 20, 200, 16, 8, 4}, {200, 264}},
        {{{200, 0}, 20, 0, 16, 8, 4}, {200, 64}},
        {{{10, 300}, 20, 50, 16, 8, 4}, {20, 300}},  // the strip's own least height rules
    };
    for (const auto& c : cases) QCOMPARE(ui::FrameMinimumSize(c.parts), c.least);
  }

  void scrollStepsAreCutAtBothEnds() {
    const ui::ScrollState s{100, 0, 300, 150, 72};
    const struct {
      ScrollCode code;
      int thumb;
      ui::ScrollState state;
      int step;
    } cases[] = {
        {ui::SB_LINEDOWN, 0, s, 72},
        {ui::SB_LINEUP, 0, s, -72},
        {ui::SB_LINEUP, 0, {50, 0, 300, 150, 72}, -50},
        {ui::SB_LINEDOWN, 0, {280, 0, 300, 150, 72}, 20},
        {ui::SB_LINEDOWN, 0, {300, 0, 300, 150, 72}, 0},
        {ui::SB_PAGEDOWN, 0, s, 150},
        {ui::SB_PAGEUP, 0, s, -100},
        {ui::SB_PAGEDOWN, 0, {200, 0, 300, 150, 72}, 100},
        {ui::SB_TOP, 0, s, -100},
        {ui::SB_BOTTOM, 0, s, 200},
        {ui::SB_THUMBPOSITION, 250, s, 150},
        {ui::SB_THUMBPOSITION, 400, s, 200},
        {ui::SB_THUMBTRACK, 250, s, 0},
        {ui::SB_ENDSCROLL, 0, s, 0},
        {ui::SB_TOP, 0, {-40, -50, 60, 150, 72}, -10},
    };
    for (const auto& c : cases) QCOMPARE(ui::ScrollStep(c.code, c.thumb, c.state), c.step);
  }

  // Repeated line steps move the scroll position each time and stop at the
  // end, where the contents stop too.
  void repeatedLineStepsStopAtTheEnd() {
    ui::cFrameWindow frame([](int) {}, led_->font);
    frame.resize(400, 300);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QMdiArea* client = frame.Client();
    auto* far = client->addSubWindow(new QWidget);
    far->setGeometry(10, 600, 100, 80);
    far->show();
    QScrollBar* bar = client->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    const int max = bar->maximum();
    int steps = 0;
    for (int last = -1; bar->value() != last && steps < 100; ++steps) {
      last = bar->value();
      frame.Scroll(ui::SB_LINEDOWN);
      QVERIFY(bar->value() == std::min(max, last + ui::kIconCellHeight));
    }
    QCOMPARE(bar->value(), max);
    const int y = far->y();
    frame.Scroll(ui::SB_LINEDOWN);
    QCOMPARE(far->y(), y);  // nothing runs past the end
    frame.Scroll(ui::SB_TOP);
    QCOMPARE(bar->value(), bar->minimum());
    QCOMPARE(far->y(), 600);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the scroll bar's own arrow
    QCOMPARE(bar->value(), ui::kIconCellHeight);
  }

  // A taller strip moves the client down; the node windows stay where they
  // are on the screen; the least height grows with it.
  void theClientFollowsTheStripsHeight() {
    ui::cFrameWindow frame([](int) {}, led_->font);
    frame.resize(500, 600);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    auto* node = frame.Client()->addSubWindow(new QWidget);
    node->setGeometry(20, 30, 120, 80);
    node->show();
    const QPoint onScreen = node->mapToGlobal(QPoint(0, 0));
    ui::cIconLayer* icons = ui::cIconLayer::Of(frame.Client());
    auto* iconic = new QMdiSubWindow;  // made whole first, as node windows are
    iconic->setWidget(new QWidget);
    frame.Client()->addSubWindow(iconic);
    iconic->showMinimized();
    QTRY_VERIFY(icons->IsIcon(iconic));
    const QPoint iconOnScreen = frame.Client()->viewport()->mapToGlobal(icons->IconCell(iconic).topLeft());
    const QSize least = frame.minimumSize();
    const int taller = frame.StatusHeight() + 60;
    frame.FollowStatusHeight(taller);
    QCOMPARE(frame.StatusStrip()->height(), taller);
    QCOMPARE(frame.Client()->geometry().top(), frame.StatusStrip()->geometry().bottom() + 1);
    QCOMPARE(node->mapToGlobal(QPoint(0, 0)), onScreen);
    QCOMPARE(frame.Client()->viewport()->mapToGlobal(icons->IconCell(iconic).topLeft()), iconOnScreen);
    QCOMPARE(frame.minimumSize().height(), least.height() + 60);
    // Resizing keeps the strip's height and gives it the new width.
    frame.resize(640, 620);
    QTRY_COMPARE(frame.StatusStrip()->width(), frame.centralWidget()->width());
    QCOMPARE(frame.StatusStrip()->height(), taller);
    QCOMPARE(frame.Client()->height(), frame.centralWidget()->height() - taller);
  }

  // The Node menu lists icons and restored windows alike, a two-line icon
  // title on one line; choosing an icon's item restores it as the active window.
  void theNodeMenuListsIconsAndRestoredWindows() {
    ui::cFrameWindow frame([](int) {}, led_->font);
    frame.resize(500, 600);
    frame.show();
    auto* restored = frame.Client()->addSubWindow(new QWidget);
    restored->setWindowTitle("B&W");
    restored->show();
    auto* iconic = new QMdiSubWindow;
    iconic->setWidget(new QWidget);
    iconic->setWindowTitle("RENDER1\nSHOT: 12");
    frame.Client()->addSubWindow(iconic);
    iconic->showMinimized();
    QMenu* nodes = frame.Menu().Popup(1);
    QVERIFY(nodes);
    emit nodes->aboutToShow();
    QStringList items;
    QAction* iconItem = nullptr;
    for (QAction* action : nodes->actions())
      if (action->property("vlWindowItem").toBool() && !action->isSeparator()) {
        items << action->text();
        if (action->text().contains("RENDER1")) iconItem = action;
      }
    QCOMPARE(items, QStringList({"&1 B&&W", "&2 RENDER1 SHOT: 12"}));
    iconItem->trigger();
    QVERIFY(!ui::cIconLayer::Of(frame.Client())->IsIcon(iconic));
    QVERIFY(iconic->isVisible());
    QCOMPARE(ui::cIconLayer::Of(frame.Client())->Active(), iconic);
  }
};

VL_UI_TEST_MAIN(FrameTest)
#include "frame_test.moc"
