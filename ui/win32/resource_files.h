// The Windows resources, written on the build machine from the shared
// descriptions: one .ico file per icon from its pixel-art source, the menu
// and version record in notravo.rc, the application manifest. Each failure
// is told as the file and the reason, for the build's log.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ui/icon_pixels.h"

namespace notravo::resources {

struct Pixels {
  int size = 0;
  std::vector<std::uint32_t> argb;  // row-major, top row first; alpha 0 = transparent
};

// An outcome: the value, or what went wrong (the value then means nothing).
template <typename T>
struct Made {
  T value{};
  std::string error{};  // empty on success
};

// Our XPM sources: "w h colours 1", colour lines "k c #RRGGBB" or "k c None",
// then the rows: square, one character per pixel, as large as the image says.
Made<Pixels> ReadXpm(const IconImage& image);

// The .ico file of one icon from its images, as 16- or 256-colour bitmaps
// with their transparency masks.
Made<std::string> IcoFile(std::span<const IconImage> images);

// Writes the whole of a file; the error names the path and the system's reason.
std::string WriteFile(const std::string& path, const std::string& bytes);

// Every resource file into the folder; the error of the first that failed.
std::string WriteResources(const std::string& folder);

}  // namespace notravo::resources
