// The three icons as pixel art, kept as readable XPM text in data/icons.
// Every toolkit and the install step take their images from here.
#pragma once

#include <cstddef>
#include <span>

namespace notravo {

struct IconImage {
  int nIconId;   // IDR_MAINFRAME, IDI_DOUBLE or IDI_HALVE
  int nSize;     // pixels, square
  int nColours;  // colour depth of the Windows image: 16 or 256
  const char* const* xpm;
  std::size_t nXpmLines;  // the lines of xpm: header, colours, rows
  const char* pszSource;  // the XPM file it was read from, for messages
};

// Every image of every icon, smallest first within an icon.
std::span<const IconImage> IconImages();

}  // namespace notravo
