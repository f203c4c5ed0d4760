// The window descriptions as Win32 in-memory dialog templates, so the
// platform's own dialog-unit rule places every control.
#pragma once

#include <windows.h>

#include <vector>

#include "ui/dialog_template.h"

namespace notravo::win32 {

// A DLGTEMPLATE with its items, DWORD-aligned, ready for CreateDialogIndirectParam.
std::vector<WORD> BuildDialogTemplate(const DialogTemplate& dialog);

// The Win32 window and extended styles a control's behaviour stands for.
struct Win32Style {
  DWORD style;
  DWORD exStyle;
};
Win32Style StyleOf(const ControlTemplate& control);

}  // namespace notravo::win32
