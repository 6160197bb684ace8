/*
 * Runs a Qt test object inside a prepared GUI environment and turns widgets into images to probe
 * or save.
 */
#include "tests/ui/uitest.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QtTest>
#include <unistd.h>

#include "tests/support/tempdir.h"
#include "ui/kit/kitdefaults.h"
#include "ui/uilook.h"

namespace vl_test {

int RunUiTest(int argc, char** argv, const std::function<std::unique_ptr<QObject>()>& make) {
  QApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  testing_support::TempDir dir;
  // Relative paths used by the tests resolve inside `dir` from here on.
  if (chdir(dir.path().c_str()) != 0) return 1;
  if (!ui::PinUiLook()) {
    qWarning("the UI font %s or the style %s is missing", ui::kUiFontFamily, ui::kUiStyle);
    return 1;
  }
  kit::CPRegisterDefaults();
  int result;
  {
    // The inner block destroys the test object before the kit's defaults are released.
    std::unique_ptr<QObject> test = make();
    result = QTest::qExec(test.get(), argc, argv);
  }
  kit::CPReleaseDefaults();
  // Leaves the temporary directory before `dir` is destroyed on return.
  if (chdir("/") != 0) return 1;
  return result;
}

// One fixed format gives each pixel the layout 0xffRRGGBB.
QImage Grab(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

void SaveScreenshot(QWidget* widget, const QString& name) {
  const QString dir = qEnvironmentVariable("VL_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  widget->grab().save(dir + "/" + name + ".png");
}

}  // namespace vl_test
