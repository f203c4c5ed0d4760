// The page's icons as a browser and a phone's launcher get them: the right
// sizes, the art enlarged by a whole factor with every pixel a sharp square
// (no blur), and the maskable icon's art inside the safe circle on an opaque
// background of the manifest's colour.
// usage: web_icons_test ICON_FOLDER MANIFEST
#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>

#include "ui/qt/pixel_art.h"
#include "ui/resource.h"

namespace {

int failures = 0;

void Check(bool ok, const char* what, const char* file) {
  if (!ok) {
    std::fprintf(stderr, "%s: %s\n", file, what);
    ++failures;
  }
}

// Every pixel of image is the art's pixel it covers when the art is enlarged
// by factor and centred, and around (transparent or the background) elsewhere.
bool IsWholeFactorEnlargement(const QImage& image, const QImage& art, int factor, QRgb around) {
  const int offset = (image.width() - art.width() * factor) / 2;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int ax = (x - offset) / factor, ay = (y - offset) / factor;
      const bool inside = x >= offset && y >= offset && ax < art.width() && ay < art.height();
      QRgb expected = inside ? art.pixel(ax, ay) : around;
      if (qAlpha(expected) == 0) expected = around;  // the art's clear pixels show what is behind
      if (qAlpha(expected) == 0 && qAlpha(image.pixel(x, y)) == 0) continue;
      if (image.pixel(x, y) != expected) return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: web_icons_test ICON_FOLDER MANIFEST\n", stderr);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QFile manifest(QString::fromLocal8Bit(argv[2]));
  if (!manifest.open(QIODevice::ReadOnly)) return 2;
  const QColor background(
      QJsonDocument::fromJson(manifest.readAll()).object().value("background_color").toString());
  const QImage art = notravo::PixelArtImage(notravo::IDR_MAINFRAME, 32);

  struct Icon {
    const char* file;
    int size;
    int factor;  // the largest whole factor that fits the square (or, maskable, its safe zone)
    bool maskable;
  };
  for (const Icon icon :
       {Icon{"notravo-192.png", 192, 6, false}, Icon{"notravo-512.png", 512, 16, false},
        Icon{"notravo-maskable-512.png", 512, 9, true}}) {
    const QImage image = QImage(folder + "/" + icon.file).convertToFormat(QImage::Format_ARGB32);
    Check(image.width() == icon.size && image.height() == icon.size, "wrong size", icon.file);
    if (image.width() != icon.size || image.height() != icon.size) continue;
    const QRgb around = icon.maskable ? background.rgba() : qRgba(0, 0, 0, 0);
    Check(IsWholeFactorEnlargement(image, art, icon.factor, around),
          "not the art enlarged by a whole factor", icon.file);
    if (!icon.maskable) continue;
    // Launchers may cut the maskable icon to a circle of 40 % of its size in
    // radius: everything outside it must be background, and all of it opaque.
    const double centre = icon.size / 2.0, radius = 0.4 * icon.size;
    bool opaque = true, artInside = true;
    for (int y = 0; y < icon.size; ++y) {
      for (int x = 0; x < icon.size; ++x) {
        const QRgb pixel = image.pixel(x, y);
        opaque = opaque && qAlpha(pixel) == 255;
        if (std::hypot(x + 0.5 - centre, y + 0.5 - centre) > radius) {
          artInside = artInside && pixel == background.rgba();
        }
      }
    }
    Check(opaque, "not opaque everywhere", icon.file);
    Check(artInside, "art outside the safe circle", icon.file);
  }
  return failures == 0 ? 0 : 1;
}
