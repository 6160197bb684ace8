#pragma once
// The LED font "VLLED", height 12, for the green figures on black: our own
// glyphs, compiled in as a TrueType file, drawn without antialiasing.
#include <QByteArray>
#include <QFont>
#include <QString>
#include <optional>

namespace ui {

constexpr const char* kLedFamily = "VLLED";
constexpr int kLedHeight = 12;

struct LedFont {
  int fontId = -1;  // the application font's id, for removing it again
  QFont font;
};

// The font file compiled into the program.
QByteArray EmbeddedLedFont();

// Adds the font file `data` and makes the LED font from it. Fails with
// "Can't Find Font!" when the data can't be added as a font, and with
// "Can't Create Font!" when the font made isn't of the family "VLLED" (Qt
// would have substituted another); `error` then holds the message.
std::optional<LedFont> LoadLedFont(const QByteArray& data, QString& error);
void UnloadLedFont(const LedFont& font);

}  // namespace ui
