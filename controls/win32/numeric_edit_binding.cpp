#include "controls/win32/numeric_edit_binding.h"

#include <commctrl.h>

namespace notravo::win32 {
namespace {
constexpr UINT_PTR kSubclassId = 1;
}

NumericEditBinding::NumericEditBinding(HWND edit, CNumericEdit& filter)
    : m_edit(edit), m_filter(filter) {
  SetWindowSubclass(m_edit, &SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  m_filter.Bind(*this);
}

NumericEditBinding::~NumericEditBinding() {
  if (IsWindow(m_edit)) RemoveWindowSubclass(m_edit, &SubclassProc, kSubclassId);
}

LRESULT CALLBACK NumericEditBinding::SubclassProc(HWND hwnd, UINT message, WPARAM wParam,
                                                  LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  if (message != WM_CHAR) return DefSubclassProc(hwnd, message, wParam, lParam);
  auto* binding = reinterpret_cast<NumericEditBinding*>(self);
  binding->m_message = message;
  binding->m_wParam = wParam;
  binding->m_lParam = lParam;
  binding->m_result = 0;
  binding->m_filter.OnChar(static_cast<unsigned>(wParam), LOWORD(lParam),
                           HIWORD(static_cast<DWORD>(lParam)));
  return binding->m_result;
}

std::string NumericEditBinding::ReadText() const {
  const int length = GetWindowTextLengthA(m_edit);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(m_edit, text.data(), length + 1)));
  return text;
}

EditSelection NumericEditBinding::ReadSelection() const {
  // Both positions in full, not packed into 16 bits each.
  DWORD start = 0, end = 0;
  SendMessageA(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

void NumericEditBinding::WriteText(const std::string& text) {
  SetWindowTextA(m_edit, text.c_str());
}

void NumericEditBinding::WriteSelection(EditSelection selection) {
  SendMessageA(m_edit, EM_SETSEL, static_cast<WPARAM>(selection.nStart),
               static_cast<LPARAM>(selection.nEnd));
}

void NumericEditBinding::ShowCaret() {
  SendMessageA(m_edit, EM_SCROLLCARET, 0, 0);
}

void NumericEditBinding::PassOn() {
  m_result = DefSubclassProc(m_edit, m_message, m_wParam, m_lParam);
}

}  // namespace notravo::win32
