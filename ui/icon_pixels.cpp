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

constexpr std::array<IconImage, 7> kImages{{
    {IDR_MAINFRAME, 16, 16, kMainframe16},
    {IDR_MAINFRAME, 32, 16, kMainframe32},
    {IDR_MAINFRAME, 32, 256, kMainframe32},
    {IDI_DOUBLE, 16, 16, kDouble16},
    {IDI_DOUBLE, 32, 16, kDouble32},
    {IDI_HALVE, 16, 16, kHalve16},
    {IDI_HALVE, 32, 16, kHalve32},
}};

}  // namespace

std::span<const IconImage> IconImages() {
  return kImages;
}

}  // namespace notravo
