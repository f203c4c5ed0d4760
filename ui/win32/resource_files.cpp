#include "ui/win32/resource_files.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <span>
#include <sstream>
#include <utility>

#include "ui/resource.h"
#include "ui/tempo_template.h"

namespace notravo::resources {
namespace {

void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

// One icon image as a device-independent bitmap with a palette of 16 or 256
// entries and the transparency mask.
Made<std::string> IconDib(const Pixels& p, int colours) {
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> index;
  for (std::uint32_t c : p.argb) {
    const std::uint32_t rgb = (c >> 24) ? (c & 0xffffff) : 0;
    std::size_t k = 0;
    while (k < palette.size() && palette[k] != rgb) ++k;
    if (k == palette.size()) palette.push_back(rgb);
    index.push_back(static_cast<std::uint8_t>(k));
  }
  if (palette.size() > static_cast<std::size_t>(colours)) {
    return {.error = std::to_string(palette.size()) + " colours, more than a " +
                     std::to_string(colours) + "-colour image holds"};
  }
  palette.resize(static_cast<std::size_t>(colours), 0);
  const int bits = colours == 16 ? 4 : 8;
  const int xorStride = ((p.size * bits + 31) / 32) * 4;
  const int andStride = ((p.size + 31) / 32) * 4;
  std::string dib;
  Put32(dib, 40);
  Put32(dib, static_cast<std::uint32_t>(p.size));
  Put32(dib, static_cast<std::uint32_t>(p.size * 2));  // colour and mask halves
  Put16(dib, 1);
  Put16(dib, static_cast<unsigned>(bits));
  Put32(dib, 0);
  Put32(dib, static_cast<std::uint32_t>((xorStride + andStride) * p.size));
  Put32(dib, 0);
  Put32(dib, 0);
  Put32(dib, static_cast<std::uint32_t>(colours));
  Put32(dib, 0);
  for (std::uint32_t rgb : palette) Put32(dib, rgb);  // B, G, R, 0 in memory order
  for (int y = p.size - 1; y >= 0; --y) {             // bottom-up
    std::string row(static_cast<std::size_t>(xorStride), '\0');
    for (int x = 0; x < p.size; ++x) {
      const std::uint8_t k = index[static_cast<std::size_t>(y * p.size + x)];
      if (bits == 8) {
        row[static_cast<std::size_t>(x)] = static_cast<char>(k);
      } else {
        auto& byte = row[static_cast<std::size_t>(x / 2)];
        byte = static_cast<char>(byte | (x % 2 == 0 ? k << 4 : k));
      }
    }
    dib += row;
  }
  for (int y = p.size - 1; y >= 0; --y) {
    std::string row(static_cast<std::size_t>(andStride), '\0');
    for (int x = 0; x < p.size; ++x) {
      if ((p.argb[static_cast<std::size_t>(y * p.size + x)] >> 24) == 0) {
        auto& byte = row[static_cast<std::size_t>(x / 8)];
        byte = static_cast<char>(byte | (0x80 >> (x % 8)));
      }
    }
    dib += row;
  }
  return {.value = dib};
}

bool IsHexColour(const std::string& value) {
  return value.size() == 7 && value[0] == '#' &&
         value.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
}

std::string Quoted(const char* text) {
  std::string out = "\"";
  for (const char* p = text; *p; ++p) out += *p == '"' ? std::string("\"\"") : std::string(1, *p);
  return out + "\"";
}

// The application manifest: system-DPI aware (Windows scales nothing as a
// bitmap; the dialog-unit layout follows the system font), the systems the
// program was built for, no elevation, and deliberately no dependency on
// version 6 of the common controls, so the classic look stays.
constexpr const char* kManifest = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="Notravo.Notravo" version="@VERSION@" processorArchitecture="*"/>
  <description>Notravo tempo calculator</description>
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
    <security>
      <requestedPrivileges>
        <requestedExecutionLevel level="asInvoker" uiAccess="false"/>
      </requestedPrivileges>
    </security>
  </trustInfo>
  <compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">
    <application>
      <supportedOS Id="{e2011457-1546-43c5-a5fe-008deee3d3f0}"/><!-- Vista -->
      <supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/><!-- 7 -->
      <supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/><!-- 8 -->
      <supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/><!-- 8.1 -->
      <supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/><!-- 10 and 11 -->
    </application>
  </compatibility>
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>
    </windowsSettings>
  </application>
</assembly>
)";

}  // namespace

