// The icons' pixel art at any size without blur: an image is only ever
// enlarged by a whole number, each pixel becoming a square block (nearest
// neighbour), and centred on a transparent square when no whole factor fills
// the size exactly.
#pragma once

#include <QIcon>
#include <QImage>
#include <span>

namespace notravo {

// The sizes the application icon is exported and installed at.
inline constexpr int kThemeIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The icon's image for a square of size pixels: the image drawn for
// preferredSize (the size the caller lays it out at) scaled by the largest
// whole factor that fits, or else the one image that, scaled by a whole
// factor, fills most of the square (the larger image on a tie). Transparent
// where the art is; an empty image when the icon has none.
QImage PixelArtImage(int nIconId, int size, int preferredSize = 0);

// An icon that draws PixelArtImage at whatever size and device pixel ratio it
// is asked for.
QIcon PixelArtIcon(int nIconId);

}  // namespace notravo
