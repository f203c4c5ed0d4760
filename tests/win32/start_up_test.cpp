// What the calculator window shows as it opens, and the colour answers its
// controls get: this platform's side of the shared window description.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "controls/win32/wide_text.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"
#include "window_driver.h"

namespace notravo::win32_tests {
namespace {

// An icon handle's width in pixels, read from its colour bitmap; 0 when there is no icon or
// GetIconInfo refuses the handle. An icon with no colour bitmap also gives 0, because GetObjectW
// then leaves the zeroed BITMAP as it was.
long IconWidth(LRESULT icon) {
  ICONINFO info{};
  if (icon == 0 || !GetIconInfo(reinterpret_cast<HICON>(icon), &info)) return 0L;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  // GetIconInfo makes both bitmaps for the caller, so each call here would leak two GDI objects
  // without these deletions. The icon itself still belongs to the window and is left alone.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return static_cast<long>(bitmap.bmWidth);
}

// `how` settles whether `item` is a position or a command id. The buffer holds 31 characters and
// the terminator, so a longer text would come back cut; an item that isn't found leaves it zeroed
// and gives an empty text.
std::string MenuText(HMENU menu, UINT item, UINT how) {
  wchar_t text[32] = {};
  GetMenuStringW(menu, item, text, 32, how);
  return win32::Narrow(text);
}

TEST(StartUp, CaptionIconsAndFrame) {
  RunScript({[](HWND dialog) {
    EXPECT_EQ(TextOf(dialog), "Notravo v1.1.2") << "caption";
    EXPECT_NE(SendMessageW(dialog, WM_GETICON, ICON_BIG, 0), 0) << "large icon";
    EXPECT_NE(SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0), 0) << "small icon";
    EXPECT_NE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0) << "own taskbar button";
    const LONG style = GetWindowLongW(dialog, GWL_STYLE);
    // The mask keeps just these three style bits, so a single one of them being set makes the
    // result nonzero and fails the check.
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0)
        << "no resizing, minimising or maximising";
    EXPECT_EQ(IconWidth(SendMessageW(dialog, WM_GETICON, ICON_BIG, 0)), GetSystemMetrics(SM_CXICON))
        << "large icon at the large-icon size";
    EXPECT_EQ(IconWidth(SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0)),
              GetSystemMetrics(SM_CXSMICON))
        << "small icon at the small-icon size, not the large one shrunk";
  }});
}

TEST(StartUp, SampleRateList) {
  RunScript({[](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_SAMPLERATE);
    EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 5) << "five sample rates";
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), CB_ERR) << "none chosen";
    // CB_GETLBTEXT takes no capacity, so the buffer must be large enough beforehand: "192000"
    // needs 7 of the 16 places, terminator included. Index 4 is the last of the five entries.
    wchar_t entry[16] = {};
    SendMessageW(list, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(entry));
    EXPECT_EQ(win32::Narrow(entry), "192000") << "last entry";
  }});
}

TEST(StartUp, ToolTips) {
  RunScript({[](HWND dialog) {
    HWND tooltip = FindToolTip();
    // A failed ASSERT leaves just this step, not the test: the script's next tick still closes the
    // window.
    ASSERT_NE(tooltip, nullptr) << "a tooltip window";
    // Five fixed tips, and one per result box for the whole of a cut text.
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 5 + 27) << "32 tools";
    for (const auto& tip : kToolTips) {
      wchar_t text[128] = {};
      TTTOOLINFOW tool{};
      // The V2 size leaves out the structure's last, reserved field. Common controls before
      // version 6 refuse the longer structure, and the manifest asks for no version 6.
      tool.cbSize = TTTOOLINFOW_V2_SIZE;
      tool.hwnd = dialog;
      // The tooltip finds a tool by the pair of owner window and id. The id here is the control's
      // window handle, not its dialog number, so both fields must match what was registered.
      tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, tip.nId));
      tool.lpszText = text;
      SendMessageW(tooltip, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
      EXPECT_EQ(win32::Narrow(text), tip.pszText) << "tooltip of " << tip.nId;
    }
  }});
}

TEST(StartUp, Manifest) {
  HRSRC manifest = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(manifest, nullptr) << "a manifest resource";
  // A resource has no terminating zero, so the string is built with its exact size. The bytes stay
  // part of the loaded module and need no freeing.
  const std::string xml(static_cast<const char*>(LockResource(LoadResource(nullptr, manifest))),
                        SizeofResource(nullptr, manifest));
  EXPECT_NE(xml.find(">true</dpiAware>"), std::string::npos) << "system-DPI aware";
  EXPECT_NE(xml.find("supportedOS"), std::string::npos) << "supported systems named";
  EXPECT_EQ(xml.find("Common-Controls"), std::string::npos)
      << "the classic controls, no common-controls 6";
}

TEST(StartUp, Menu) {
  RunScript({[](HWND dialog) {
    HMENU menu = GetMenu(dialog);
    EXPECT_EQ(GetMenuItemCount(menu), 2) << "two menus";
    // The popup is looked up by position because it has no command id of its own; its entries are
    // found by command, so their order may change. The "&" marking the access key is part of the
    // text returned.
    EXPECT_EQ(MenuText(menu, 0, MF_BYPOSITION), "&File");
    EXPECT_EQ(MenuText(GetSubMenu(menu, 0), ID_FILE_EXIT, MF_BYCOMMAND), "E&xit");
    EXPECT_EQ(MenuText(GetSubMenu(menu, 1), ID_HELP_ABOUT, MF_BYCOMMAND), "&About");
  }});
}

// Blue text for every control, the platform's own colour for the window.
TEST(Colours, BlueTextForEveryControlNotTheWindow) {
  RunScript({[](HWND dialog) {
    int controls = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t cls[32] = {};
      GetClassNameW(child, cls, 32);
      const std::wstring kind = cls;
      // Picks the colour message to ask the dialog with from the control's class. A class that is
      // none of the three named ones is asked as static text.
      const UINT message = kind == L"Edit"       ? WM_CTLCOLOREDIT
                           : kind == L"Button"   ? WM_CTLCOLORBTN
                           : kind == L"ComboBox" ? WM_CTLCOLORLISTBOX
                                                 : WM_CTLCOLORSTATIC;
      HDC dc = GetDC(child);
      // A marker colour that is not blue: if blue is read back afterwards, the dialog set it while
      // answering this message, and it was not left in the device context from before.
      SetTextColor(dc, RGB(1, 2, 3));
      const LRESULT brush = SendMessageW(dialog, message, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(child));
      EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255))
          << "blue text for control " << GetDlgCtrlID(child) << " (" << win32::Narrow(kind) << ")";
      EXPECT_NE(brush, 0) << "a background brush for " << win32::Narrow(kind);
      ReleaseDC(child, dc);
      ++controls;
    }
    // Pins the number of direct children, so the loop can't pass by visiting none. Adding or
    // removing a control means changing this number.
    EXPECT_EQ(controls, 64);
    HDC dc = GetDC(dialog);
    SetTextColor(dc, RGB(1, 2, 3));
    SendMessageW(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(dialog));
    // Holds both when the marker colour is left untouched and when another colour than blue is
    // set.
    EXPECT_NE(GetTextColor(dc), RGB(0, 0, 255)) << "the window's own colour";
    ReleaseDC(dialog, dc);
  }});
}

}  // namespace
}  // namespace notravo::win32_tests
