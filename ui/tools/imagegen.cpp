// Draws the program's images and compiles them in as PNG data:
// vl_imagegen OUTPUT.cpp [PNGDIR]. With PNGDIR, each image is also written
// there as NAME.png for a look.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// A render node: a tower case with a screen showing its condition.
QImage Node(const QColor& screen, const std::function<void(QPainter&, const QRect&)>& sign) {
  QImage image = Blank(32, 32);
  QPainter p(&image);
  p.setPen(QColor(40, 40, 40));
  p.setBrush(QColor(170, 170, 175));
  p.drawRect(8, 1, 22, 29);  // the case
  p.setBrush(screen);
  const QRect glass(10, 3, 18, 14);
  p.drawRect(glass);
  p.setPen(QColor(90, 90, 95));
  for (int y = 20; y <= 24; y += 2) p.drawLine(11, y, 27, y);  // drive bays
  p.fillRect(25, 27, 3, 2, screen.lighter(130));  // the power light
  sign(p, glass);
  return image;
}

void NoSign(QPainter&, const QRect&) {}

QImage App() {
  QImage image = Blank(32, 32);
  QPainter p(&image);
  p.setPen(QColor(20, 20, 60));
  p.setBrush(QColor(30, 50, 120));
  p.drawRoundedRect(1, 1, 29, 29, 4, 4);
  for (int i = 0; i < 3; ++i) {  // a rack of three render nodes
    const int y = 5 + i * 8;
    p.setPen(QColor(40, 40, 40));
    p.setBrush(QColor(180, 180, 185));
    p.drawRect(5, y, 21, 6);
    p.fillRect(22, y + 2, 2, 2, QColor(0, 255, 0));
    p.fillRect(7, y + 2, 12, 2, QColor(90, 90, 95));
  }
  return image;
}

QImage Exclamation() {
  QImage image = Blank(32, 32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath triangle;
  triangle.moveTo(16, 1.5);
  triangle.lineTo(30.5, 29.5);
  triangle.lineTo(1.5, 29.5);
  triangle.closeSubpath();
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(255, 220, 0));
  p.drawPath(triangle);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(14, 10, 4, 11, Qt::black);
  p.fillRect(14, 23, 4, 4, Qt::black);
  return image;
}

// The background pattern: a dark blue-grey weave.
QImage BackBrush() {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(QColor(48, 64, 80));
  for (int i = 0; i < 8; ++i) {
    image.setPixelColor(i, i, QColor(64, 84, 104));
    image.setPixelColor(7 - i, i, QColor(40, 54, 68));
  }
  return image;
}

QImage Logo() {
  QImage image = Blank(120, 90);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(16, 24, 48));
  p.drawRoundedRect(0, 0, 120, 90, 8, 8);
  // A "V" of render nodes, lit green where their tasks are done.
  const QPoint cells[] = {{14, 10}, {24, 24}, {34, 38}, {44, 52}, {54, 60}, {64, 52}, {74, 38}, {84, 24}, {94, 10}};
  int lit = 0;
  for (const QPoint& c : cells) {
    p.setBrush(lit++ < 6 ? QColor(0, 220, 0) : QColor(0, 90, 0));
    p.drawRect(c.x(), c.y(), 12, 9);
  }
  QFont font("DejaVu Sans");
  font.setPixelSize(13);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(230, 230, 240));
  p.drawText(QRect(0, 70, 120, 18), Qt::AlignCenter, "VELMORA");
  return image;
}

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp [PNGDIR]\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::pair<const char*, QImage> images[] = {
      {"APP", App()},
      {"NODE", Node(QColor(20, 30, 60), NoSign)},
      {"BUSYNODE", Node(QColor(0, 200, 0),
                        [](QPainter& p, const QRect& g) {
                          for (int y = g.top() + 3; y < g.bottom(); y += 3) p.fillRect(g.left() + 2, y, 14, 1, Qt::white);
                        })},
      {"WAITNODE", Node(QColor(230, 170, 0),
                        [](QPainter& p, const QRect& g) {  // an hourglass
                          p.setPen(Qt::black);
                          p.setBrush(Qt::black);
                          const int cx = g.center().x() + 1, top = g.top() + 2, bottom = g.bottom() - 2;
                          const QPoint upper[] = {{cx - 4, top}, {cx + 4, top}, {cx, (top + bottom) / 2}};
                          const QPoint lower[] = {{cx - 4, bottom}, {cx + 4, bottom}, {cx, (top + bottom) / 2}};
                          p.drawPolygon(upper, 3);
                          p.drawPolygon(lower, 3);
                        })},
      {"CRASHNODE", Node(QColor(210, 0, 0),
                         [](QPainter& p, const QRect& g) {  // a white cross
                           p.setPen(QPen(Qt::white, 2));
                           p.drawLine(g.left() + 4, g.top() + 3, g.right() - 3, g.bottom() - 3);
                           p.drawLine(g.right() - 3, g.top() + 3, g.left() + 4, g.bottom() - 3);
                         })},
      {"EXCLAMATION", Exclamation()},
      {"BAKBRUSH", BackBrush()},
      {"LOGO", Logo()},
  };
  QString out = "// Generated by vl_imagegen; do not edit.\n#include \"ui/imagedata.h\"\n\nnamespace ui {\nnamespace {\n\n";
  for (const auto& [name, image] : images) {
    const QByteArray png = Png(image);
    if (argc == 3) {
      QDir().mkpath(argv[2]);
      image.save(QString("%1/%2.png").arg(argv[2], name));
    }
    out += QString("const unsigned char k%1[] = {").arg(name);
    for (int i = 0; i < png.size(); ++i) out += (i % 20 ? "" : "\n   ") + QString(" %1,").arg(static_cast<unsigned char>(png[i]));
    out += "\n};\n";
  }
  out += "\n}  // namespace\n\nconst ImageData kImages[] = {\n";
  for (const auto& [name, image] : images) out += QString("    {\"%1\", k%1, sizeof k%1},\n").arg(name);
  out += QString("};\nconst std::size_t kImageCount = %1;\n\n}  // namespace ui\n").arg(std::size(images));
  QFile file(argv[1]);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out.toUtf8()) < 0) {
    std::fprintf(stderr, "%s: error: can't write the output\n", argv[1]);
    return 1;
  }
  return 0;
}
