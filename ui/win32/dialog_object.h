// A dialog window run by a C++ object: the object travels as the creation
// parameter, is stored with the window on WM_INITDIALOG, and takes every
// later message. Messages that come before WM_INITDIALOG (WM_SETFONT) get
// the platform's default handling.
#pragma once

#include <windows.h>

#include <vector>

#include "ui/dialog_template.h"
#include "ui/win32/win32_template.h"

namespace notravo::win32 {

class DialogObject {
 protected:
  ~DialogObject() = default;

  // Creates the window from its description, hidden and modeless; nullptr
  // when it cannot be created.
  HWND Create(HINSTANCE instance, const DialogTemplate& description, HWND owner) {
    const std::vector<WORD> dlgTemplate = BuildDialogTemplate(description);
    return CreateDialogIndirectParamW(instance,
                                      reinterpret_cast<LPCDLGTEMPLATEW>(dlgTemplate.data()), owner,
                                      &Proc, reinterpret_cast<LPARAM>(this));
  }

  // WM_INITDIALOG, with m_hwnd set; TRUE gives the focus to the first tab stop.
  virtual INT_PTR OnInitDialog() = 0;
  // Every later message; FALSE for the platform's default handling.
  virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

  HWND m_hwnd = nullptr;

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      auto* self = reinterpret_cast<DialogObject*>(lParam);
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      self->m_hwnd = hwnd;
      return self->OnInitDialog();
    }
    auto* self = reinterpret_cast<DialogObject*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return self != nullptr ? self->OnMessage(message, wParam, lParam) : FALSE;
  }
};

}  // namespace notravo::win32
