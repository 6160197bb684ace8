/*
 * Registers a font file with Qt and makes a font from it; the id kept beside the font is what
 * UnloadLedFont needs to take the registration back.
 */
#include "ui/ledfont.h"

#include <QFontDatabase>
#include <QFontInfo>

#include "resources/fontdata.h"

namespace ui {

QByteArray EmbeddedLedFont() {
  // The bytes aren't copied: the array refers straight to the compiled-in table.
  return QByteArray::fromRawData(reinterpret_cast<const char*>(resources::kLedFont),
                                 static_cast<qsizetype>(resources::kLedFontSize));
}

std::optional<LedFont> LoadLedFont(const QByteArray& data, QString& error) {
  LedFont led;
  led.fontId = QFontDatabase::addApplicationFontFromData(data);
  if (led.fontId < 0) {
    error = "Can't Find Font!";
    return std::nullopt;
  }
  led.font = QFont(kLedFamily);
  led.font.setPixelSize(kLedHeight);
  led.font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
  led.font.setHintingPreference(QFont::PreferNoHinting);
  // Qt substitutes another family instead of failing, so the resolved one is compared. The
  // registration is undone here because the caller gets no id to do it with.
  if (QFontInfo(led.font).family() != kLedFamily) {
    QFontDatabase::removeApplicationFont(led.fontId);
    error = "Can't Create Font!";
    return std::nullopt;
  }
  return led;
}

void UnloadLedFont(const LedFont& font) {
  if (font.fontId >= 0) QFontDatabase::removeApplicationFont(font.fontId);
}

}  // namespace ui