Made<Pixels> ReadXpm(const IconImage& image) {
  const std::span<const char* const> lines(image.xpm, image.nXpmLines);
  const auto fail = [&](const std::string& reason) {
    return Made<Pixels>{.error = std::string(image.pszSource) + ": " + reason};
  };
  int width = 0, height = 0, colours = 0, perPixel = 0;
  if (lines.empty() || !(std::istringstream(lines[0]) >> width >> height >> colours >> perPixel)) {
    return fail("no \"width height colours characters-per-pixel\" header");
  }
  if (width != height || width != image.nSize) {
    return fail(std::to_string(width) + "x" + std::to_string(height) + " pixels, not " +
                std::to_string(image.nSize) + "x" + std::to_string(image.nSize));
  }
  if (perPixel != 1) return fail(std::to_string(perPixel) + " characters per pixel, not 1");
  if (colours <= 0 || lines.size() != 1 + static_cast<std::size_t>(colours + height)) {
    return fail(std::to_string(lines.size()) + " lines, not 1 + " + std::to_string(colours) +
                " colours + " + std::to_string(height) + " rows");
  }
  std::map<char, std::uint32_t> palette;
  for (int i = 1; i <= colours; ++i) {
    const std::string line = lines[static_cast<std::size_t>(i)];
    const std::string value =
        line.size() > 4 && line.compare(1, 3, " c ") == 0 ? line.substr(4) : std::string();
    if (value == "None") {
      palette[line[0]] = 0u;
    } else if (IsHexColour(value)) {
      palette[line[0]] =
          0xff000000u | static_cast<std::uint32_t>(std::stoul(value.substr(1), nullptr, 16));
    } else {
      return fail("colour line " + std::to_string(i) + " \"" + line +
                  "\" is not \"k c #RRGGBB\" or \"k c None\"");
    }
  }
  Pixels pixels{width, {}};
  for (int y = 0; y < height; ++y) {
    const std::string row = lines[static_cast<std::size_t>(1 + colours + y)];
    if (row.size() != static_cast<std::size_t>(width)) {
      return fail("row " + std::to_string(y + 1) + " has " + std::to_string(row.size()) +
                  " pixels, not " + std::to_string(width));
    }
    for (int x = 0; x < width; ++x) {
      const auto colour = palette.find(row[static_cast<std::size_t>(x)]);
      if (colour == palette.end()) {
        return fail("pixel '" + std::string(1, row[static_cast<std::size_t>(x)]) + "' in row " +
                    std::to_string(y + 1) + ", column " + std::to_string(x + 1) +
                    " is not in the palette");
      }
      pixels.argb.push_back(colour->second);
    }
  }
  return {.value = pixels};
}

Made<std::string> IcoFile(std::span<const IconImage> icon) {
  std::vector<std::pair<const IconImage*, std::string>> images;
  for (const auto& image : icon) {
    const Made<Pixels> pixels = ReadXpm(image);
    if (!pixels.error.empty()) return {.error = pixels.error};
    Made<std::string> dib = IconDib(pixels.value, image.nColours);
    if (!dib.error.empty()) return {.error = std::string(image.pszSource) + ": " + dib.error};
    images.emplace_back(&image, std::move(dib.value));
  }
  std::string ico;
  Put16(ico, 0);
  Put16(ico, 1);
  Put16(ico, static_cast<unsigned>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const auto& [image, dib] : images) {
    ico += static_cast<char>(image->nSize);
    ico += static_cast<char>(image->nSize);
    ico += static_cast<char>(image->nColours == 16 ? 16 : 0);
    ico += '\0';
    Put16(ico, 1);
    Put16(ico, image->nColours == 16 ? 4 : 8);
    Put32(ico, static_cast<std::uint32_t>(dib.size()));
    Put32(ico, offset);
    offset += static_cast<std::uint32_t>(dib.size());
  }
  for (const auto& entry : images) ico += entry.second;
  return {.value = ico};
}

