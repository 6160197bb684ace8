/*
 * Sets the application's style and font and derives dialog measurements from them. PinUiLook must
 * run before the first BaseUnits call, which caches what it measures; SystemFrameMetrics asks the
 * current style afresh.
 */
#include "ui/uilook.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleFactory>

#include "resources/rcsymbols.h"

namespace ui {

bool PinUiLook() {
  QStyle* style = QStyleFactory::create(kUiStyle);
  if (!style) return false;
  QApplication::setStyle(style);
  QFont font(kUiFontFamily);
  font.setPixelSize(kUiFontPixels);
  font.setStyleHint(QFont::SansSerif);
  QApplication::setFont(font);
  // QFontInfo reports the font actually matched, so a substitute gives false, with style and font
  // already set.
  return QFontInfo(font).family() == kUiFontFamily;
}

rc::DialogUnits BaseUnits() {
  static const rc::DialogUnits units = [] {
    QFontMetrics metrics(QApplication::font());
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    int width = metrics.horizontalAdvance(letters);
    // Rounds half up in integers: a width of 338 gives 338 / 26 = 13, then 14 / 2 = 7 for an
    // average of 6.5.
    return rc::DialogUnits{(width / 26 + 1) / 2, metrics.height()};
  }();
  return units;
}

std::optional<QFont> TemplateFont(const rc::DialogTemplate& tmpl) {
  if (!(tmpl.style & rc::DS_SETFONT)) return std::nullopt;
  QFont font(QString::fromStdString(tmpl.faceName));
  font.setPixelSize(tmpl.pointSize);
  return font;
}

rc::FrameMetrics SystemFrameMetrics() {
  QStyle* style = QApplication::style();
  const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  rc::FrameMetrics m;
  m.border = 1;
  m.caption = style->pixelMetric(QStyle::PM_TitleBarHeight);
  m.dialogFrameX = m.dialogFrameY = frame;
  m.thickFrameX = m.thickFrameY = frame;
  return m;
}

}  // namespace ui
