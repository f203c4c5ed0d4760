#include "controls/win32/numeric_edit_binding.h"

#include <commctrl.h>

#include "controls/win32/wide_text.h"

namespace notravo::win32 {
namespace {
constexpr UINT_PTR kSubclassId = 1;
}

std::unique_ptr<NumericEditBinding> NumericEditBinding::Attach(HWND edit, CNumericEdit& filter,
                                                               SubclassCall subclass) {
  std::unique_ptr<NumericEditBinding> binding(new NumericEditBinding(edit, filter));
  // The edit's default limit (30,000 characters) would cut a long paste before
  // the filter sees it, and a cut number reads as another number: lift it to
  // the platform's maximum, so the filter judges the whole text.
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  if (!subclass(edit, &SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(binding.get()))) {
    return nullptr;
  }
  filter.Bind(*binding);
  return binding;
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

// Positions are the edit's UTF-16 positions throughout: they are saved and
// written back, never used to index the UTF-8 text.
std::string NumericEditBinding::ReadText() const {
  return WindowText(m_edit);
}

EditSelection NumericEditBinding::ReadSelection() const {
  // Both positions in full, not packed into 16 bits each.
  DWORD start = 0, end = 0;
  SendMessageW(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

void NumericEditBinding::WriteText(const std::string& text) {
  SetWindowTextW(m_edit, Widen(text).c_str());
}

void NumericEditBinding::WriteSelection(EditSelection selection) {
  SendMessageW(m_edit, EM_SETSEL, static_cast<WPARAM>(selection.nStart),
               static_cast<LPARAM>(selection.nEnd));
}

void NumericEditBinding::ShowCaret() {
  SendMessageW(m_edit, EM_SCROLLCARET, 0, 0);
}

void NumericEditBinding::PassOn() {
  m_result = DefSubclassProc(m_edit, m_message, m_wParam, m_lParam);
}

}  // namespace notravo::win32
