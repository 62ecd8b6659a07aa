/*
 * Draws SVG resources into transparent pixmaps, optionally swapping the text first. Both render
 * functions register the resources before reading them and end in draw(); icon() collects several
 * render() results.
 */
#include "app/window/pictures.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

// The pictures live in a static library, whose resources are registered only
// when asked for by name.
static void registerPictures() {
  static const bool registered = [] {
    // The macro can't be used inside a namespace, so this function sits outside pictures.
    Q_INIT_RESOURCE(resources);
    return true;
  }();
  (void)registered;
}

namespace pictures {

namespace {

// At size 32x32 and ratio 2.0 the pixmap has 64x64 real pixels. The ratio is set after painting,
// so the drawing fills those pixels directly.
QPixmap draw(QSvgRenderer& renderer, QSize size, qreal devicePixelRatio) {
  QPixmap pixmap(size * devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  painter.end();
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

}  // namespace

QPixmap render(const QString& resource, QSize size, qreal devicePixelRatio) {
  registerPictures();
  QSvgRenderer renderer(resource);
  return draw(renderer, size, devicePixelRatio);
}

QPixmap renderWithWord(const QString& resource, QSize size, qreal devicePixelRatio, const QString& word) {
  registerPictures();
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly)) return render(resource, size, devicePixelRatio);
  QString svg = QString::fromUtf8(file.readAll());
  // The match needs plain text between the tags, so a text element with a nested tspan stays
  // unchanged. The word is escaped because a bare & or < would break the XML.
  static const QRegularExpression textElement(QStringLiteral("(<text[^>]*>)[^<]*(</text>)"));
  svg.replace(textElement, QStringLiteral("\\1") + word.toHtmlEscaped() + QStringLiteral("\\2"));
  QSvgRenderer renderer(svg.toUtf8());
  return draw(renderer, size, devicePixelRatio);
}

QIcon icon(const QString& resource) {
  QIcon icon;
  for (int side : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(render(resource, QSize(side, side)));
  return icon;
}

}  // namespace pictures
