// Binds CNumericEdit to a Win32 edit control: the edit is subclassed so that
// every WM_CHAR reaches OnChar before the edit acts on it; the window hands
// the edit's EN_UPDATE notification to OnUpdate instead of handling it.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <memory>

#include "controls/numeric_edit.h"

namespace notravo::win32 {

class NumericEditBinding final : public INumericEditBox {
 public:
  // SetWindowSubclass's form, so a test can stand in a call that fails.
  using SubclassCall = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR);

  // Subclasses the edit and binds the filter to it; nullptr when the edit
  // cannot be subclassed, which would leave the filter off.
  static std::unique_ptr<NumericEditBinding> Attach(HWND edit, CNumericEdit& filter,
                                                    SubclassCall subclass = &SetWindowSubclass);
  ~NumericEditBinding();
  NumericEditBinding(const NumericEditBinding&) = delete;
  NumericEditBinding& operator=(const NumericEditBinding&) = delete;

  void OnUpdate() { m_filter.OnUpdate(); }

  std::string ReadText() const override;
  EditSelection ReadSelection() const override;
  void WriteText(const std::string& text) override;
  void WriteSelection(EditSelection selection) override;
  void ShowCaret() override;
  void PassOn() override;

 private:
  NumericEditBinding(HWND edit, CNumericEdit& filter) : m_edit(edit), m_filter(filter) {}

  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);

  HWND m_edit;
  CNumericEdit& m_filter;
  // The character message being filtered, for PassOn.
  UINT m_message = 0;
  WPARAM m_wParam = 0;
  LPARAM m_lParam = 0;
  LRESULT m_result = 0;
};

}  // namespace notravo::win32
