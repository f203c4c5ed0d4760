/*
 * Describes the calculator window, the about box and the main menu as constant tables, from which
 * a toolkit host builds its widgets. Positions and sizes are dialog units, scaled to pixels by the
 * font each template names. One builder makes the calculator's controls, walking the note table
 * twice, for result boxes and for captions, and placing both with the same grid functions. Array
 * order matters, because a host may pair its built widgets with these entries by index.
 */
#include "ui/tempo_template.h"

#include <string_view>

#include "core/beat_times.h"
#include "core/note_table.h"
#include "ui/resource.h"

namespace notravo {
namespace {

// The grid: 3 columns 61 units apart, 9 rows not evenly spaced.
constexpr std::array<int, 9> kRowY{53, 69, 85, 100, 118, 134, 150, 166, 182};
// In the first column a caption spans x 1 to 22 and its result 24 to 60; the next column's caption
// starts at 62.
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
// True for rows 0, 3, 6 and so on, whose captions get a border; as 9 is a multiple of 3, these are
// the same lines in each column.
constexpr bool IsStraightNote(std::size_t row) {
  return row % 3 == 0;
}

// Two labels, the tempo box, the list and three unit buttons; the status line
// and the two scaling buttons; a result box and a caption per note value.
constexpr std::size_t kTempoControlCount = 7 + 3 + 2 * kNoteValueTable.size();

// n is the next free entry. Running past the array stops compilation, since the result initialises
// a constexpr array; filling too few leaves the last entry blank, which the assertion below
// catches.
constexpr std::array<ControlTemplate, kTempoControlCount> MakeTempoControls() {
  std::array<ControlTemplate, kTempoControlCount> c{};
  std::size_t n = 0;
  c[n++] = {.nId = IDC_STATIC,
            .pszName = "",
            .kind = ControlKind::StaticText,
            .pszText = "Enter BPM:",
            .x = 1,
            .y = 20,
            .cx = 45,
            .cy = 12,
            .style = kLabelStyle};
  c[n++] = {.nId = IDC_STATIC,
            .pszName = "",
            .kind = ControlKind::StaticText,
            .pszText = "Sample rate:",
            .x = 61,
            .y = 199,
            .cx = 59,
            .cy = 12,
            .style = kLabelStyle | kStaticEdge};
  c[n++] = {.nId = IDC_BPM,
            .pszName = "IDC_BPM",
            .kind = ControlKind::Edit,
            .pszText = "",
            .x = 48,
            .y = 20,
            .cx = 44,
            .cy = 12,
            .style = kLeftAligned | kAutoHScroll | kBorder | kTabStop,
            .pszAccessibleName = "Tempo in BPM"};
  // As in a Win32 dialog template, a drop-down's height takes in its opened list, so 199 + 56 =
  // 255 may exceed the window's 227.
  c[n++] = {.nId = IDC_SAMPLERATE,
            .pszName = "IDC_SAMPLERATE",
            .kind = ControlKind::DropDownList,
            .pszText = "",
            .x = 122,
            .y = 199,
            .cx = 60,
            .cy = 56,
            .style = kVScroll | kTabStop,
            .pszAccessibleName = "Sample rate"};
  // Only the first unit button carries kStartsGroup; the two after it belong to its group.
  c[n++] = {.nId = IDC_UNIT_MS,
            .pszName = "IDC_UNIT_MS",
            .kind = ControlKind::RadioButton,
            .pszText = "milliseconds",
            .x = 1,
            .y = 1,
            .cx = 59,
            .cy = 15,
            .style = kUnitStyle | kStartsGroup};
  c[n++] = {.nId = IDC_UNIT_HZ,
            .pszName = "IDC_UNIT_HZ",
            .kind = ControlKind::RadioButton,
            .pszText = "hertz",
            .x = 62,
            .y = 1,
            .cx = 59,
            .cy = 15,
            .style = kUnitStyle};
  c[n++] = {.nId = IDC_UNIT_SAMPLES,
            .pszName = "IDC_UNIT_SAMPLES",
            .kind = ControlKind::RadioButton,
            .pszText = "samples",
            .x = 123,
            .y = 1,
            .cx = 59,
            .cy = 15,
            .style = kUnitStyle};
  // kResultBoxes and kNoteValueTable are matched by index, and UpdateBeatTimes writes result i to
  // box i, so reordering one table alone would put times beside the wrong captions.
  for (std::size_t row = 0; row < kNoteValueTable.size(); ++row) {
    c[n++] = {.nId = kResultBoxes[row].nId,
              .pszName = kResultBoxes[row].pszName,
              .kind = ControlKind::Edit,
              .pszText = "",
              .x = GridX(row, kResultX),
              .y = GridY(row),
              .cx = kResultWidth,
              .cy = kCellHeight,
              .style = kResultStyle,
              .pszAccessibleName = kNoteValueTable[row].pszName};
  }
  // This text stays until the first recalculation, as start-up does none. data() passes no length,
  // so kStatusInitial must end in a null character.
  c[n++] = {.nId = IDC_STATUS,
            .pszName = "IDC_STATUS",
            .kind = ControlKind::StaticText,
            .pszText = kStatusInitial.data(),
            .x = 1,
            .y = 214,
            .cx = 181,
            .cy = 12,
            .style = kLeftAligned | kNoWordWrap | kSunkenEdge | kStartsGroup};
  for (std::size_t row = 0; row < kNoteValueTable.size(); ++row) {
    const bool first = row == 0;
    // The first caption has its own identifier and can be looked up; the others share IDC_STATIC.
    c[n++] = {.nId = first ? IDC_NOTE_LABEL : IDC_STATIC,
              .pszName = first ? "IDC_NOTE_LABEL" : "",
              .kind = ControlKind::StaticText,
              .pszText = kNoteValueTable[row].pszCaption,
              .x = GridX(row, kCaptionX),
              .y = GridY(row),
              .cx = kCaptionWidth,
              .cy = kCellHeight,
              .style = IsStraightNote(row) ? kLabelStyle | kBorder : kLabelStyle};
  }
  c[n++] = {.nId = IDC_DOUBLE,
            .pszName = "IDC_DOUBLE",
            .kind = ControlKind::PushButton,
            .pszText = "x 2",
            .x = 95,
            .y = 20,
            .cx = 42,
            .cy = 23,
            .style = kTabStop};
  c[n++] = {.nId = IDC_HALVE,
            .pszName = "IDC_HALVE",
            .kind = ControlKind::PushButton,
            .pszText = "/ 2",
            .x = 140,
            .y = 21,
            .cx = 42,
            .cy = 23,
            .style = kTabStop};
  return c;
}

constexpr std::array<ControlTemplate, kTempoControlCount> kTempoControls = MakeTempoControls();
static_assert(kTempoControls.back().nId == IDC_HALVE, "every control filled, in template order");

constexpr std::array<ControlTemplate, 4> kAboutControls{{
    {.nId = IDC_STATIC,
     .pszName = "",
     .kind = ControlKind::Icon,
     .pszText = "",
     .x = 2,
     .y = 2,
     .cx = 20,
     .cy = 20,
     .style = kStyleNone,
     .nIconId = IDR_MAINFRAME},
    {.nId = IDC_STATIC,
     .pszName = "",
     .kind = ControlKind::StaticText,
     .pszText = kCaption,
     .x = 29,
     .y = 2,
     .cx = 119,
     .cy = 8,
     .style = kLeftAligned | kNoPrefix | kStartsGroup},
    // Wide enough for our copyright notice on one line (a 94-unit line cuts it).
    {.nId = IDC_STATIC,
     .pszName = "",
     .kind = ControlKind::StaticText,
     .pszText = kCopyright,
     .x = 28,
     .y = 14,
     .cx = 150,
     .cy = 8,
     .style = kLeftAligned | kStartsGroup},
    {.nId = IDOK,
     .pszName = "IDOK",
     .kind = ControlKind::PushButton,
     .pszText = "OK",
     .x = 183,
     .y = 2,
     .cx = 50,
     .cy = 14,
     .style = kDefaultButton | kStartsGroup | kTabStop},
}};

// The size is that of the client area alone; the menu bar comes on top of it.
constexpr DialogTemplate kTempoDialog{
    .nId = IDD_TEMPO_DIALOG,
    .pszName = "IDD_TEMPO_DIALOG",
    .pszCaption = kCaption,
    .cx = 183,
    .cy = 227,
    .font = {.pszFace = "Courier New", .nPointSize = 9, .bFixedPitch = true},
    .nMenuId = IDR_MAINMENU,
    .bOwned = false,
    .placement = Placement::CenteredInWorkArea,
    .controls = kTempoControls};

constexpr DialogTemplate kAboutDialog{
    .nId = IDD_ABOUTBOX,
    .pszName = "IDD_ABOUTBOX",
    .pszCaption = "About Notravo",
    .cx = 235,
    .cy = 55,
    .font = {.pszFace = "MS Sans Serif", .nPointSize = 8, .bFixedPitch = false},
    .nMenuId = 0,
    .bOwned = true,
    .placement = Placement::CenteredOverOwner,
    .controls = kAboutControls};

// Menu commands and button clicks both arrive with code 0, so a command's number must differ from
// every button's identifier.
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

// Returns the first match in array order, or null when there is none. IDC_STATIC is shared, so
// asking for it in the calculator yields the "Enter BPM:" label. The pointer refers to the
// template's own entry, not a copy.
const ControlTemplate* FindControl(const DialogTemplate& dialog, int nId) {
  for (const auto& control : dialog.controls) {
    if (control.nId == nId) return &control;
  }
  return nullptr;
}

}  // namespace notravo
