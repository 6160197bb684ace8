// The LED font: our glyphs drawn dot for dot without antialiasing, small
// letters as capitals, and the two failures of loading it.
#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QtTest>

#include "tests/ui/uitest.h"
#include "ui/ledfont.h"

namespace {

// Golden cells of 6 × 12 pixels: the glyph's seven rows stand on the
// baseline, which lies 10 pixels below the top.
const char* const kA[] = {"......", "......", "......", ".###..", "#...#.", "#...#.", "#####.", "#...#.", "#...#.", "#...#.", "......", "......"};
const char* const kZero[] = {"......", "......", "......", ".###..", "#...#.", "#..##.", "#.#.#.", "##..#.", "#...#.", ".###..", "......", "......"};
const char* const kPercent[] = {"......", "......", "......", "##....", "##..#.", "...#..", "..#...", ".#....", "#..##.", "...##.", "......", "......"};

QImage Draw(const QFont& font, const QString& text) {
  QImage image(6 * static_cast<int>(text.size()), 12, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  p.setFont(font);
  p.setPen(QColor(0, 255, 0));
  p.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop, text);
  return image;
}

// The cell `index` of `image` as rows of '#' (lit green), '.' (black) and '?' (anything else).
QStringList Cell(const QImage& image, int index) {
  QStringList rows;
  for (int y = 0; y < 12; ++y) {
    QString row;
    for (int x = 6 * index; x < 6 * index + 6; ++x) {
      const QColor c = image.pixelColor(x, y);
      row += c == QColor(0, 255, 0) ? '#' : c == QColor(0, 0, 0) ? '.' : '?';
    }
    rows << row;
  }
  return rows;
}

QStringList Golden(const char* const (&rows)[12]) {
  QStringList list;
  for (const char* row : rows) list << row;
  return list;
}

}  // namespace

class LedFontTest : public QObject {
  Q_OBJECT

 private slots:
  // First, before the font is there: a font of another family is refused.
  void aFontOfAnotherFamilyCantBeCreated() {
    QFile other("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    QVERIFY(other.open(QIODevice::ReadOnly));
    QString error;
    QVERIFY(!ui::LoadLedFont(other.readAll(), error));
    QCOMPARE(error, QString("Can't Create Font!"));
  }

  void aMissingFontFileCantBeFound_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a font") << QByteArray("VLLED\0\0\0 not a font", 20);
  }

  void aMissingFontFileCantBeFound() {
    QFETCH(QByteArray, data);
    QString error;
    QVERIFY(!ui::LoadLedFont(data, error));
    QCOMPARE(error, QString("Can't Find Font!"));
  }

  void theGlyphsAreDrawnDotForDot() {
    QString error;
    std::optional<ui::LedFont> led = ui::LoadLedFont(ui::EmbeddedLedFont(), error);
    QVERIFY2(led, qPrintable(error));
    QCOMPARE(QFontInfo(led->font).family(), QString("VLLED"));
    QCOMPARE(QFontInfo(led->font).pixelSize(), 12);
    const QImage image = Draw(led->font, "A0%a");
    QCOMPARE(Cell(image, 0), Golden(kA));
    QCOMPARE(Cell(image, 1), Golden(kZero));
    QCOMPARE(Cell(image, 2), Golden(kPercent));
    QCOMPARE(Cell(image, 3), Golden(kA));  // a small letter is its capital
    ui::UnloadLedFont(*led);
  }
};

VL_UI_TEST_MAIN(LedFontTest)
#include "ledfont_test.moc"
