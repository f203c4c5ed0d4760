// Build tool: writes the web page's icons from the application's pixel art,
// each enlarged by a whole factor without blur (PixelArtImage):
//   notravo-192.png, notravo-512.png   the art on a transparent square
//   notravo-maskable-512.png           the art inside the central safe zone
//                                      (a circle of 40 % of the size in radius,
//                                      which launchers may cut to any shape),
//                                      on the manifest's background colour
// usage: notravo-web-icons OUTPUT_FOLDER MANIFEST
// The background colour is read from the manifest's background_color, so the
// page and its icons state it once.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <cmath>
#include <cstdio>

#include "ui/qt/pixel_art.h"
#include "ui/resource.h"

namespace {

constexpr int kMaskableSize = 512;

bool Save(const QImage& image, const QDir& out, const char* name) {
  if (image.isNull() || !image.save(out.filePath(QString::fromLatin1(name)))) {
    std::fprintf(stderr, "notravo-web-icons: cannot write %s\n", name);
    return false;
  }
  return true;
}

// The largest even square inside a circle of 40 % of size in radius: even, so
// that on an even icon it leaves equal margins and the art sits exactly in
// the middle.
int SafeSquare(int size) {
  return static_cast<int>(std::floor(0.2 * size * std::sqrt(2.0))) * 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: notravo-web-icons OUTPUT_FOLDER MANIFEST\n", stderr);
    return 2;
  }
  QFile manifest(QString::fromLocal8Bit(argv[2]));
  if (!manifest.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "notravo-web-icons: cannot read %s\n", argv[2]);
    return 1;
  }
  const QColor background(
      QJsonDocument::fromJson(manifest.readAll()).object().value("background_color").toString());
  if (!background.isValid()) {
    std::fprintf(stderr, "notravo-web-icons: no valid background_color in %s\n", argv[2]);
    return 1;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "notravo-web-icons: cannot create %s\n", argv[1]);
    return 1;
  }

  const QImage art = notravo::PixelArtImage(notravo::IDR_MAINFRAME, SafeSquare(kMaskableSize));
  QImage maskable(kMaskableSize, kMaskableSize, QImage::Format_ARGB32);
  maskable.fill(background);
  if (!art.isNull()) {
    QPainter painter(&maskable);
    // Whole-pixel placement, no scaling: the art's pixels stay sharp squares.
    painter.drawImage((kMaskableSize - art.width()) / 2, (kMaskableSize - art.height()) / 2, art);
  }

  const bool written =
      Save(notravo::PixelArtImage(notravo::IDR_MAINFRAME, 192), out, "notravo-192.png") &&
      Save(notravo::PixelArtImage(notravo::IDR_MAINFRAME, 512), out, "notravo-512.png") &&
      Save(art.isNull() ? QImage() : maskable, out, "notravo-maskable-512.png");
  return written ? 0 : 1;
}
