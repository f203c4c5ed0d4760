// The calculator window, its menu and the About box as data.
#pragma once

#include <array>
#include <string_view>

#include "core/note_table.h"
#include "core/version.h"
#include "ui/dialog_template.h"
#include "ui/resource.h"

namespace notravo {

// A literal, so that it reads here as the window shows it; the assertion
// holds it to the version, which is written in core/version.h.
inline constexpr const char* kCaption = "Notravo v1.1.2";
static_assert(std::string_view(kCaption).starts_with("Notravo v") &&
                  std::string_view(kCaption).substr(std::string_view("Notravo v").size()) ==
                      kVersion,
              "kCaption must be \"Notravo v\" followed by kVersion (core/version.h)");
// The executable's version record (file and product version).
inline constexpr std::array<int, 4> kVersionRecord{1, 1, 0, 1};
inline constexpr const char* kCopyright = "Copyright (C) 2026 The Notravo authors";

// Row i of kNoteValueTable shows its result in box kResultBoxes[i]; the name
// is the identifier's, for tests and assistive tools.
struct ResultBox {
  int nId;
  const char* pszName;
};
inline constexpr std::array<ResultBox, kNoteValueTable.size()> kResultBoxes{{
    {IDC_NOTE_1_1, "IDC_NOTE_1_1"},       {IDC_NOTE_1_2D, "IDC_NOTE_1_2D"},
    {IDC_NOTE_1_1T, "IDC_NOTE_1_1T"},     {IDC_NOTE_1_2, "IDC_NOTE_1_2"},
    {IDC_NOTE_1_4D, "IDC_NOTE_1_4D"},     {IDC_NOTE_1_2T, "IDC_NOTE_1_2T"},
    {IDC_NOTE_1_4, "IDC_NOTE_1_4"},       {IDC_NOTE_1_8D, "IDC_NOTE_1_8D"},
    {IDC_NOTE_1_4T, "IDC_NOTE_1_4T"},     {IDC_NOTE_1_8, "IDC_NOTE_1_8"},
    {IDC_NOTE_1_16D, "IDC_NOTE_1_16D"},   {IDC_NOTE_1_8T, "IDC_NOTE_1_8T"},
    {IDC_NOTE_1_16, "IDC_NOTE_1_16"},     {IDC_NOTE_1_32D, "IDC_NOTE_1_32D"},
    {IDC_NOTE_1_16T, "IDC_NOTE_1_16T"},   {IDC_NOTE_1_32, "IDC_NOTE_1_32"},
    {IDC_NOTE_1_64D, "IDC_NOTE_1_64D"},   {IDC_NOTE_1_32T, "IDC_NOTE_1_32T"},
    {IDC_NOTE_1_64, "IDC_NOTE_1_64"},     {IDC_NOTE_1_128D, "IDC_NOTE_1_128D"},
    {IDC_NOTE_1_64T, "IDC_NOTE_1_64T"},   {IDC_NOTE_1_128, "IDC_NOTE_1_128"},
    {IDC_NOTE_1_256D, "IDC_NOTE_1_256D"}, {IDC_NOTE_1_128T, "IDC_NOTE_1_128T"},
    {IDC_NOTE_1_256, "IDC_NOTE_1_256"},   {IDC_NOTE_1_512D, "IDC_NOTE_1_512D"},
    {IDC_NOTE_1_256T, "IDC_NOTE_1_256T"},
}};

// The unit buttons, indexed by BeatUnit.
inline constexpr std::array<int, 3> kUnitIds{IDC_UNIT_MS, IDC_UNIT_HZ, IDC_UNIT_SAMPLES};

// The sample-rate list's entries, in the order the window adds them.
inline constexpr std::array<const char*, 5> kSampleRateEntries{"22050", "41100", "48000", "96000",
                                                               "192000"};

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
