// The program's version. notravo --version and notravo-table --version, the
// web page's texts and the build (which reads it from this line for the
// project, the packages and the manual pages) take it from here; the window's
// caption spells it too and a static_assert beside it keeps the two equal.
// The Windows executable's numeric version record stays with the window's
// resources.
#pragma once

#include <string_view>

namespace notravo {

inline constexpr std::string_view kVersion = "1.1.2";

}  // namespace notravo
