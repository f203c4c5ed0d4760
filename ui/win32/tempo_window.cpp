#include "ui/win32/tempo_window.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "controls/win32/numeric_edit_binding.h"
#include "controls/win32/wide_text.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"
#include "ui/win32/win32_template.h"

namespace notravo::win32 {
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

HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& description, HWND owner,
                        DLGPROC proc, void* self) {
  const std::vector<WORD> dlgTemplate = BuildDialogTemplate(description);
  return CreateDialogIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(dlgTemplate.data()),
                                    owner, proc, reinterpret_cast<LPARAM>(self));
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
  const LONG width = self.right - self.left, height = self.bottom - self.top;
  LONG x = (around.left + around.right - width) / 2;
  LONG y = (around.top + around.bottom - height) / 2;
  if (x + width > work.right) x = work.right - width;
  if (y + height > work.bottom) y = work.bottom - height;
  if (x < work.left) x = work.left;
  if (y < work.top) y = work.top;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// An icon resource at a system metric's size, so the 16-pixel image drawn for
// captions is used there rather than the large one shrunk.
HICON LoadIconSized(HINSTANCE instance, int nIconId, int cxMetric, int cyMetric) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(nIconId), IMAGE_ICON,
                                       GetSystemMetrics(cxMetric), GetSystemMetrics(cyMetric),
                                       LR_DEFAULTCOLOR));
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

class AboutBox {
 public:
  AboutBox(HINSTANCE instance, HWND owner, const WindowHooks& hooks)
      : m_instance(instance), m_owner(owner), m_hooks(hooks) {}

  int Run() {
    HWND dialog = CreateFromTemplate(m_instance, AboutDialogTemplate(), m_owner, &Proc, this);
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
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      auto* self = reinterpret_cast<AboutBox*>(lParam);
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      CenterOverOwner(hwnd, self->m_owner);
      if (self->m_hooks.onAboutInitialised) self->m_hooks.onAboutInitialised(hwnd);
      return TRUE;
    }
    auto* self = reinterpret_cast<AboutBox*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (self != nullptr && message == WM_COMMAND &&
        (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
      self->m_run.bEnded = true;
      self->m_run.nResult = LOWORD(wParam);
      return TRUE;
    }
    return FALSE;
  }

  HINSTANCE m_instance;
  HWND m_owner;
  const WindowHooks& m_hooks;
  ModalRun m_run;
};

class TempoWindow final : public ITempoDlgHost {
 public:
  TempoWindow(HINSTANCE instance, const WindowHooks& hooks)
      : m_instance(instance), m_hooks(hooks) {}

  int Run() {
    HWND dialog = CreateFromTemplate(m_instance, TempoDialogTemplate(), nullptr, &Proc, this);
    if (dialog == nullptr) return -1;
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
    RestoreUnitTabStops();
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
    HICON smallIcon = LoadIconSized(m_instance, nIconId, SM_CXSMICON, SM_CYSMICON);
    SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  }
  void SetButtonImage(int nId, int nIconId) override {
    HICON icon = LoadIconW(m_instance, MAKEINTRESOURCEW(nIconId));
    SendDlgItemMessageW(m_hwnd, nId, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  }
  void BindNumericEdit(int nId, CNumericEdit& filter) override {
    m_bpm = std::make_unique<NumericEditBinding>(GetDlgItem(m_hwnd, nId), filter);
  }
  void RunAboutBox() override { AboutBox(m_instance, m_hwnd, m_hooks).Run(); }
  [[noreturn]] void ExitProcess(int nStatus) override { std::exit(nStatus); }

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
  // are Tab stops, so after every change of the unit each unit button gets
  // its own style back.
  void RestoreUnitTabStops() {
    for (const ControlTemplate& c : TempoDialogTemplate().controls) {
      if (std::find(kUnitIds.begin(), kUnitIds.end(), c.nId) == kUnitIds.end()) continue;
      HWND button = GetDlgItem(m_hwnd, c.nId);
      const LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
      const LONG_PTR wanted =
          HasStyle(c.style, kTabStop) ? style | WS_TABSTOP : style & ~WS_TABSTOP;
      if (wanted != style) SetWindowLongPtrW(button, GWL_STYLE, wanted);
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

  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == IDC_BPM && code == EN_UPDATE) {
          if (m_bpm) m_bpm->OnUpdate();  // reflected to the filter; the window never sees it
          return TRUE;
        }
        if (std::find(kUnitIds.begin(), kUnitIds.end(), id) != kUnitIds.end()) {
          RestoreUnitTabStops();  // the click checked one and unchecked the others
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
        return reinterpret_cast<INT_PTR>(m_icon);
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
    DrawIcon(dc, (client.right - cx + 1) / 2, (client.bottom - cy + 1) / 2, m_icon);
    EndPaint(m_hwnd, &paint);
  }

  static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      auto* self = reinterpret_cast<TempoWindow*>(lParam);
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      self->m_hwnd = hwnd;
      // The sample-rate list's dropped part is a window of its own, made with the list.
      COMBOBOXINFO combo{};
      combo.cbSize = sizeof combo;
      if (GetComboBoxInfo(GetDlgItem(hwnd, IDC_SAMPLERATE), &combo)) {
        self->m_droppedList = combo.hwndList;
      }
      self->m_dlg.OnInitDialog();
      self->AddResultTips();
      if (self->m_hooks.onInitialised) self->m_hooks.onInitialised(hwnd);
      return TRUE;  // the first tab stop, the tempo box, takes the focus
    }
    auto* self = reinterpret_cast<TempoWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return self != nullptr ? self->OnMessage(message, wParam, lParam) : FALSE;
  }

  HINSTANCE m_instance;
  const WindowHooks& m_hooks;
  HWND m_hwnd = nullptr;
  HWND m_tooltip = nullptr;
  HWND m_droppedList = nullptr;
  HICON m_icon = nullptr;
  std::wstring m_tipText;  // the text a tip shows, alive while it shows
  std::unique_ptr<NumericEditBinding> m_bpm;
  ModalRun m_run;
  CTempoDlg m_dlg{*this};
};

}  // namespace

int RunTempoDialog(HINSTANCE instance, const WindowHooks& hooks) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  TempoWindow window(instance, hooks);
  return window.Run();
}

}  // namespace notravo::win32
