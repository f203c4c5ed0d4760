/*
 * Gathers the icons' XPM art into one constant table and hands it out as a span. Art and table
 * both have static storage, so pointers into them stay valid as long as the program runs.
 */
#include "ui/icon_pixels.h"

#include <array>

#include "ui/resource.h"

namespace notravo {
namespace {
#include "data/icons/double_16.xpm"
#include "data/icons/double_32.xpm"
#include "data/icons/halve_16.xpm"
#include "data/icons/halve_32.xpm"
#include "data/icons/mainframe_16.xpm"
#include "data/icons/mainframe_32.xpm"

template <std::size_t N>
constexpr IconImage Image(int nIconId, int nSize, int nColours, const char* const (&xpm)[N],
                          const char* pszSource) {
  return {.nIconId = nIconId,
          .nSize = nSize,
          .nColours = nColours,
          .xpm = xpm,
          .nXpmLines = N,
          .pszSource = pszSource};
}

// The 32-pixel main icon is listed twice, at 16 and at 256 colours, over the same art, so a reader
// that filters on one depth meets it once.
constexpr std::array<IconImage, 7> kImages{{
    Image(IDR_MAINFRAME, 16, 16, kMainframe16, "data/icons/mainframe_16.xpm"),
    Image(IDR_MAINFRAME, 32, 16, kMainframe32, "data/icons/mainframe_32.xpm"),
    Image(IDR_MAINFRAME, 32, 256, kMainframe32, "data/icons/mainframe_32.xpm"),
    Image(IDI_DOUBLE, 16, 16, kDouble16, "data/icons/double_16.xpm"),
    Image(IDI_DOUBLE, 32, 16, kDouble32, "data/icons/double_32.xpm"),
    Image(IDI_HALVE, 16, 16, kHalve16, "data/icons/halve_16.xpm"),
    Image(IDI_HALVE, 32, 16, kHalve32, "data/icons/halve_32.xpm"),
}};

}  // namespace

std::span<const IconImage> IconImages() {
  return kImages;
}

}  // namespace notravo
