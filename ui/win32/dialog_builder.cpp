/*
 * Flattens a dialog description into the run of 16-bit words that Windows reads as a DLGTEMPLATE
 * followed by one item per control. BuildDialogTemplate writes the header, then for each control
 * takes its style bits from StyleOf and its window class from ClassOf. The helpers append to one
 * shared vector, so the order of the calls is the binary layout itself.
 */
#include "ui/win32/dialog_builder.h"

#include "controls/win32/wide_text.h"

namespace notravo::win32 {
namespace {

// Predefined class ordinals of the dialog template format; each is valid only after a 0xffff word.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kComboBoxClass = 0x0085;

// The size counts 16-bit words, so an odd count ends halfway through a DWORD: 33 words become 34,
// while 34 stay.
void AlignToDword(std::vector<WORD>& out) {
  if (out.size() % 2 != 0) out.push_back(0);
}
// Low word first, as a little-endian DWORD lies in memory: 0x00010002 is stored as 0x0002, 0x0001.
void PutDword(std::vector<WORD>& out, DWORD value) {
  out.push_back(LOWORD(value));
  out.push_back(HIWORD(value));
}
void PutString(std::vector<WORD>& out, const char* text) {
  for (const wchar_t c : Widen(text)) out.push_back(static_cast<WORD>(c));
  out.push_back(0);
}
WORD ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Edit:
      return kEditClass;
    case ControlKind::DropDownList:
      return kComboBoxClass;
    case ControlKind::RadioButton:
    case ControlKind::PushButton:
      return kButtonClass;
    // Icons land here with static text: an icon is a static control that StyleOf gives SS_ICON.
    default:
      return kStaticClass;
  }
}

}  // namespace

Win32Style StyleOf(const ControlTemplate& c) {
  const auto has = [&](ControlStyle flag) { return HasStyle(c.style, flag); };
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD ex = 0;
  if (has(kStartsGroup)) style |= WS_GROUP;
  if (has(kTabStop)) style |= WS_TABSTOP;
  if (has(kBorder)) style |= WS_BORDER;
  if (has(kVScroll)) style |= WS_VSCROLL;
  if (has(kStaticEdge)) ex |= WS_EX_STATICEDGE;
  switch (c.kind) {
    case ControlKind::StaticText:
      // These are alternative values of one field, not independent bits: SS_CENTER |
      // SS_LEFTNOWORDWRAP would equal SS_OWNERDRAW. Centring therefore wins when both flags are
      // set.
      style |= has(kCenterText) ? SS_CENTER : has(kNoWordWrap) ? SS_LEFTNOWORDWRAP : SS_LEFT;
      if (has(kVCenterText)) style |= SS_CENTERIMAGE;
      if (has(kSunkenEdge)) style |= SS_SUNKEN;
      if (has(kNoPrefix)) style |= SS_NOPREFIX;
      break;
    case ControlKind::Edit:
      style |= has(kRightAligned) ? ES_RIGHT : ES_LEFT;
      if (has(kReadOnly)) style |= ES_READONLY;
      if (has(kAutoHScroll)) style |= ES_AUTOHSCROLL;
      break;
    case ControlKind::DropDownList:
      style |= CBS_DROPDOWNLIST;
      break;
    case ControlKind::RadioButton:
      style |= BS_AUTORADIOBUTTON;
      if (has(kPushLike)) style |= BS_PUSHLIKE;
      if (has(kCenterText)) style |= BS_CENTER;
      if (has(kVCenterText)) style |= BS_VCENTER;
      break;
    case ControlKind::PushButton:
      style |= has(kDefaultButton) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
      break;
    case ControlKind::Icon:
      style |= SS_ICON;
      break;
  }
  return {style, ex};
}

std::vector<WORD> BuildDialogTemplate(const DialogTemplate& dialog) {
  std::vector<WORD> out;
  // DS_SETFONT obliges the header to end with the point size and face name; the two must stay
  // together.
  DWORD style = DS_MODALFRAME | DS_SETFONT | DS_3DLOOK | WS_CAPTION | WS_SYSMENU;
  DWORD ex = 0;
  if (dialog.bOwned) {
    style |= WS_POPUP;
  } else {
    style |= WS_VISIBLE;  // an ordinary top-level window with its own taskbar button
    ex |= WS_EX_APPWINDOW;
  }
  if (dialog.placement == Placement::CenteredInWorkArea) style |= DS_CENTER;
  PutDword(out, style);
  PutDword(out, ex);
  out.push_back(static_cast<WORD>(dialog.controls.size()));
  out.push_back(0);  // x, y: placed when it opens
  out.push_back(0);
  out.push_back(static_cast<WORD>(dialog.cx));
  out.push_back(static_cast<WORD>(dialog.cy));
  // 0xffff announces a menu resource number; a single 0 means no menu.
  if (dialog.nMenuId != 0) {
    out.push_back(0xffff);
    out.push_back(static_cast<WORD>(dialog.nMenuId));
  } else {
    out.push_back(0);
  }
  out.push_back(0);  // the dialog class
  PutString(out, dialog.pszCaption);
  out.push_back(static_cast<WORD>(dialog.font.nPointSize));
  PutString(out, dialog.font.pszFace);

  for (const ControlTemplate& c : dialog.controls) {
    // Captions and texts vary in length, so the padding is worked out afresh before each item,
    // which must start on a DWORD boundary.
    AlignToDword(out);
    const Win32Style s = StyleOf(c);
    PutDword(out, s.style);
    PutDword(out, s.exStyle);
    for (int v : {c.x, c.y, c.cx, c.cy}) out.push_back(static_cast<WORD>(v));
    out.push_back(static_cast<WORD>(c.nId));
    out.push_back(0xffff);
    out.push_back(ClassOf(c.kind));
    if (c.kind == ControlKind::Icon) {
      out.push_back(0xffff);  // the icon resource by number
      out.push_back(static_cast<WORD>(c.nIconId));
    } else {
      PutString(out, c.pszText);
    }
    out.push_back(0);  // no creation data
  }
  return out;
}

}  // namespace notravo::win32
