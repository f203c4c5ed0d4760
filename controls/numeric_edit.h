// The tempo box's filter: an edit box that never keeps text which does not
// read, from its first character to its last, as a number of one form.
//
// CNumericEdit is free of any toolkit. A toolkit binding supplies the six
// primitive edit-box operations (INumericEditBox) and calls the two event
// operations: OnChar before the box acts on each character, OnUpdate after
// every change of the box's text and before it is shown, the window's own
// writes included. A change to an incomplete or out-of-range text is undone on
// the spot: the last accepted text comes back with the selection saved at the
// last saved keystroke. The filter judges form and range, never sense: zero,
// negative numbers and the empty box pass.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace notravo {

// Number forms.
inline constexpr int kWholeNumber = 0;  // base 10, 32-bit signed range
inline constexpr int kRealNumber = 1;   // the decimal grammar of core/number_text.h

// True when text is empty, or reads from its first character to its last as a
// number of the form and in range. The real form is core's complete reading
// (IsCompleteRealNumber), the same test every other reader of numbers uses.
bool IsCompleteNumber(std::string_view text, int nKind);

// Selection as character positions in the binding's own units; start <= end.
struct EditSelection {
  std::size_t nStart = 0;
  std::size_t nEnd = 0;
  friend bool operator==(const EditSelection&, const EditSelection&) = default;
};

// The six primitives a binding gives the filter.
class INumericEditBox {
 public:
  virtual std::string ReadText() const = 0;
  virtual EditSelection ReadSelection() const = 0;
  virtual void WriteText(const std::string& text) = 0;       // raises the update at once
  virtual void WriteSelection(EditSelection selection) = 0;  // past the end means the end
  virtual void ShowCaret() = 0;
  virtual void PassOn() = 0;  // let the box process the current character as it arrived

 protected:
  ~INumericEditBox() = default;
};

// Character codes the edit box acts on.
inline constexpr unsigned kCharCopy = 3;
inline constexpr unsigned kCharBackspace = 8;
inline constexpr unsigned kCharTab = 9;
inline constexpr unsigned kCharLineFeed = 10;
inline constexpr unsigned kCharReturn = 13;
inline constexpr unsigned kCharPaste = 22;
inline constexpr unsigned kCharCut = 24;
inline constexpr unsigned kCharUndo = 26;
inline constexpr unsigned kCharEscape = 27;

class CNumericEdit {
 public:
  explicit CNumericEdit(int nKind = kRealNumber) : m_nKind(nKind) {}

  // From now on the filter guards this box, whose text must equal the last
  // accepted text (both start empty). Before binding nothing is filtered.
  void Bind(INumericEditBox& box) { m_pBox = &box; }
  bool IsBound() const { return m_pBox != nullptr; }

  // Only nChar is consulted; the other two are the platform's key data.
  void OnChar(unsigned nChar, unsigned nRepCnt = 1, unsigned nFlags = 0);
  void OnUpdate();

  const std::string& LastValidText() const { return m_strLastValid; }

 private:
  int m_nKind;
  std::string m_strLastValid;
  // Selection at the last saved keystroke. Full positions, so a refused change
  // in a very long text restores the right selection; an empty selection at 0
  // until the first saved keystroke.
  EditSelection m_lastSel{};
  bool m_bRestoring = false;
  INumericEditBox* m_pBox = nullptr;
};

}  // namespace notravo
