// What a one-line edit box keeps of a text pasted (or dropped, or otherwise
// inserted) into it, the same on every toolkit: the text before its first
// line feed, without one carriage return standing right in front of that line
// feed. "120\n" and "120\r\n" give "120"; "\n120" gives nothing; a lone
// carriage return, a tab or any other character stays where it is ("\r120"
// stays whole). This is what the classic Windows edit box does with a paste;
// a binding whose toolkit keeps line breaks applies it before the filter
// judges the text, so the same paste gives the same text everywhere.
//
// Written for any character type, so that each binding applies it to the text
// in its toolkit's own units.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

namespace notravo {

// How many characters of the inserted text the box keeps.
template <typename Char>
constexpr std::size_t OneLineLength(std::basic_string_view<Char> inserted) {
  const std::size_t lineFeed = inserted.find(Char('\n'));
  if (lineFeed == std::basic_string_view<Char>::npos) return inserted.size();
  return lineFeed > 0 && inserted[lineFeed - 1] == Char('\r') ? lineFeed - 1 : lineFeed;
}

// The rule applied to a box whose toolkit has already made the insertion.
// before: the box's text before it, which holds no line feed (this rule saw
// to that); after: its text after it, with the caret at the end of the
// inserted part. When the inserted part has a line feed, the part to take out
// of `after` (from nBegin to nEnd, where the caret then belongs); otherwise
// nothing. The inserted part starts after the longest start `before` and
// `after` share, so a replaced selection that begins like the inserted text
// only moves where the inserted part is taken to begin, never which line feed
// comes first.
struct TextCut {
  std::size_t nBegin = 0;
  std::size_t nEnd = 0;
  friend bool operator==(const TextCut&, const TextCut&) = default;
};
template <typename Char>
constexpr std::optional<TextCut> InsertedLineBreakCut(std::basic_string_view<Char> before,
                                                      std::basic_string_view<Char> after,
                                                      std::size_t caret) {
  if (caret > after.size() || after.find(Char('\n')) == std::basic_string_view<Char>::npos) {
    return std::nullopt;
  }
  const std::size_t keptAfterCaret = after.size() - caret;
  if (keptAfterCaret > before.size()) return std::nullopt;  // not one insertion
  const std::size_t insertBeginLimit = std::min(caret, before.size() - keptAfterCaret);
  std::size_t insertBegin = 0;
  while (insertBegin < insertBeginLimit && before[insertBegin] == after[insertBegin]) {
    ++insertBegin;
  }
  const auto inserted = after.substr(insertBegin, caret - insertBegin);
  const std::size_t kept = OneLineLength(inserted);
  if (kept == inserted.size()) return std::nullopt;
  return TextCut{insertBegin + kept, caret};
}

}  // namespace notravo
