// The tempo box's keystroke stories, read from tempo_box_stories.txt (its
// header says the format). The build compiles that file into the suites as
// kTempoBoxStoriesText (tempo_box_stories_text.h, generated), so the
// cross-built suites run under Wine and qemu carry the same stories. The
// JavaScript tests read the same file with tempo_box_stories.mjs.
#pragma once

#include <charconv>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace notravo::stories {

enum class BoxAct {
  Type,
  Paste,
  PasteAgain,
  Drop,
  Write,
  Caret,
  Select,
  Backspace,
  Delete,
  Cut,
  Undo
};

struct BoxStep {
  BoxAct act = BoxAct::Type;
  std::string text;         // Type, Paste, Drop, Write
  std::size_t nFirst = 0;   // Caret's position, Select's start
  std::size_t nSecond = 0;  // Select's end
};

struct TempoBoxStory {
  std::string name;
  std::string only;  // "" (everywhere), "memory" or "page"
  std::vector<BoxStep> steps;
  std::string shown;
  std::optional<std::pair<std::size_t, std::size_t>> selection;  // not checked when absent
};

namespace detail {

// Each line's first word, what follows it, and how many numbers.
struct VerbForm {
  std::string_view word;
  std::string_view rest;  // "" or the one fixed word after the verb ("again")
  BoxAct act = BoxAct::Type;
  bool hasText;
  std::size_t nNumbers;
};

inline constexpr VerbForm kVerbForms[] = {
    {"type", "", BoxAct::Type, true, 0},      {"paste", "again", BoxAct::PasteAgain, false, 0},
    {"paste", "", BoxAct::Paste, true, 0},    {"drop", "", BoxAct::Drop, true, 0},
    {"write", "", BoxAct::Write, true, 0},    {"caret", "", BoxAct::Caret, false, 1},
    {"select", "", BoxAct::Select, false, 2}, {"backspace", "", BoxAct::Backspace, false, 0},
    {"delete", "", BoxAct::Delete, false, 0}, {"cut", "", BoxAct::Cut, false, 0},
    {"undo", "", BoxAct::Undo, false, 0},
};

// A quoted text at the start of `rest`, taken off it.
inline std::optional<std::string> TakeText(std::string_view& rest) {
  if (rest.empty() || rest.front() != '"') return std::nullopt;
  const auto close = rest.find('"', 1);
  if (close == std::string_view::npos) return std::nullopt;
  std::string text(rest.substr(1, close - 1));
  rest.remove_prefix(close + 1);
  return text;
}

// Whole numbers separated by blanks; nullopt if anything else is there.
inline std::optional<std::vector<std::size_t>> ReadNumbers(std::string_view rest) {
  std::vector<std::size_t> numbers;
  while (true) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty()) return numbers;
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    if (error != std::errc() || (end != rest.data() + rest.size() && *end != ' ')) {
      return std::nullopt;
    }
    numbers.push_back(number);
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  }
}

[[noreturn]] inline void Fail(int lineNumber, const char* why) {
  throw std::runtime_error("tempo_box_stories.txt, line " + std::to_string(lineNumber) + ": " +
                           why);
}

}  // namespace detail

// Every story of the file, in order; a line that does not fit the format
// throws std::runtime_error naming it, so a mistake in the data fails the
// test instead of dropping a story.
inline std::vector<TempoBoxStory> ReadTempoBoxStories(std::string_view file) {
  std::vector<TempoBoxStory> stories;
  bool open = false;  // a story begun and not yet ended by "shows"
  int lineNumber = 0;
  while (!file.empty()) {
    const auto lineEnd = file.find('\n');
    std::string_view line = file.substr(0, lineEnd);
    file.remove_prefix(lineEnd == std::string_view::npos ? file.size() : lineEnd + 1);
    ++lineNumber;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    const auto space = line.find(' ');
    const std::string_view verb = line.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
    if (verb == "story") {
      if (open) detail::Fail(lineNumber, "the story before has no shows line");
      if (rest.empty()) detail::Fail(lineNumber, "a story without a name");
      TempoBoxStory story;
      story.name = std::string(rest);
      stories.push_back(std::move(story));
      open = true;
      continue;
    }
    if (!open) detail::Fail(lineNumber, "a line outside a story");
    TempoBoxStory& story = stories.back();
    if (verb == "only") {
      if (rest != "memory" && rest != "page") detail::Fail(lineNumber, "only takes memory or page");
      story.only = std::string(rest);
      continue;
    }
    if (verb == "shows") {
      const auto text = detail::TakeText(rest);
      const auto numbers = detail::ReadNumbers(rest);
      if (!text || !numbers || (numbers->size() != 0 && numbers->size() != 2)) {
        detail::Fail(lineNumber,
                     "shows takes a quoted text and, if checked, the selection's two ends");
      }
      story.shown = *text;
      if (numbers->size() == 2) story.selection = std::pair((*numbers)[0], (*numbers)[1]);
      open = false;
      continue;
    }
    const detail::VerbForm* form = nullptr;
    for (const auto& candidate : detail::kVerbForms) {
      if (candidate.word == verb && (candidate.rest.empty() || candidate.rest == rest)) {
        form = &candidate;
        break;
      }
    }
    if (form == nullptr) detail::Fail(lineNumber, "an unknown step");
    BoxStep step;
    step.act = form->act;
    if (!form->rest.empty()) rest = "";
    if (form->hasText) {
      const auto text = detail::TakeText(rest);
      if (!text) detail::Fail(lineNumber, "the step needs a quoted text");
      step.text = *text;
    }
    const auto numbers = detail::ReadNumbers(rest);
    if (!numbers || numbers->size() != form->nNumbers)
      detail::Fail(lineNumber, "the step has the wrong arguments");
    if (form->nNumbers > 0) step.nFirst = (*numbers)[0];
    if (form->nNumbers > 1) step.nSecond = (*numbers)[1];
    story.steps.push_back(std::move(step));
  }
  if (open) detail::Fail(lineNumber, "the last story has no shows line");
  return stories;
}

}  // namespace notravo::stories