std::string WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return "cannot write " + path + ": " + std::strerror(errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    return "cannot write " + path + ": " + std::strerror(written ? errno : writeError);
  }
  return {};
}

std::string WriteResources(const std::string& out) {
  const std::array<std::pair<int, const char*>, 3> icons{
      {{IDR_MAINFRAME, "mainframe.ico"}, {IDI_DOUBLE, "double.ico"}, {IDI_HALVE, "halve.ico"}}};
  std::ostringstream rc;
  rc << "// Generated by notravo-make-resources; do not edit.\n#include <windows.h>\n\n";
  for (const auto& [id, file] : icons) {
    std::vector<IconImage> images;
    for (const IconImage& image : IconImages()) {
      if (image.nIconId == id) images.push_back(image);
    }
    const Made<std::string> ico = IcoFile(images);
    if (!ico.error.empty()) return ico.error;
    if (std::string error = WriteFile(out + "/" + file, ico.value); !error.empty()) return error;
    rc << id << " ICON \"" << file << "\"\n";
  }
  rc << "\n" << IDR_MAINMENU << " MENU\nBEGIN\n";
  for (const auto& menu : MainMenuTemplate()) {
    rc << "  POPUP " << Quoted(menu.pszText) << "\n  BEGIN\n    MENUITEM "
       << Quoted(menu.item.pszText) << ", " << menu.item.nCommand << "\n  END\n";
  }
  const auto& v = kVersionRecord;
  const std::string dotted = std::to_string(v[0]) + "." + std::to_string(v[1]) + "." +
                             std::to_string(v[2]) + "." + std::to_string(v[3]);
  rc << "END\n\n1 VERSIONINFO\nFILEVERSION " << v[0] << "," << v[1] << "," << v[2] << "," << v[3]
     << "\nPRODUCTVERSION " << v[0] << "," << v[1] << "," << v[2] << "," << v[3]
     << "\nFILEOS 0x4\nFILETYPE 0x1\nBEGIN\n  BLOCK \"StringFileInfo\"\n  BEGIN\n"
     << "    BLOCK \"040904b0\"\n    BEGIN\n"
     << "      VALUE \"CompanyName\", \"The Notravo authors\"\n"
     << "      VALUE \"FileDescription\", \"Notravo tempo calculator\"\n"
     << "      VALUE \"FileVersion\", \"" << dotted << "\"\n"
     << "      VALUE \"InternalName\", \"notravo\"\n"
     << "      VALUE \"LegalCopyright\", " << Quoted(kCopyright) << "\n"
     << "      VALUE \"OriginalFilename\", \"notravo.exe\"\n"
     << "      VALUE \"ProductName\", \"Notravo\"\n"
     << "      VALUE \"ProductVersion\", \"" << dotted << "\"\n"
     << "    END\n  END\n  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\", 0x409, 1200\n"
     << "  END\nEND\n";
  std::string manifest = kManifest;
  manifest.replace(manifest.find("@VERSION@"), 9, dotted);
  if (std::string error = WriteFile(out + "/notravo.manifest", manifest); !error.empty()) {
    return error;
  }
  rc << "\n1 24 \"notravo.manifest\"\n";
  return WriteFile(out + "/notravo.rc", rc.str());
}

}  // namespace notravo::resources
