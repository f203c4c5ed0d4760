#include "ui/win32/tempo_window.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

#include "controls/win32/numeric_edit_binding.h"
#include "controls/win32/wide_text.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"
#include "ui/win32/dialog_builder.h"
#include "ui/win32/dialog_object.h"
#include "ui/work_area.h"

namespace notravo::win32 {

// The window's behaviour takes notifications in the platform's own codes, as
// WM_COMMAND carries them: its names must stand for Windows' values.
static_assert(kButtonClicked == BN_CLICKED);
static_assert(kListSelectionChanged == CBN_SELCHANGE);
static_assert(kListEditChanged == CBN_EDITCHANGE);
static_assert(kListClosedUp == CBN_CLOSEUP);
static_assert(kListSelectionCancelled == CBN_SELENDCANCEL);
static_assert(kEditChanged == EN_CHANGE);
static_assert(kMenuCommand == 0, "a menu's WM_COMMAND carries code 0");

namespace {

// A modal run of our own, as the framework's: the owner is disabled, each
// message passes preTranslate, then the dialog's keyboard handling.
struct ModalRun {
  bool bEnded = false;
  int nResult = IDCANCEL;
};

template <typename PreTranslate>
int RunModalLoop(HWND dialog, HWND owner, ModalRun& run, PreTranslate preTranslate) {
  if (owner != nullptr) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOW);
  MSG msg;
  while (!run.bEnded) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    preTranslate(msg);
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (owner != nullptr) {
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
  DestroyWindow(dialog);
  return run.nResult;
}

bool NoModifiers() {
  return GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
}

bool BelongsTo(HWND window, HWND dialog, HWND droppedList) {
  return window == dialog || IsChild(dialog, window) ||
         (droppedList != nullptr && window == droppedList);
}

// The work area of the monitor that holds most of the window.
RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
    return monitor.rcWork;
  }
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// Centred over the owner's outer rectangle, shifted into the work area of the
// owner's monitor.
void CenterOverOwner(HWND window, HWND owner) {
  RECT self, around;
  GetWindowRect(window, &self);
  GetWindowRect(owner, &around);
  const RECT work = WorkAreaOf(owner);
  const int width = self.right - self.left, height = self.bottom - self.top;
  const ScreenPoint at = KeepInWorkArea(
      {(around.left + around.right - width) / 2, (around.top + around.bottom - height) / 2}, width,
      height, {work.left, work.top, work.right - work.left, work.bottom - work.top});
  SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

struct IconDestroyer {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroyer>;

// An icon resource at a system metric's size, so the 16-pixel image drawn for
// captions is used there rather than the large one shrunk. Not shared (a
// shared icon is the first size loaded, whatever size is asked), so it is
// ours to destroy.
UniqueIcon LoadIconSized(HINSTANCE instance, int nIconId, int cxMetric, int cyMetric) {
  return UniqueIcon(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(nIconId), IMAGE_ICON,
                                                  GetSystemMetrics(cxMetric),
                                                  GetSystemMetrics(cyMetric), LR_DEFAULTCOLOR)));
}

// Adds a tool, trying the tool-info size that version 5 of the common controls
// accepts first and then the oldest one, which every version knows.
bool AddTool(HWND tooltip, TTTOOLINFOW tool) {
  for (const UINT size :
       {static_cast<UINT>(TTTOOLINFOW_V2_SIZE), static_cast<UINT>(TTTOOLINFOW_V1_SIZE)}) {
    tool.cbSize = size;
    if (SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE) {
      return true;
    }
  }
  return false;
}

// Whether an edit's text is wider than the room its box gives it.
bool IsTextCut(HWND edit) {
  const std::wstring text = WindowTextW(edit);
  if (text.empty()) return false;
  RECT room{};
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
  HDC dc = GetDC(edit);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  return extent.cx > room.right - room.left;
}

class AboutBox final : public DialogObject {
 public:
  AboutBox(HINSTANCE instance, HWND owner, const WindowHooks& hooks)
      : m_instance(instance), m_owner(owner), m_hooks(hooks) {}

  int Run() {
    HWND dialog = Create(m_instance, AboutDialogTemplate(), m_owner);
    if (dialog == nullptr) return -1;
    return RunModalLoop(dialog, m_owner, m_run, [&](MSG& msg) {
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1 && NoModifiers() &&
          BelongsTo(msg.hwnd, dialog, nullptr)) {
        if (m_hooks.onHelp) m_hooks.onHelp(dialog, kHelpContextBase + IDD_ABOUTBOX);
        msg.message = WM_NULL;
      }
    });
  }

