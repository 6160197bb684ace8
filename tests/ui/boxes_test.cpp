// The progress message box (one window for all its messages, the hourglass,
// the cancel flag) and the about box (its texts, logo and click pattern).
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include "tests/ui/uitest.h"
#include "ui/about.h"
#include "ui/controls.h"
#include "ui/msgbox.h"

namespace {

QWidget* TopLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name && w->isVisible()) return w;
  return nullptr;
}

}  // namespace

class BoxesTest : public QObject {
  Q_OBJECT

 private slots:
  void aMessageBoxWithoutMessagesShowsNothing() {
    {
      ui::cMessageBox box;
      QVERIFY(!box.window());
      QVERIFY(!QGuiApplication::overrideCursor());
    }
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  void messagesUpdateOneWindowUnderTheHourglass() {
    {
      ui::cMessageBox box("Loading job: A");
      QWidget* window = box.window();
      QVERIFY(window && window->isVisible());
      QCOMPARE(window->windowTitle(), QString("Velmora"));
      QVERIFY(QGuiApplication::overrideCursor());
      QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
      box.PutFmtMsg(196, "B");
      QCOMPARE(box.window(), window);
      QCOMPARE(ui::GetDlgItemText(window, 100), QString("Loading job: B"));
      box.PutFmtMsg("%s", std::string(300, 'x'));
      QCOMPARE(ui::GetDlgItemText(window, 100).size(), 255);
      box.PutFmtMsg("%d jobs", "not a number");  // shown as it stands
      QCOMPARE(ui::GetDlgItemText(window, 100), QString("%d jobs"));
      QVERIFY(ui::GetDlgItem(window, 1)->isHidden());  // the cancel button lies out of sight
      vl_test::SaveScreenshot(window, "MSGBOX-in-use");
    }
    QVERIFY(!TopLevel("MSGBOX"));
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  void enterCancelsAndANewBoxClearsTheFlag() {
    {
      ui::cMessageBox box(196);
      QCOMPARE(ui::GetDlgItemText(box.window(), 100), QString("Loading job: %s"));
      QVERIFY(!box.Cancel());
      QTest::keyClick(box.window(), Qt::Key_Return);
      QVERIFY(box.Cancel());
      QVERIFY(box.Cancelled());
      ui::cMessageBox other;
      QVERIFY(!box.Cancel());  // the flag is shared and cleared by every construction
    }
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  void theAboutBox() {
    bool checked = false;
    QTimer::singleShot(0, [&] {
      QWidget* about = TopLevel("ABOUT");
      QVERIFY(about);
      QCOMPARE(ui::GetDlgItemText(about, 103), QString("Version: 5.0"));
      QVERIFY(QRegularExpression("^\\d+K/\\d+K bytes free memory\\.$").match(ui::GetDlgItemText(about, 101)).hasMatch());
      // The logo is centred in its button.
      QWidget* logo = ui::GetDlgItem(about, 105);
      const QImage button = vl_test::Grab(logo);
      QCOMPARE(button.pixelColor(button.width() / 2, 8), QColor(16, 24, 48));
      vl_test::SaveScreenshot(about, "ABOUT-open");

      QWidget* version = ui::GetDlgItem(about, 103);
      const QString notice = ui::GetDlgItemText(about, 104);
      auto click = [&](bool left) { QTest::mouseClick(version, left ? Qt::LeftButton : Qt::RightButton); };
      // Clicks outside the version line count for nothing; earlier clicks
      // on it drop out as the pattern comes in.
      click(true), click(false), click(false);
      for (int bit = 7; bit >= 0; --bit) {
        QCOMPARE(ui::GetDlgItemText(about, 104), notice);
        QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(2, about->height() - 2));
        click((ui::kCreditPattern >> bit) & 1);
      }
      QCOMPARE(ui::GetDlgItemText(about, 104), QString("Brought to you by..."));
      QCOMPARE(ui::GetDlgItemText(about, 101), QString("The Velmora developers"));
      QCOMPARE(ui::GetDlgItemText(about, 1), QString("Rowr!"));
      vl_test::SaveScreenshot(about, "ABOUT-credits");
      checked = true;
      QTest::mouseClick(ui::GetDlgItem(about, 1), Qt::LeftButton);
    });
    QTimer failsafe;  // a failed check above leaves the dialog up: end it
    QObject::connect(&failsafe, &QTimer::timeout, [] {
      if (QWidget* about = TopLevel("ABOUT")) QTest::keyClick(about, Qt::Key_Return);
    });
    failsafe.start(2000);
    ui::AboutBox(nullptr);
    QVERIFY(checked);
    QVERIFY(!TopLevel("ABOUT"));
  }
};

VL_UI_TEST_MAIN(BoxesTest)
#include "boxes_test.moc"
