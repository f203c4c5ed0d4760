// A single-line edit box in memory, behaving as the platform's does for the
// filter: a character replaces the selection, Backspace and Delete remove the
// selection or one character, paste, cut, copy and undo arrive as control
// codes, and every change of the text (the filter's own writes included)
// raises the update at once, then the change notification.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "controls/numeric_edit.h"

namespace notravo::testing {

class FakeEditBox : public INumericEditBox {
 public:
  explicit FakeEditBox(CNumericEdit& filter) : m_filter(filter) { filter.Bind(*this); }
  virtual ~FakeEditBox() = default;

  // --- the six primitives ---
  std::string ReadText() const override {
    ++m_nTextReads;
    return m_strText;
  }
  EditSelection ReadSelection() const override { return m_selection; }
  void WriteText(const std::string& text) override {
    m_strUndo.clear();
    Change(text, {0, 0});
  }
  void WriteSelection(EditSelection selection) override {
    m_selection = {std::min(selection.nStart, m_strText.size()),
                   std::min(selection.nEnd, m_strText.size())};
  }
  void ShowCaret() override { ++m_nCaretShown; }
  void PassOn() override { m_bPassedOn = true; }

  // --- what a user does ---
  void Char(unsigned code) {
    m_bPassedOn = false;
    m_filter.OnChar(code);
    if (m_bPassedOn) Act(code);
  }
  void Type(const std::string& text) {
    for (char c : text) Char(static_cast<unsigned char>(c));
  }
  void Paste(const std::string& clipboard) {
    m_strClipboard = clipboard;
    Char(kCharPaste);
  }
  void DeleteKey() {  // sends no character
    if (m_selection.nStart == m_selection.nEnd) {
      if (m_selection.nEnd == m_strText.size()) return;
      ++m_selection.nEnd;
    }
    ReplaceSelection("");
  }
  void Select(std::size_t start, std::size_t end) { m_selection = {start, end}; }
  void Caret(std::size_t position) { m_selection = {position, position}; }

  const std::string& Text() const { return m_strText; }
  EditSelection Selection() const { return m_selection; }
  const std::string& Clipboard() const { return m_strClipboard; }
  int TextReads() const { return m_nTextReads; }
  int CaretShown() const { return m_nCaretShown; }

  // Called with the box's text at every change notification.
  std::function<void(const std::string&)> onChange;

 private:
  void Act(unsigned code) {
    const auto [start, end] = m_selection;
    switch (code) {
      case kCharBackspace:
        if (start == end && start == 0) return;
        if (start == end) m_selection.nStart = start - 1;
        ReplaceSelection("");
        return;
      case kCharCopy:
        m_strClipboard = m_strText.substr(start, end - start);
        return;
      case kCharCut:
        if (start == end) return;
        m_strClipboard = m_strText.substr(start, end - start);
        ReplaceSelection("");
        return;
      case kCharPaste:
        ReplaceSelection(m_strClipboard);
        return;
      case kCharUndo: {
        std::string previous = m_strUndo;
        m_strUndo = m_strText;
        Change(previous, {0, previous.size()});
        return;
      }
      default:
        if (code >= 32 && code < 256) ReplaceSelection(std::string(1, static_cast<char>(code)));
        return;
    }
  }
  void ReplaceSelection(const std::string& with) {
    const auto [start, end] = m_selection;
    std::string text = m_strText;
    text.replace(start, end - start, with);
    m_strUndo = m_strText;
    Change(text, {start + with.size(), start + with.size()});
  }
  void Change(std::string text, EditSelection selection) {
    m_strText = std::move(text);
    m_selection = selection;
    m_filter.OnUpdate();
    if (onChange) onChange(m_strText);
  }

  CNumericEdit& m_filter;
  std::string m_strText;
  std::string m_strUndo;
  std::string m_strClipboard;
  EditSelection m_selection{};
  bool m_bPassedOn = false;
  mutable int m_nTextReads = 0;
  int m_nCaretShown = 0;
};

}  // namespace notravo::testing