 private:
  INT_PTR OnInitDialog() override {
    CenterOverOwner(m_hwnd, m_owner);
    if (m_hooks.onAboutInitialised) m_hooks.onAboutInitialised(m_hwnd);
    return TRUE;
  }

  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM) override {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
      m_run.bEnded = true;
      m_run.nResult = LOWORD(wParam);
      return TRUE;
    }
    return FALSE;
  }

  HINSTANCE m_instance;
  HWND m_owner;
  const WindowHooks& m_hooks;
  ModalRun m_run;
};

class TempoWindow final : public ITempoDlgHost, public DialogObject {
 public:
  TempoWindow(HINSTANCE instance, const WindowHooks& hooks)
      : m_instance(instance), m_hooks(hooks) {}

  int Run() {
    HWND dialog = Create(m_instance, TempoDialogTemplate(), nullptr);
    if (dialog == nullptr) return kWindowNotCreated;
    if (m_startFailure != 0) {
      DestroyWindow(dialog);
      return m_startFailure;
    }
    return RunModalLoop(dialog, nullptr, m_run, [this](MSG& msg) { PreTranslateMessage(msg); });
  }

  // ITempoDlgHost
  std::string GetItemText(int nId) const override { return WindowText(GetDlgItem(m_hwnd, nId)); }
  void SetItemText(int nId, const std::string& text) override {
    SetWindowTextW(GetDlgItem(m_hwnd, nId), Widen(text).c_str());
  }
  void SetFocusTo(int nId) override { SetFocus(GetDlgItem(m_hwnd, nId)); }
  bool IsButtonChecked(int nId) const override {
    return IsDlgButtonChecked(m_hwnd, nId) == BST_CHECKED;
  }
  void CheckButton(int nId, bool bChecked) override {
    CheckDlgButton(m_hwnd, nId, bChecked ? BST_CHECKED : BST_UNCHECKED);
    RestoreTabStop(nId);
  }
  void AddListEntry(int nId, const std::string& text) override {
    SendDlgItemMessageW(m_hwnd, nId, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(Widen(text).c_str()));
  }
  void AddToolTip(int nId, const std::string& text) override {
    std::wstring wide = Widen(text);
    AddTipTo(nId, wide.data());
  }
  void SetWindowIcon(int nIconId) override {
    m_icon = LoadIconSized(m_instance, nIconId, SM_CXICON, SM_CYICON);
    m_smallIcon = LoadIconSized(m_instance, nIconId, SM_CXSMICON, SM_CYSMICON);
    SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon.get()));
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon.get()));
  }
  void SetButtonImage(int nId, int nIconId) override {
    // LoadIcon's icons are the module's, shared, and never destroyed.
    HICON icon = LoadIconW(m_instance, MAKEINTRESOURCEW(nIconId));
    SendDlgItemMessageW(m_hwnd, nId, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  }
  // Without its filter the tempo box would take any text: the window does not
  // start (Run ends it before it shows).
  void BindNumericEdit(int nId, CNumericEdit& filter) override {
    m_bpm = NumericEditBinding::Attach(GetDlgItem(m_hwnd, nId), filter, m_hooks.setWindowSubclass);
    if (!m_bpm) m_startFailure = kFilterNotAttached;
  }
  void RunAboutBox() override { AboutBox(m_instance, m_hwnd, m_hooks).Run(); }
  [[noreturn]] void EndProcess(int nStatus) override { std::exit(nStatus); }

 private:
  bool EnsureToolTip() {
    if (m_tooltip == nullptr) {
      m_tooltip =
          CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, m_hwnd, nullptr, m_instance, nullptr);
    }
    return m_tooltip != nullptr;
  }

  // A result wider than its box shows its start; hovering it shows the whole
  // text. The tip asks for its text when it is about to show (TTN_GETDISPINFO)
  // and gets none while the text fits, so no tip appears then.
  void AddResultTips() {
    for (const ResultBox& box : kResultBoxes) AddTipTo(box.nId, LPSTR_TEXTCALLBACKW);
  }

  // A tip over the whole of a control; the tooltip control copies the text.
  void AddTipTo(int nId, wchar_t* text) {
    if (!EnsureToolTip()) return;
    TTTOOLINFOW tool{};
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = m_hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(m_hwnd, nId));
    tool.lpszText = text;
    AddTool(m_tooltip, tool);
  }

  void OnToolTipText(NMTTDISPINFOW& info) {
    const auto edit = reinterpret_cast<HWND>(info.hdr.idFrom);
    m_tipText = IsTextCut(edit) ? WindowTextW(edit) : std::wstring();
    info.lpszText = m_tipText.data();
  }

  // A radio button makes itself a Tab stop whenever it is checked, and
  // clears that when unchecked; the template alone decides which controls
  // are Tab stops, so a unit button whose check changed gets its own style
  // back.
  void RestoreTabStop(int nId) {
    for (const ControlTemplate& c : TempoDialogTemplate().controls) {
      if (c.nId != nId) continue;
      HWND button = GetDlgItem(m_hwnd, nId);
      const LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
      const LONG_PTR wanted =
          HasStyle(c.style, kTabStop) ? style | WS_TABSTOP : style & ~WS_TABSTOP;
      if (wanted != style) SetWindowLongPtrW(button, GWL_STYLE, wanted);
      return;
    }
  }

  void PreTranslateMessage(MSG& msg) {
    if (!BelongsTo(msg.hwnd, m_hwnd, m_droppedList)) return;
    if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
      msg.wParam = 0;  // neither the dialog nor any control acts on Enter or Escape
    } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1 && NoModifiers()) {
      if (m_hooks.onHelp) m_hooks.onHelp(m_hwnd, kHelpContextBase + IDD_TEMPO_DIALOG);
      msg.message = WM_NULL;
    }
  }

  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == IDC_BPM && code == EN_UPDATE) {
          if (m_bpm) m_bpm->OnUpdate();  // reflected to the filter; the window never sees it
          return TRUE;
        }
        if (std::find(kUnitIds.begin(), kUnitIds.end(), id) != kUnitIds.end()) {
          // The click checked one button and unchecked the others.
          for (const int unitId : kUnitIds) RestoreTabStop(unitId);
        }
        if (id == IDCANCEL) {  // closing: close box, system menu, Alt+F4
          m_run.bEnded = true;
          m_run.nResult = IDCANCEL;
          return TRUE;
        }
        m_dlg.OnCommand(id, code);
        return TRUE;
      }
      case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom == m_tooltip && header->code == TTN_GETDISPINFOW) {
          OnToolTipText(*reinterpret_cast<NMTTDISPINFOW*>(lParam));
          return TRUE;
        }
        return FALSE;
      }
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLORLISTBOX:
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSCROLLBAR: {
        // The platform's brush and colours, then blue text for any control.
        auto* dc = reinterpret_cast<HDC>(wParam);
        const LRESULT brush = DefWindowProcW(m_hwnd, message, wParam, lParam);
        const auto colour = CTempoDlg::OnCtlColor(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
        if (colour && reinterpret_cast<HWND>(lParam) != m_hwnd) {
          SetTextColor(dc, RGB(colour->r, colour->g, colour->b));
        }
        return static_cast<INT_PTR>(brush);
      }
      // Painting while minimised is asked only by platforms that draw a
      // minimised window's client area (before Windows 95); it stays for them.
      case WM_PAINT:
        if (!IsIconic(m_hwnd)) return FALSE;
        PaintIcon();
        return TRUE;
      case WM_QUERYDRAGICON:
        return reinterpret_cast<INT_PTR>(m_icon.get());
      default:
        return FALSE;
    }
  }

  void PaintIcon() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hwnd, &paint);
    SendMessageW(m_hwnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    RECT client;
    GetClientRect(m_hwnd, &client);
    DrawIcon(dc, (client.right - cx + 1) / 2, (client.bottom - cy + 1) / 2, m_icon.get());
    EndPaint(m_hwnd, &paint);
  }

  INT_PTR OnInitDialog() override {
    // The sample-rate list's dropped part is a window of its own, made with the list.
    COMBOBOXINFO combo{};
    combo.cbSize = sizeof combo;
    if (GetComboBoxInfo(GetDlgItem(m_hwnd, IDC_SAMPLERATE), &combo)) m_droppedList = combo.hwndList;
    m_dlg.OnInitDialog();
    if (m_startFailure != 0) return TRUE;
    AddResultTips();
    if (m_hooks.onInitialised) m_hooks.onInitialised(m_hwnd);
    return TRUE;  // the first tab stop, the tempo box, takes the focus
  }

  HINSTANCE m_instance;
  const WindowHooks& m_hooks;
  HWND m_tooltip = nullptr;
  HWND m_droppedList = nullptr;
  // Destroyed with this object, after Run has destroyed the window showing them.
  UniqueIcon m_icon;
  UniqueIcon m_smallIcon;
  int m_startFailure = 0;  // kFilterNotAttached once the filter could not be attached
  std::wstring m_tipText;  // the text a tip shows, alive while it shows
  std::unique_ptr<NumericEditBinding> m_bpm;
  ModalRun m_run;
  CTempoDlg m_dlg{*this};
};

}  // namespace

const wchar_t* StartFailureMessage(int result) {
  switch (result) {
    case kWindowNotCreated:
      return L"The calculator window could not be created.";
    case kFilterNotAttached:
      return L"The tempo box could not be set up to check its input.";
    default:
      return nullptr;
  }
}

int RunTempoDialog(HINSTANCE instance, const WindowHooks& hooks) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  TempoWindow window(instance, hooks);
  return window.Run();
}

}  // namespace notravo::win32
