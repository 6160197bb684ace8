#include "ui/images.h"

#include "ui/imagedata.h"

namespace ui {

QPixmap LoadImage(const QString& name) {
  for (std::size_t i = 0; i < kImageCount; ++i)
    if (name.compare(QLatin1String(kImages[i].name), Qt::CaseInsensitive) == 0) {
      QPixmap pixmap;
      pixmap.loadFromData(kImages[i].data, static_cast<uint>(kImages[i].size), "PNG");
      return pixmap;
    }
  return {};
}

}  // namespace ui
