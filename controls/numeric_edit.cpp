/*
 * Holds a box to complete numbers by undoing edits after the fact. OnChar saves the text and
 * selection before the box acts on a character; OnUpdate then accepts the new text as the next
 * fallback or writes the saved one back.
 */
#include "controls/numeric_edit.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "core/number_text.h"

namespace notravo {
namespace {

bool IsCompleteWholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsNumberSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t digitsBegin = i;
  while (i < text.size() && text[i] == '0') ++i;
  const std::size_t significantBegin = i;
  while (i < text.size() && IsDecimalDigit(text[i])) ++i;
  if (i == digitsBegin || i != text.size()) return false;
  // Leading zeros are not counted, so "000000000007" passes; ten digits at most keep the sum below
  // from overflowing.
  if (i - significantBegin > 10) return false;  // beyond 32 bits, however many digits
  long long value = 0;
  for (std::size_t k = significantBegin; k < i; ++k) value = value * 10 + (text[k] - '0');
  // Negated before the range check, so "-2147483648" passes while "2147483648" does not.
  if (negative) value = -value;
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

bool IsCompleteNumber(std::string_view text, int nKind) {
  if (text.empty()) return true;
  return nKind == kWholeNumber ? IsCompleteWholeNumber(text) : IsCompleteRealNumber(text);
}

void CNumericEdit::OnChar(unsigned nChar, unsigned /*nRepCnt*/, unsigned /*nFlags*/) {
  if (m_pBox == nullptr) return;
  switch (nChar) {
    // Nothing is saved for these, so a refused Backspace restores the selection of an earlier
    // keystroke.
    case kCharBackspace:
    case kCharTab:
    case kCharLineFeed:
    case kCharReturn:
    case kCharEscape:
      break;
    default:
      m_lastSel = m_pBox->ReadSelection();
      m_strLastValid = m_pBox->ReadText();
      break;
  }
  m_pBox->PassOn();
}

void CNumericEdit::OnUpdate() {
  if (m_bRestoring || m_pBox == nullptr) return;
  std::string text = m_pBox->ReadText();
  if (IsCompleteNumber(text, m_nKind)) {
    m_strLastValid = std::move(text);
    return;
  }
  // WriteText raises the update at once; the flag makes that nested call return.
  m_bRestoring = true;
  m_pBox->WriteText(m_strLastValid);
  m_bRestoring = false;
  m_pBox->WriteSelection(m_lastSel);
  m_pBox->ShowCaret();
}

}  // namespace notravo
