// A window described as data, free of any toolkit: each control's kind,
// identifier, text, position and size in dialog units, and its style told as
// behaviour. Every toolkit host builds its widgets from these records, so
// geometry, texts and styles are written once.
#pragma once

#include <cstdint>
#include <span>

namespace notravo {

enum class ControlKind { StaticText, Edit, DropDownList, RadioButton, PushButton, Icon };

// Styles as behaviour (the Win32 style each stands for in brackets).
enum ControlStyle : std::uint32_t {
  kStyleNone = 0,
  kCenterText = 1u << 0,      // centred horizontally (SS_CENTER, BS_CENTER)
  kVCenterText = 1u << 1,     // centred vertically (SS_CENTERIMAGE, BS_VCENTER)
  kSunkenEdge = 1u << 2,      // thin sunken edge (SS_SUNKEN)
  kStaticEdge = 1u << 3,      // static edge, looks like the sunken one (WS_EX_STATICEDGE)
  kBorder = 1u << 4,          // bordered (WS_BORDER)
  kStartsGroup = 1u << 5,     // WS_GROUP
  kTabStop = 1u << 6,         // WS_TABSTOP
  kReadOnly = 1u << 7,        // ES_READONLY
  kRightAligned = 1u << 8,    // ES_RIGHT
  kAutoHScroll = 1u << 9,     // scrolls sideways as the text outgrows it (ES_AUTOHSCROLL)
  kPushLike = 1u << 10,       // radio drawn as a button that stays pressed in (BS_PUSHLIKE)
  kDefaultButton = 1u << 11,  // BS_DEFPUSHBUTTON
  kNoWordWrap = 1u << 12,     // one line, cut at the right edge (SS_LEFTNOWORDWRAP)
  kNoPrefix = 1u << 13,       // an ampersand shows as itself (SS_NOPREFIX)
  kVScroll = 1u << 14,        // dropped list scrolls when entries overflow (WS_VSCROLL)
  kLeftAligned = 1u << 15,    // SS_LEFT, ES_LEFT
};

constexpr ControlStyle operator|(ControlStyle a, ControlStyle b) {
  return static_cast<ControlStyle>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasStyle(std::uint32_t style, ControlStyle flag) {
  return (style & flag) != 0;
}

struct ControlTemplate {
  int nId;              // -1 (IDC_STATIC) for controls no code addresses
  const char* pszName;  // the identifier's name, for tests and assistive tools
  ControlKind kind;
  const char* pszText;  // for an icon control, empty; see nIconId
  int x, y, cx, cy;     // dialog units
  ControlStyle style;
  const char* pszAccessibleName = nullptr;  // nullptr: the control's own text is what is read
  int nIconId = 0;                          // icon controls only
};

struct FontTemplate {
  const char* pszFace;
  int nPointSize;
  bool bFixedPitch;  // the stand-in when the face is missing: fixed pitch or sans serif
};

// Where the window sits when it opens.
enum class Placement { CenteredInWorkArea, CenteredOverOwner };

struct DialogTemplate {
  int nId;
  const char* pszName;
  const char* pszCaption;
  int cx, cy;  // client area, dialog units
  FontTemplate font;
  int nMenuId;  // 0: no menu bar
  bool bOwned;  // pop-up owned by another window; otherwise a top-level window of its own
  Placement placement;
  std::span<const ControlTemplate> controls;
};

struct MenuItemTemplate {
  const char* pszText;  // & marks the mnemonic
  int nCommand;
};
struct MenuTemplate {
  const char* pszText;
  MenuItemTemplate item;  // each menu holds one item
};

}  // namespace notravo
