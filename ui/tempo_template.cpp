#include "ui/tempo_template.h"

#include <string_view>

#include "core/beat_times.h"
#include "core/note_table.h"
#include "ui/resource.h"

namespace notravo {
namespace {

// The grid: 3 columns 61 units apart, 9 rows not evenly spaced.
constexpr std::array<int, 9> kRowY{53, 69, 85, 100, 118, 134, 150, 166, 182};
constexpr int kColumnStep = 61;
constexpr int kCaptionX = 1;
constexpr int kResultX = 24;
constexpr int kCaptionWidth = 21;
constexpr int kResultWidth = 36;
constexpr int kCellHeight = 14;

constexpr ControlStyle kLabelStyle = kCenterText | kVCenterText | kSunkenEdge | kStartsGroup;
constexpr ControlStyle kUnitStyle = kPushLike | kCenterText | kVCenterText | kStaticEdge;
constexpr ControlStyle kResultStyle = kReadOnly | kRightAligned | kAutoHScroll | kBorder | kTabStop;

constexpr int GridX(std::size_t row, int columnX) {
  return columnX + kColumnStep * static_cast<int>(row / 9);
}
constexpr int GridY(std::size_t row) {
  return kRowY[row % 9];
}
constexpr bool IsStraightNote(std::size_t row) {
  return row % 3 == 0;
}

// Two labels, the tempo box, the list and three unit buttons; the status line
// and the two scaling buttons; a result box and a caption per note value.
constexpr std::size_t kTempoControlCount = 7 + 3 + 2 * kNoteValueTable.size();

constexpr std::array<ControlTemplate, kTempoControlCount> MakeTempoControls() {
  std::array<ControlTemplate, kTempoControlCount> c{};
  std::size_t n = 0;
  c[n++] = {IDC_STATIC, "", ControlKind::StaticText, "Enter BPM:", 1, 20, 45, 12, kLabelStyle,
            nullptr,    0};
  c[n++] = {IDC_STATIC, "", ControlKind::StaticText,   "Sample rate:", 61, 199,
            59,         12, kLabelStyle | kStaticEdge, nullptr,        0};
  c[n++] = {IDC_BPM,
            "IDC_BPM",
            ControlKind::Edit,
            "",
            48,
            20,
            44,
            12,
            kLeftAligned | kAutoHScroll | kBorder | kTabStop,
            "Tempo in BPM",
            0};
  c[n++] = {IDC_SAMPLERATE,
            "IDC_SAMPLERATE",
            ControlKind::DropDownList,
            "",
            122,
            199,
            60,
            56,
            kVScroll | kTabStop,
            "Sample rate",
            0};
  c[n++] = {IDC_UNIT_MS,
            "IDC_UNIT_MS",
            ControlKind::RadioButton,
            "milliseconds",
            1,
            1,
            59,
            15,
            kUnitStyle | kStartsGroup,
            nullptr,
            0};
  c[n++] = {IDC_UNIT_HZ,
            "IDC_UNIT_HZ",
            ControlKind::RadioButton,
            "hertz",
            62,
            1,
            59,
            15,
            kUnitStyle,
            nullptr,
            0};
  c[n++] = {IDC_UNIT_SAMPLES,
            "IDC_UNIT_SAMPLES",
            ControlKind::RadioButton,
            "samples",
            123,
            1,
            59,
            15,
            kUnitStyle,
            nullptr,
            0};
  for (std::size_t row = 0; row < kNoteValueTable.size(); ++row) {
    c[n++] = {kResultBoxes[row].nId,
              kResultBoxes[row].pszName,
              ControlKind::Edit,
              "",
              GridX(row, kResultX),
              GridY(row),
              kResultWidth,
              kCellHeight,
              kResultStyle,
              kNoteValueTable[row].pszName,
              0};
  }
  c[n++] = {IDC_STATUS,
            "IDC_STATUS",
            ControlKind::StaticText,
            kStatusInitial.data(),
            1,
            214,
            181,
            12,
            kLeftAligned | kNoWordWrap | kSunkenEdge | kStartsGroup,
            nullptr,
            0};
  for (std::size_t row = 0; row < kNoteValueTable.size(); ++row) {
    const bool first = row == 0;
    c[n++] = {first ? IDC_NOTE_LABEL : IDC_STATIC,
              first ? "IDC_NOTE_LABEL" : "",
              ControlKind::StaticText,
              kNoteValueTable[row].pszCaption,
              GridX(row, kCaptionX),
              GridY(row),
              kCaptionWidth,
              kCellHeight,
              IsStraightNote(row) ? kLabelStyle | kBorder : kLabelStyle,
              nullptr,
              0};
  }
  c[n++] = {
      IDC_DOUBLE, "IDC_DOUBLE", ControlKind::PushButton, "x 2", 95, 20, 42, 23, kTabStop, nullptr,
      0};
  c[n++] = {
      IDC_HALVE, "IDC_HALVE", ControlKind::PushButton, "/ 2", 140, 21, 42, 23, kTabStop, nullptr,
      0};
  return c;
}

constexpr std::array<ControlTemplate, kTempoControlCount> kTempoControls = MakeTempoControls();
static_assert(kTempoControls.back().nId == IDC_HALVE, "every control filled, in template order");

constexpr std::array<ControlTemplate, 4> kAboutControls{{
    {IDC_STATIC, "", ControlKind::Icon, "", 2, 2, 20, 20, kStyleNone, nullptr, IDR_MAINFRAME},
    {IDC_STATIC, "", ControlKind::StaticText, kCaption, 29, 2, 119, 8,
     kLeftAligned | kNoPrefix | kStartsGroup, nullptr, 0},
    // Wide enough for our copyright notice on one line (a 94-unit line cuts it).
    {IDC_STATIC, "", ControlKind::StaticText, kCopyright, 28, 14, 150, 8,
     kLeftAligned | kStartsGroup, nullptr, 0},
    {IDOK, "IDOK", ControlKind::PushButton, "OK", 183, 2, 50, 14,
     kDefaultButton | kStartsGroup | kTabStop, nullptr, 0},
}};

constexpr DialogTemplate kTempoDialog{IDD_TEMPO_DIALOG,
                                      "IDD_TEMPO_DIALOG",
                                      kCaption,
                                      183,
                                      227,
                                      {"Courier New", 9, true},
                                      IDR_MAINMENU,
                                      false,
                                      Placement::CenteredInWorkArea,
                                      kTempoControls};

constexpr DialogTemplate kAboutDialog{IDD_ABOUTBOX,
                                      "IDD_ABOUTBOX",
                                      "About Notravo",
                                      235,
                                      55,
                                      {"MS Sans Serif", 8, false},
                                      0,
                                      true,
                                      Placement::CenteredOverOwner,
                                      kAboutControls};

constexpr std::array<MenuTemplate, 2> kMainMenu{{
    {"&File", {"E&xit", ID_FILE_EXIT}},
    {"&Help", {"&About", ID_HELP_ABOUT}},
}};

}  // namespace

const DialogTemplate& TempoDialogTemplate() {
  return kTempoDialog;
}
const DialogTemplate& AboutDialogTemplate() {
  return kAboutDialog;
}
const std::array<MenuTemplate, 2>& MainMenuTemplate() {
  return kMainMenu;
}

const ControlTemplate* FindControl(const DialogTemplate& dialog, int nId) {
  for (const auto& control : dialog.controls) {
    if (control.nId == nId) return &control;
  }
  return nullptr;
}

}  // namespace notravo
