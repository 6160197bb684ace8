#pragma once
// The one look of the desktop shell, pinned so that sizes and pictures are
// the same on every machine: Qt's "Windows" style and DejaVu Sans at 11
// pixels. The dialog base units are measured once from that font.
#include <QFont>
#include <optional>

#include "resources/dialogunits.h"

namespace ui {

constexpr const char* kUiStyle = "Windows";
constexpr const char* kUiFontFamily = "DejaVu Sans";
constexpr int kUiFontPixels = 11;

// Sets the style and the font of the application (a QApplication must
// exist). False when the style or the font family can't be had (Qt would
// have substituted another).
bool PinUiLook();

// The base units of the UI font: the average width of the 52 letters,
// rounded, and the line height. Measured on the first call.
rc::DialogUnits BaseUnits();

// The font a template names with DS_SETFONT: its face, the size stored
// taken as the height in pixels. None when it names no font.
std::optional<QFont> TemplateFont(const rc::DialogTemplate& tmpl);

// The frame sizes of windows in the pinned style.
rc::FrameMetrics SystemFrameMetrics();

}  // namespace ui
