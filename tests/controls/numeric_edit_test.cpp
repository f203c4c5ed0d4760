#include "controls/numeric_edit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fake_edit_box.h"
#include "tempo_box_stories.h"
#include "tempo_box_stories_text.h"

namespace notravo {
namespace {

using testing::FakeEditBox;

struct Fixture {
  CNumericEdit filter;
  FakeEditBox box{filter};
};

// One step of a shared story, done in the box in memory; false for a step
// only the page can do (a drop from another program).
bool DoStep(FakeEditBox& box, const stories::BoxStep& step) {
  using stories::BoxAct;
  switch (step.act) {
    case BoxAct::Type:
      box.Type(step.text);
      return true;
    case BoxAct::Paste:
      box.Paste(step.text);
      return true;
    case BoxAct::PasteAgain:
      box.Char(kCharPaste);
      return true;
    case BoxAct::Write:
      box.WriteText(step.text);
      return true;
    case BoxAct::Caret:
      box.Caret(step.nFirst);
      return true;
    case BoxAct::Select:
      box.Select(step.nFirst, step.nSecond);
      return true;
    case BoxAct::Backspace:
      box.Char(kCharBackspace);
      return true;
    case BoxAct::Delete:
      box.DeleteKey();
      return true;
    case BoxAct::Cut:
      box.Char(kCharCut);
      return true;
    case BoxAct::Undo:
      box.Char(kCharUndo);
      return true;
    case BoxAct::Drop:
      return false;
  }
  return false;
}

// The keystroke stories shared with the web page's tests
// (tests/stories/tempo_box_stories.txt), all but the page's own: the text
// and selection seen, and the filter's last accepted text, which is the text.
TEST(NumericEdit, KeystrokeStories) {
  const auto stories = stories::ReadTempoBoxStories(stories::kTempoBoxStoriesText);
  ASSERT_FALSE(stories.empty()) << "no stories compiled in";
  for (const auto& story : stories) {
    if (story.only == "page") continue;
    Fixture f;
    for (const auto& step : story.steps) {
      EXPECT_TRUE(DoStep(f.box, step)) << story.name << ": a step only the page can do";
    }
    EXPECT_EQ(f.box.Text(), story.shown) << story.name;
    if (story.selection) {
      EXPECT_EQ(f.box.Selection(), (EditSelection{story.selection->first, story.selection->second}))
          << story.name;
    }
    EXPECT_EQ(f.filter.LastValidText(), story.shown) << story.name;
  }
}

TEST(NumericEdit, RefusedChangeShowsCaretAndNeverExaminesTheRestoringWrite) {
  Fixture f;
  f.box.Type("12");
  const int readsBefore = f.box.TextReads();
  f.box.Type("x");  // one read to save, one to examine; none for the restoring write
  EXPECT_EQ(f.box.TextReads() - readsBefore, 2);
  EXPECT_EQ(f.box.CaretShown(), 1);
}

TEST(NumericEdit, ChangeNotificationsSeeTheRestoredText) {
  Fixture f;
  std::vector<std::string> seen;
  f.box.onChange = [&](const std::string& text) { seen.push_back(text); };
  f.box.Type("12");
  seen.clear();
  f.box.Type("e");
  // The nested notification of the restoring write, then the outer one.
  EXPECT_EQ(seen, (std::vector<std::string>{"12", "12"}));
}

TEST(NumericEdit, SelectionBeyond65535Restored) {
  Fixture f;
  const std::string longText = "0." + std::string(70000, '1');
  f.box.Paste(longText);
  f.box.Caret(68000);
  f.box.Type("x");
  EXPECT_EQ(f.box.Text(), longText);
  EXPECT_EQ(f.box.Selection(), (EditSelection{68000, 68000}));
}

TEST(NumericEdit, NothingFilteredBeforeBinding) {
  CNumericEdit filter;
  filter.OnChar('x');
  filter.OnUpdate();
  EXPECT_FALSE(filter.IsBound());
  EXPECT_EQ(filter.LastValidText(), "");
}

TEST(NumericEdit, WholeNumberKind) {
  CNumericEdit filter(kWholeNumber);
  FakeEditBox box(filter);
  box.Type("12.5");
  EXPECT_EQ(box.Text(), "125");
  box.Type("99999999");
  EXPECT_EQ(box.Text(), "1259999999");
  box.Type("9");  // past 2147483647
  EXPECT_EQ(box.Text(), "1259999999");
}

// Long random sequences of keystrokes, pastes, cuts, undos and caret moves:
// after every event the box holds the empty text or a complete number, and it
// is the last accepted one.
TEST(NumericEdit, RandomEditingKeepsTheInvariant) {
  std::mt19937 random(1214);
  const std::string keys = "0123456789.+-eEdDx ,";
  const std::vector<std::string> clips = {"140",   "12 beats", "1e5", "-",   ".5",
                                          "1e400", "",         "  7", "0x1", "3.25d-2"};
  for (int run = 0; run < 200; ++run) {
    Fixture f;
    for (int step = 0; step < 300; ++step) {
      const auto size = f.box.Text().size();
      switch (random() % 8) {
        case 0:
          f.box.Paste(clips[random() % clips.size()]);
          break;
        case 1:
          f.box.Char(kCharBackspace);
          break;
        case 2:
          f.box.DeleteKey();
          break;
        case 3: {
          const std::size_t a = random() % (size + 1), b = random() % (size + 1);
          f.box.Select(std::min(a, b), std::max(a, b));
          break;
        }
        case 4:
          f.box.Char(random() % 2 ? kCharCut : kCharUndo);
          break;
        default:
          f.box.Char(static_cast<unsigned char>(keys[random() % keys.size()]));
          break;
      }
      const std::string& text = f.box.Text();
      ASSERT_TRUE(IsCompleteNumber(text, kRealNumber)) << '"' << text << '"';
      ASSERT_EQ(text, f.filter.LastValidText());
    }
  }
}

}  // namespace
}  // namespace notravo
