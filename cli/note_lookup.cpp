#include "cli/note_lookup.h"

#include <string>

#include "core/note_table.h"

namespace notravo::table {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// "1/16." for " 16.", "1/1" for "1/1 ": the caption with its "1/" always there.
std::string CaptionKey(std::string_view text) {
  std::string key;
  for (char c : TrimBlanks(text)) key += Lower(c);
  if (key.find('/') == std::string::npos) key.insert(0, "1/");
  return key;
}

// Lower case, hyphens as blanks, single blanks, the word "note" left out:
// "Dotted  eighth note" and "dotted eighth" give the same key.
std::string NameKey(std::string_view text) {
  std::string key;
  std::string word;
  auto endWord = [&] {
    if (!word.empty() && word != "note") {
      if (!key.empty()) key += ' ';
      key += word;
    }
    word.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == '-' || c == '\t') {
      endWord();
    } else {
      word += Lower(c);
    }
  }
  endWord();
  return key;
}

}  // namespace

std::string_view TrimmedCaption(std::size_t row) {
  return TrimBlanks(kNoteValueTable[row].pszCaption);
}

std::optional<std::size_t> FindNote(std::string_view text) {
  const std::string caption = CaptionKey(text);
  const std::string name = NameKey(text);
  if (name.empty()) return std::nullopt;
  for (std::size_t row = 0; row < kNoteValueTable.size(); ++row) {
    if (CaptionKey(kNoteValueTable[row].pszCaption) == caption ||
        NameKey(kNoteValueTable[row].pszName) == name) {
      return row;
    }
  }
  return std::nullopt;
}

}  // namespace notravo::table
