#include "app/window/pictures.h"

#include <QPainter>
#include <QSvgRenderer>

// The pictures live in a static library, whose resources are registered only
// when asked for by name.
static void registerPictures() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(resources);
    return true;
  }();
  (void)registered;
}

namespace pictures {

QPixmap render(const QString& resource, QSize size, qreal devicePixelRatio) {
  QPixmap pixmap(size * devicePixelRatio);
  pixmap.fill(Qt::transparent);
  registerPictures();
  QSvgRenderer renderer(resource);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  painter.end();
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

QIcon icon(const QString& resource) {
  QIcon icon;
  for (int side : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(render(resource, QSize(side, side)));
  return icon;
}

}  // namespace pictures
