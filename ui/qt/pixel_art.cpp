/*
 * Turns an icon's XPM images into square pictures of a requested size and wraps that in an icon
 * engine, so Qt can ask for any size. Requests reach scaledPixmap, which works out device and
 * layout sizes; PixelArtImage then picks a source through BestSource and enlarges it by whole
 * pixels. The engine holds nothing but the icon's identifier, and each request renders afresh.
 */
#include "ui/qt/pixel_art.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <vector>

#include "ui/icon_pixels.h"

namespace notravo {
namespace {

// The Windows images of 16 colours: the ones drawn at each size.
std::vector<const IconImage*> SourcesOf(int nIconId) {
  // The pointers lead into the static table behind IconImages, so they outlive this vector.
  std::vector<const IconImage*> sources;
  for (const IconImage& image : IconImages()) {
    if (image.nIconId == nIconId && image.nColours == 16) sources.push_back(&image);
  }
  return sources;
}

const IconImage* BestSource(const std::vector<const IconImage*>& sources, int size,
                            int preferredSize) {
  const IconImage* best = nullptr;
  int bestSpan = 0;
  for (const IconImage* image : sources) {
    // The image drawn for the layout size wins as soon as it fits, even if another would cover
    // more.
    if (image->nSize == preferredSize && image->nSize <= size) return image;
    // Integer division gives the side after whole-number scaling: at 48, the 16-pixel image covers
    // 48 and the 32-pixel one 32; at 64 both cover 64 and the larger wins. An image bigger than
    // size yields 0 and is never chosen, so the result is null when none fits.
    const int span = size / image->nSize * image->nSize;
    if (span > bestSpan || (span == bestSpan && span > 0 && image->nSize > best->nSize)) {
      best = image;
      bestSpan = span;
    }
  }
  return best;
}

class PixelArtEngine final : public QIconEngine {
 public:
  explicit PixelArtEngine(int nIconId) : m_nIconId(nIconId) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  // size is in device pixels; the pixmap is laid out at size / scale.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/,
                       qreal scale) override {
    const int device = std::min(size.width(), size.height());
    // 48 device pixels at a scale of 1.5 are laid out as 32, so the 32-pixel art is preferred over
    // the 16-pixel art tripled. A scale below 1 counts as 1.
    const int logical = static_cast<int>(std::lround(device / std::max(scale, 1.0)));
    QPixmap pixmap = QPixmap::fromImage(PixelArtImage(m_nIconId, device, logical));
    pixmap.setDevicePixelRatio(std::max(scale, 1.0));
    return pixmap;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal scale = painter->device()->devicePixelRatioF();
    // The rectangle is in layout units, while scaledPixmap expects device pixels.
    const QPixmap image = scaledPixmap(rect.size() * scale, mode, state, scale);
    painter->drawPixmap(rect.topLeft(), image);
  }

  QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
    const int side = std::min(size.width(), size.height());
    return {side, side};
  }

  QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
    QList<QSize> sizes;
    for (const IconImage* image : SourcesOf(m_nIconId)) sizes << QSize(image->nSize, image->nSize);
    return sizes;
  }

  QString key() const override { return QStringLiteral("notravo-pixel-art"); }
  QIconEngine* clone() const override { return new PixelArtEngine(m_nIconId); }

 private:
  int m_nIconId;
};

}  // namespace

QImage PixelArtImage(int nIconId, int size, int preferredSize) {
  const std::vector<const IconImage*> sources = SourcesOf(nIconId);
  if (sources.empty() || size <= 0) return {};
  const IconImage* source = BestSource(sources, size, preferredSize);
  if (source == nullptr) {  // smaller than every image: only ever drawn shrunk
    return QImage(sources.front()->xpm)
        .convertToFormat(QImage::Format_ARGB32)
        .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  const QImage art = QImage(source->xpm).convertToFormat(QImage::Format_ARGB32);
  const int factor = size / source->nSize;  // at least 1: the source fits
  // At size 100 with no preference, both 16 * 6 and 32 * 3 cover 96, so the 32-pixel image is
  // taken with factor 3 and a 2-pixel border.
  const int offset = (size - source->nSize * factor) / 2;
  QImage result(size, size, QImage::Format_ARGB32);
  // A new QImage has uninitialised pixels, and the loops below write only the art, not the border.
  result.fill(Qt::transparent);
  for (int y = 0; y < source->nSize * factor; ++y) {
    // The cast to QRgb relies on both images being ARGB32; dividing by factor repeats each source
    // pixel across a block.
    const auto* from = reinterpret_cast<const QRgb*>(art.constScanLine(y / factor));
    auto* to = reinterpret_cast<QRgb*>(result.scanLine(offset + y));
    for (int x = 0; x < source->nSize * factor; ++x) {
      to[offset + x] = from[x / factor];
    }
  }
  return result;
}

QIcon PixelArtIcon(int nIconId) {
  // QIcon takes ownership of the engine.
  return QIcon(new PixelArtEngine(nIconId));
}

}  // namespace notravo
