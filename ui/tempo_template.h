// The calculator window, its menu and the About box as data.
#pragma once

#include <array>

#include "ui/dialog_template.h"
#include "ui/resource.h"

namespace notravo {

inline constexpr const char* kCaption = "Notravo v1.1.2";
// The executable's version record (file and product version).
inline constexpr std::array<int, 4> kVersionRecord{1, 1, 0, 1};
inline constexpr const char* kCopyright = "Copyright (C) 2026 The Notravo authors";

const DialogTemplate& TempoDialogTemplate();
const DialogTemplate& AboutDialogTemplate();
const std::array<MenuTemplate, 2>& MainMenuTemplate();

// The control of a template with this identifier, or nullptr.
const ControlTemplate* FindControl(const DialogTemplate& dialog, int nId);

// The controls with a tooltip, in the order the window attaches them; the two
// scaling buttons get their image just before their tip.
struct ToolTipText {
  int nId;
  const char* pszText;
  int nImageId;  // 0: no image
};
inline constexpr std::array<ToolTipText, 5> kToolTips{{
    {IDC_UNIT_MS, "Display beat times in milliseconds", 0},
    {IDC_UNIT_HZ, "Display beat times in hertz", 0},
    {IDC_UNIT_SAMPLES, "Display beat times in samples", 0},
    {IDC_DOUBLE, "Factor the BPM by 2", IDI_DOUBLE},
    {IDC_HALVE, "Factor the BPM by 1/2", IDI_HALVE},
}};

}  // namespace notravo
