// Build tool: draws the program's SVG logo into a square PNG of the given
// size, so the icon theme's bitmaps always match the logo the window shows.
//   render_icon LOGO.svg SIZE OUT.png
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_icon LOGO.svg SIZE OUT.png\n");
    return 2;
  }
  int size = std::atoi(argv[2]);
  QSvgRenderer logo(QString::fromLocal8Bit(argv[1]));
  if (!logo.isValid() || size <= 0) {
    std::fprintf(stderr, "render_icon: cannot draw %s at size %s\n", argv[1], argv[2]);
    return 1;
  }
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  logo.render(&painter);
  painter.end();
  if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "render_icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
