#include "ui/images.h"

#include <QPixmapCache>

#include "ui/imagedata.h"

namespace ui {

QPixmap LoadImage(const QString& name) {
  // Decoded once and then shared: windows and dialogs ask again each time
  // they are made or painted.
  const QString key = QStringLiteral("velmora-image:") + name.toUpper();
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  for (std::size_t i = 0; i < kImageCount; ++i)
    if (name.compare(QLatin1String(kImages[i].name), Qt::CaseInsensitive) == 0) {
      pixmap.loadFromData(kImages[i].data, static_cast<uint>(kImages[i].size), "PNG");
      QPixmapCache::insert(key, pixmap);
      return pixmap;
    }
  return {};
}

}  // namespace ui
