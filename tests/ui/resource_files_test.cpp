// The Windows resources written on the build machine: every shipped icon
// source reads, and a bad source or a file that cannot be written stops the
// build with the file and the reason named.
#include "ui/win32/resource_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui/resource.h"

namespace notravo::resources {
namespace {

namespace fs = std::filesystem;

// A scratch folder of the test's own, removed with it.
class ScratchFolder {
 public:
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files.
  explicit ScratchFolder(const std::string& name)
      : m_path(fs::temp_directory_path() / ("notravo-" + name + "-" + std::to_string(::getpid()))) {
    // Clears what an earlier run with the same process id may have left behind; remove_all takes a
    // path that does not exist as nothing to do. Without this, an old file could satisfy a check
    // in the current test.
    fs::remove_all(m_path);
    fs::create_directories(m_path);
  }
  ~ScratchFolder() { fs::remove_all(m_path); }
  const fs::path& Path() const { return m_path; }

 private:
  fs::path m_path;
};

// N is deduced from the array, so nXpmLines is the true number of strings (5 for kGood) whatever
// the XPM header claims. The row-missing case depends on that difference.
template <std::size_t N>
IconImage Xpm(const char* const (&lines)[N], int size = 2, int colours = 16) {
  return {.nIconId = IDR_MAINFRAME,
          .nSize = size,
          .nColours = colours,
          .xpm = lines,
          .nXpmLines = N,
          .pszSource = "icons/test.xpm"};
}

TEST(ResourceFiles, ReadsAnXpmSource) {
  static const char* const kGood[] = {"2 2 2 1", "  c None", ". c #0000FF", " .", ". "};
  const Made<Pixels> read = ReadXpm(Xpm(kGood));
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.value.size, 2);
  // Pixels come row by row from the top, with alpha in the high byte: "None" becomes 0 and #0000FF
  // becomes 0xff0000ff. Rows " ." and ". " therefore read as clear, blue, blue, clear; a bottom-up
  // order would start with blue.
  EXPECT_EQ(read.value.argb, (std::vector<std::uint32_t>{0, 0xff0000ff, 0xff0000ff, 0}));
}

// Each source breaks one rule, so the expected message can only come from that check. Rows,
// columns and colour lines are counted from 1 in the messages: the 'x' in ".x" is row 2, column 2.
TEST(ResourceFiles, BadXpmSourceIsNamedWithTheReason) {
  static const char* const kNoHeader[] = {"two by two"};
  static const char* const kNotSquare[] = {"2 3 1 1", ". c None", "..", "..", ".."};
  static const char* const kOtherSize[] = {"3 3 1 1", ". c None", "...", "...", "..."};
  static const char* const kTwoCharacters[] = {"2 2 1 2", ".. c None", "....", "...."};
  static const char* const kRowMissing[] = {"2 2 1 1", ". c None", ".."};
  static const char* const kBadColour[] = {"2 2 1 1", ". c blue", "..", ".."};
  static const char* const kShortRow[] = {"2 2 1 1", ". c None", "..", "."};
  static const char* const kUnknownPixel[] = {"2 2 1 1", ". c None", "..", ".x"};
  const struct {
    IconImage image;
    std::string error;
  } cases[] = {
      {Xpm(kNoHeader), "no \"width height colours characters-per-pixel\" header"},
      {Xpm(kNotSquare), "2x3 pixels, not 2x2"},
      {Xpm(kOtherSize), "3x3 pixels, not 2x2"},
      {Xpm(kTwoCharacters), "2 characters per pixel, not 1"},
      {Xpm(kRowMissing), "3 lines, not 1 + 1 colours + 2 rows"},
      {Xpm(kBadColour), "colour line 1 \". c blue\" is not \"k c #RRGGBB\" or \"k c None\""},
      {Xpm(kShortRow), "row 2 has 1 pixels, not 2"},
      {Xpm(kUnknownPixel), "pixel 'x' in row 2, column 2 is not in the palette"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadXpm(c.image).error, "icons/test.xpm: " + c.error);
    // IcoFile must hand on the reader's message unchanged, since it is what names the source that
    // stopped the build.
    EXPECT_EQ(IcoFile(std::span(&c.image, 1)).error, "icons/test.xpm: " + c.error);
  }
}

// The transparent entry counts as a colour too: "None", red and white make 3, one more than the 2
// that this image's depth allows.
TEST(ResourceFiles, MoreColoursThanTheImageDepthIsNamed) {
  static const char* const kThreeColours[] = {"2 2 3 1",     "  c None", ". c #FF0000",
                                              "o c #FFFFFF", " .",       "o "};
  const IconImage image = Xpm(kThreeColours, 2, 2);
  EXPECT_EQ(IcoFile(std::span(&image, 1)).error,
            "icons/test.xpm: 3 colours, more than a 2-colour image holds");
}

TEST(ResourceFiles, WritesEveryFile) {
  ScratchFolder folder("resources");
  ASSERT_EQ(WriteResources(folder.Path().string()), "");
  for (const char* file :
       {"mainframe.ico", "double.ico", "halve.ico", "notravo.manifest", "notravo.rc"}) {
    // file_size throws for a file that does not exist, so a missing file fails the test just as an
    // empty one does.
    EXPECT_GT(fs::file_size(folder.Path() / file), 0u) << file;
  }
  std::ifstream rc(folder.Path() / "notravo.rc");
  const std::string text((std::istreambuf_iterator<char>(rc)), std::istreambuf_iterator<char>());
  // In resource script syntax this is resource number 1 of type 24, the manifest type, with its
  // content taken from the named file.
  EXPECT_NE(text.find("1 24 \"notravo.manifest\""), std::string::npos);
}

TEST(ResourceFiles, FileThatCannotBeWrittenIsNamedWithTheReason) {
  ScratchFolder folder("unwritable");
  // This folder is deliberately not created. WriteResources does not create it either, and the
  // error names the first file it tries to write.
  const std::string missing = (folder.Path() / "missing").string();
  EXPECT_EQ(WriteResources(missing),
            "cannot write " + missing + "/mainframe.ico: No such file or directory");
  // The manifest's place taken by a folder: the icons are written, the
  // manifest is not, and the build hears of it.
  fs::create_directory(folder.Path() / "notravo.manifest");
  // A folder in the file's place refuses the write even for a root user, whom permission bits
  // would not stop.
  EXPECT_EQ(WriteResources(folder.Path().string()),
            "cannot write " + (folder.Path() / "notravo.manifest").string() + ": Is a directory");
  // /dev/full opens normally and fails only when data is written out, possibly not before a buffer
  // is flushed. The case passes only if WriteFile checks for errors after writing as well as on
  // opening.
  EXPECT_EQ(WriteFile("/dev/full", "x"), "cannot write /dev/full: No space left on device");
}

}  // namespace
}  // namespace notravo::resources
