// Build tool, run on the build machine: writes the Windows resources of the
// program from the one pixel source, the menu description and the version
// record: notravo.rc plus one .ico file per icon.
// usage: notravo-make-resources OUTPUT_FOLDER
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ui/icon_pixels.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"

namespace {

struct Pixels {
  int size = 0;
  std::vector<std::uint32_t> argb;  // row-major, top row first; alpha 0 = transparent
};

// Our XPM sources: "w h colours 1", colour lines "k c #RRGGBB" or "k c None", rows.
Pixels ReadXpm(const char* const* xpm) {
  int width = 0, height = 0, colours = 0, perPixel = 0;
  std::istringstream(xpm[0]) >> width >> height >> colours >> perPixel;
  if (width != height || perPixel != 1) std::abort();
  std::map<char, std::uint32_t> palette;
  for (int i = 1; i <= colours; ++i) {
    const std::string line = xpm[i];
    const std::string value = line.substr(line.find(" c ") + 3);
    palette[line[0]] =
        value == "None"
            ? 0u
            : 0xff000000u | static_cast<std::uint32_t>(std::stoul(value.substr(1), nullptr, 16));
  }
  Pixels pixels{width, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.argb.push_back(palette.at(xpm[1 + colours + y][x]));
  }
  return pixels;
}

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
std::string IconDib(const Pixels& p, int colours) {
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> index;
  for (std::uint32_t c : p.argb) {
    const std::uint32_t rgb = (c >> 24) ? (c & 0xffffff) : 0;
    std::size_t k = 0;
    while (k < palette.size() && palette[k] != rgb) ++k;
    if (k == palette.size()) palette.push_back(rgb);
    index.push_back(static_cast<std::uint8_t>(k));
  }
  if (palette.size() > static_cast<std::size_t>(colours)) std::abort();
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
  return dib;
}

bool WriteIco(const std::string& path, int iconId) {
  std::vector<std::pair<const notravo::IconImage*, std::string>> images;
  for (const auto& image : notravo::IconImages()) {
    if (image.nIconId == iconId)
      images.emplace_back(&image, IconDib(ReadXpm(image.xpm), image.nColours));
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
  std::ofstream file(path, std::ios::binary);
  file << ico;
  return static_cast<bool>(file);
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

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: notravo-make-resources OUTPUT_FOLDER\n", stderr);
    return 2;
  }
  const std::string out = argv[1];
  const std::array<std::pair<int, const char*>, 3> icons{{{notravo::IDR_MAINFRAME, "mainframe.ico"},
                                                          {notravo::IDI_DOUBLE, "double.ico"},
                                                          {notravo::IDI_HALVE, "halve.ico"}}};
  std::ostringstream rc;
  rc << "// Generated by notravo-make-resources; do not edit.\n#include <windows.h>\n\n";
  for (const auto& [id, file] : icons) {
    if (!WriteIco(out + "/" + file, id)) {
      std::fprintf(stderr, "notravo-make-resources: cannot write %s\n", file);
      return 1;
    }
    rc << id << " ICON \"" << file << "\"\n";
  }
  rc << "\n" << notravo::IDR_MAINMENU << " MENU\nBEGIN\n";
  for (const auto& menu : notravo::MainMenuTemplate()) {
    rc << "  POPUP " << Quoted(menu.pszText) << "\n  BEGIN\n    MENUITEM "
       << Quoted(menu.item.pszText) << ", " << menu.item.nCommand << "\n  END\n";
  }
  const auto& v = notravo::kVersionRecord;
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
     << "      VALUE \"LegalCopyright\", " << Quoted(notravo::kCopyright) << "\n"
     << "      VALUE \"OriginalFilename\", \"notravo.exe\"\n"
     << "      VALUE \"ProductName\", \"Notravo\"\n"
     << "      VALUE \"ProductVersion\", \"" << dotted << "\"\n"
     << "    END\n  END\n  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\", 0x409, 1200\n"
     << "  END\nEND\n";
  std::string manifest = kManifest;
  manifest.replace(manifest.find("@VERSION@"), 9, dotted);
  std::ofstream(out + "/notravo.manifest") << manifest;
  rc << "\n1 24 \"notravo.manifest\"\n";
  std::ofstream file(out + "/notravo.rc");
  file << rc.str();
  return file ? 0 : 1;
}
