#pragma once
// The set-up of every GUI test program and the helpers its tests share.
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

namespace vl_test {

// Runs the tests of `make()` with a QApplication on a fresh temporary
// working directory, Qt's test-mode settings, the pinned look of the shell
// and the kit's defaults registered.
int RunUiTest(int argc, char** argv, const std::function<std::unique_ptr<QObject>()>& make);

// The widget as painted now (a probe of its pixels, never a whole picture).
QImage Grab(QWidget* widget);

// Writes a picture of `widget` to $VL_SCREENSHOT_DIR/NAME.png when that is set.
void SaveScreenshot(QWidget* widget, const QString& name);

}  // namespace vl_test

#define VL_UI_TEST_MAIN(Class)                                                                   \
  int main(int argc, char** argv) {                                                             \
    return vl_test::RunUiTest(argc, argv, [] { return std::unique_ptr<QObject>(new Class); }); \
  }
