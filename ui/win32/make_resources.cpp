// Build tool, run on the build machine: writes the Windows resources of the
// program from the one pixel source, the menu description and the version
// record: notravo.rc plus one .ico file per icon.
// usage: notravo-make-resources OUTPUT_FOLDER
// A failure names the file and the reason on standard error, with status 1.
#include <cstdio>
#include <string>

#include "ui/win32/resource_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: notravo-make-resources OUTPUT_FOLDER\n", stderr);
    return 2;
  }
  const std::string error = notravo::resources::WriteResources(argv[1]);
  if (error.empty()) return 0;
  std::fprintf(stderr, "notravo-make-resources: %s\n", error.c_str());
  return 1;
}
