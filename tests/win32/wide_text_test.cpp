// The UTF-8/UTF-16 crossing: texts longer than an int can count cross in
// pieces, each ending on a whole character, and a conversion the platform
// refuses gives an empty text, never a cut one. Small pieces stand in for the
// lengths no test machine can hold.
#include "controls/win32/wide_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notravo::win32 {
namespace {

using detail::PlatformNarrow;
using detail::PlatformWiden;

// Texts whose characters are 1, 2, 3 and 4 bytes long (the last a surrogate
// pair in UTF-16), in runs that put every piece boundary inside a character.
const std::vector<std::string> kTexts = {
    "120.5e2",
    "\xD1\x82\xD0\xB5\xD1\x81\xD1\x82",                  // тест
    "\xE2\x99\xA9 120 \xE2\x99\xAB",                     // ♩ 120 ♫
    "\xF0\x9D\x85\x9E\xF0\x9D\x85\x9F\xF0\x9F\x8E\xB5",  // two notes and a music emoji
    "a\xF0\x9D\x85\x9E"
    "b\xD1\x82"
    "c\xE2\x99\xA9"
    "d",
};

TEST(WideText, PiecesOfAnySizeGiveTheWholeConversion) {
  for (const std::string& text : kTexts) {
    const std::wstring whole = Widen(text);
    ASSERT_FALSE(whole.empty()) << text;
    EXPECT_EQ(Narrow(whole), text) << "round trip";
    for (std::size_t piece = 1; piece <= text.size(); ++piece) {
      EXPECT_EQ(detail::Widen(text, piece, &PlatformWiden), whole)
          << text << " in pieces of " << piece << " bytes";
    }
    for (std::size_t piece = 1; piece <= whole.size(); ++piece) {
      EXPECT_EQ(detail::Narrow(whole, piece, &PlatformNarrow), text)
          << text << " in pieces of " << piece << " UTF-16 units";
    }
  }
}

TEST(WideText, BytesThatAreNoUtf8BecomeReplacementCharacters) {
  EXPECT_EQ(Widen("1\xFF"
                  "2"),
            L"1\xFFFD"
            "2");
  // A run of continuation bytes longer than any character is cut anywhere.
  const std::string run(9, '\x80');
  EXPECT_EQ(detail::Widen(run, 2, &PlatformWiden), Widen(run));
}

TEST(WideText, EmptyStaysEmpty) {
  EXPECT_EQ(Widen(""), L"");
  EXPECT_EQ(Narrow(L""), "");
}

// A stand-in for the platform call that succeeds a given number of times,
// then fails as Windows does (returns 0).
int g_callsBeforeFailing = 0;
int FailingWiden(const char* utf8, int size, wchar_t* out, int capacity) {
  return g_callsBeforeFailing-- > 0 ? PlatformWiden(utf8, size, out, capacity) : 0;
}
int FailingNarrow(const wchar_t* utf16, int size, char* out, int capacity) {
  return g_callsBeforeFailing-- > 0 ? PlatformNarrow(utf16, size, out, capacity) : 0;
}

TEST(WideText, RefusedConversionGivesAnEmptyTextNotACutOne) {
  // Failing at the first call, at the second piece's measuring, and at the
  // second piece's writing.
  for (const int successes : {0, 2, 3}) {
    g_callsBeforeFailing = successes;
    EXPECT_EQ(detail::Widen("120.00", 3, &FailingWiden), L"") << successes << " calls succeed";
    g_callsBeforeFailing = successes;
    EXPECT_EQ(detail::Narrow(L"120.00", 3, &FailingNarrow), "") << successes << " calls succeed";
  }
}

}  // namespace
}  // namespace notravo::win32
