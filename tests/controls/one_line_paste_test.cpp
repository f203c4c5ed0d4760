#include "controls/one_line_paste.h"

#include <gtest/gtest.h>

#include <string>

#include "paste_cases.h"

namespace notravo {
namespace {

// Each paste made the way a toolkit that keeps line breaks makes it (the
// selection replaced by the whole clipboard, the caret after it), then cut by
// the rule: the box must hold what the Windows edit box holds.
TEST(OneLinePaste, GivesWhatTheWindowsEditBoxKeeps) {
  for (const stories::PasteCase& c : stories::PasteCases()) {
    std::string text = c.before.substr(0, c.nSelStart) + c.pasted + c.before.substr(c.nSelEnd);
    std::size_t caret = c.nSelStart + c.pasted.size();
    if (const auto cut = InsertedLineBreakCut<char>(c.before, text, caret)) {
      text.erase(cut->nBegin, cut->nEnd - cut->nBegin);
      caret = cut->nBegin;
    }
    EXPECT_EQ(text, c.kept) << c.pszName;
    EXPECT_EQ(caret, c.nSelStart + OneLineLength<char>(c.pasted)) << c.pszName;
  }
}

// The same rule in the 16-bit units a toolkit's strings use.
TEST(OneLinePaste, WorksOnWideText) {
  EXPECT_EQ(OneLineLength<char16_t>(u"120\r\n"), 3u);
  const auto cut = InsertedLineBreakCut<char16_t>(u"9", u"9\u00e9\n1", 3);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(*cut, (TextCut{2, 3}));
}

// A change that is no single insertion ending at the caret is left alone.
TEST(OneLinePaste, LeavesOtherChangesAlone) {
  EXPECT_FALSE(InsertedLineBreakCut<char>("120", "120", 3).has_value());
  EXPECT_FALSE(InsertedLineBreakCut<char>("", "12\n", 4).has_value());   // caret past the end
  EXPECT_FALSE(InsertedLineBreakCut<char>("", "\n120", 1).has_value());  // the end kept is new
}

}  // namespace
}  // namespace notravo
