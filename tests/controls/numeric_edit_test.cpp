#include "controls/numeric_edit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fake_edit_box.h"

namespace notravo {
namespace {

using testing::FakeEditBox;

struct Fixture {
  CNumericEdit filter;
  FakeEditBox box{filter};
};

// A keystroke story: what the user does, then the text and selection seen.
struct Story {
  const char* name;
  std::function<void(FakeEditBox&)> act;
  std::string text;
  EditSelection selection;
};

TEST(NumericEdit, KeystrokeStories) {
  const std::vector<Story> stories = {
      {"typing into the empty box", [](auto& b) { b.Type("125"); }, "125", {3, 3}},
      {"lone minus refused", [](auto& b) { b.Type("-"); }, "", {0, 0}},
      {"lone plus refused", [](auto& b) { b.Type("+"); }, "", {0, 0}},
      {"lone point refused", [](auto& b) { b.Type("."); }, "", {0, 0}},
      {"minus typed in front of digits",
       [](auto& b) {
         b.Type("5");
         b.Caret(0);
         b.Type("-");
       },
       "-5",
       {1, 1}},
      {"point typed in front of digits",
       [](auto& b) {
         b.Type("5");
         b.Caret(0);
         b.Type(".");
       },
       ".5",
       {1, 1}},
      {"trailing point accepted", [](auto& b) { b.Type("5."); }, "5.", {2, 2}},
      {"exponent letter at the end refused", [](auto& b) { b.Type("12e"); }, "12", {2, 2}},
      {"exponent D at the end refused", [](auto& b) { b.Type("12D"); }, "12", {2, 2}},
      {"exponent letter between digits",
       [](auto& b) {
         b.Type("12");
         b.Caret(1);
         b.Type("e");
       },
       "1e2",
       {2, 2}},
      {"9 after 1e30 overflows",
       [](auto& b) {
         b.Type("130");
         b.Caret(1);
         b.Type("e");
         b.Caret(4);
         b.Type("9");
       },
       "1e30",
       {4, 4}},
      {"white space after refused", [](auto& b) { b.Type("5 "); }, "5", {1, 1}},
      {"blank alone refused", [](auto& b) { b.Type(" "); }, "", {0, 0}},
      {"white space before accepted",
       [](auto& b) {
         b.Type("5");
         b.Caret(0);
         b.Type(" ");
       },
       " 5",
       {1, 1}},
      {"x after 0 refused", [](auto& b) { b.Type("0x"); }, "0", {1, 1}},
      {"letter over a whole selection keeps it selected",
       [](auto& b) {
         b.Type("120");
         b.Select(0, 3);
         b.Type("x");
       },
       "120",
       {0, 3}},
      {"digit over a whole selection replaces it",
       [](auto& b) {
         b.Type("120");
         b.Select(0, 3);
         b.Type("9");
       },
       "9",
       {1, 1}},
      {"paste of text with words refused, selection kept",
       [](auto& b) {
         b.Type("120");
         b.Select(1, 3);
         b.Paste("12 beats");
       },
       "120",
       {1, 3}},
      {"paste of a number over a selection",
       [](auto& b) {
         b.Type("120");
         b.Select(0, 3);
         b.Paste("140");
       },
       "140",
       {3, 3}},
      {"backspace restores the selection of the last saved keystroke",
       [](auto& b) {
         b.Type("15");
         b.Caret(1);
         b.Type("e");
         b.Caret(3);
         b.Char(kCharBackspace);
       },
       "1e5",
       {1, 1}},
      {"delete key refused the same way",
       [](auto& b) {
         b.Type("15");
         b.Caret(1);
         b.Type("e");
         b.Caret(2);
         b.DeleteKey();
       },
       "1e5",
       {1, 1}},
      {"deleting the last character leaves the box empty",
       [](auto& b) {
         b.Type("5");
         b.Char(kCharBackspace);
       },
       "",
       {0, 0}},
      {"cut leaving a lone sign refused",
       [](auto& b) {
         b.Type("5");
         b.Caret(0);
         b.Type("-");
         b.Select(1, 2);
         b.Char(kCharCut);
       },
       "-5",
       {1, 2}},
      {"undo back to an accepted text",
       [](auto& b) {
         b.Type("5");
         b.Type("6");
         b.Char(kCharUndo);
       },
       "5",
       {0, 1}},
      {"window's own write of a number",
       [](auto& b) {
         b.Type("120");
         b.WriteText("240.00");
       },
       "240.00",
       {0, 0}},
      {"window's own write of a non-number replaced at once",
       [](auto& b) {
         b.Type("120");
         b.Caret(1);
         b.Type("3");
         b.WriteText("inf");
       },
       "1320",
       {1, 1}},
      {"first refused edit without a saved keystroke selects from 0",
       [](auto& b) {
         b.DeleteKey();
         b.WriteText("abc");
       },
       "",
       {0, 0}},
  };
  for (const auto& story : stories) {
    Fixture f;
    story.act(f.box);
    EXPECT_EQ(f.box.Text(), story.text) << story.name;
    EXPECT_EQ(f.box.Selection(), story.selection) << story.name;
    EXPECT_EQ(f.filter.LastValidText(), story.text) << story.name;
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
