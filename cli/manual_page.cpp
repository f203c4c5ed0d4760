// notravo-table-manual TEMPLATE OUT: writes notravo-table's manual page from
// its template, the options' paragraphs put where it says @OPTIONS@
// (cli/option_texts.h, the help's own source). A build-machine tool.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/option_texts.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: notravo-table-manual TEMPLATE OUT\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string page = text.str();
  constexpr std::string_view kMark = "@OPTIONS@\n";
  const std::size_t at = page.find(kMark);
  if (!in || at == std::string::npos) {
    std::fprintf(stderr, "notravo-table-manual: %s has no line @OPTIONS@\n", argv[1]);
    return 2;
  }
  std::string options;
  for (const auto& option : notravo::table::kOptionTexts) options += option.manual;
  page.replace(at, kMark.size(), options);
  std::ofstream out(argv[2], std::ios::binary);
  out << page;
  out.close();
  if (!out) {
    std::fprintf(stderr, "notravo-table-manual: cannot write %s\n", argv[2]);
    return 2;
  }
  return 0;
}
