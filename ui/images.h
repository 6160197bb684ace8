#pragma once
// The images of the program (icons, the background pattern, the about box's
// logo), drawn at build time and compiled in.
#include <QPixmap>
#include <QString>

namespace ui {

// The image `name` ("APP", "NODE", "WAITNODE", "BUSYNODE", "CRASHNODE",
// "EXCLAMATION", "BAKBRUSH", "LOGO"), or a null pixmap.
QPixmap LoadImage(const QString& name);

}  // namespace ui
