#include "ui/win32/tempo_window.h"

#include <commctrl.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "controls/win32/numeric_edit_binding.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"
#include "ui/win32/win32_template.h"

namespace notravo::win32 {
namespace {

constexpr std::array<int, 3> kUnitIds{IDC_UNIT_MS, IDC_UNIT_HZ, IDC_UNIT_SAMPLES};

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
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    preTranslate(msg);
    if (!IsDialogMessageA(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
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

// Centred over the owner's outer rectangle, shifted into the work area.
void CenterOverOwner(HWND window, HWND owner) {
  RECT self, around, work;
  GetWindowRect(window, &self);
  GetWindowRect(owner, &around);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const LONG width = self.right - self.left, height = self.bottom - self.top;
  LONG x = (around.left + around.right - width) / 2;
  LONG y = (around.top + around.bottom - height) / 2;
  if (x + width > work.right) x = work.right - width;
  if (y + height > work.bottom) y = work.bottom - height;
  if (x < work.left) x = work.left;
  if (y < work.top) y = work.top;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

class AboutBox {
 public:
  AboutBox(HINSTANCE instance, HWND owner, const WindowHooks& hooks)
      : m_instance(instance), m_owner(owner), m_hooks(hooks) {}

  int Run() {
    const std::vector<WORD> dlgTemplate = BuildDialogTemplate(AboutDialogTemplate());
    HWND dialog = CreateDialogIndirectParamA(m_instance,
                                             reinterpret_cast<LPCDLGTEMPLATEA>(dlgTemplate.data()),
                                             m_owner, &Proc, reinterpret_cast<LPARAM>(this));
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
      SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
      CenterOverOwner(hwnd, self->m_owner);
      if (self->m_hooks.onAboutInitialised) self->m_hooks.onAboutInitialised(hwnd);
      return TRUE;
    }
    auto* self = reinterpret_cast<AboutBox*>(GetWindowLongPtrA(hwnd, DWLP_USER));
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
    const std::vector<WORD> dlgTemplate = BuildDialogTemplate(TempoDialogTemplate());
    HWND dialog = CreateDialogIndirectParamA(m_instance,
                                             reinterpret_cast<LPCDLGTEMPLATEA>(dlgTemplate.data()),
                                             nullptr, &Proc, reinterpret_cast<LPARAM>(this));
    if (dialog == nullptr) return -1;
    return RunModalLoop(dialog, nullptr, m_run, [this](MSG& msg) { PreTranslateMessage(msg); });
  }

  // ITempoDlgHost
  std::string GetItemText(int nId) const override {
    HWND control = GetDlgItem(m_hwnd, nId);
    const int length = GetWindowTextLengthA(control);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(control, text.data(), length + 1)));
    return text;
  }
  void SetItemText(int nId, const std::string& text) override {
    SetWindowTextA(GetDlgItem(m_hwnd, nId), text.c_str());
  }
  void SetFocusTo(int nId) override { SetFocus(GetDlgItem(m_hwnd, nId)); }
  int GetCheckedUnit() const override {
    int unit = -1;
    for (std::size_t i = 0; i < kUnitIds.size(); ++i) {
      if (IsDlgButtonChecked(m_hwnd, kUnitIds[i]) == BST_CHECKED) unit = static_cast<int>(i);
    }
    return unit;
  }
  void CheckUnit(int nIndex) override {
    for (std::size_t i = 0; i < kUnitIds.size(); ++i) {
      CheckDlgButton(m_hwnd, kUnitIds[i],
                     static_cast<int>(i) == nIndex ? BST_CHECKED : BST_UNCHECKED);
    }
  }
  void AddListEntry(int nId, const std::string& text) override {
    SendDlgItemMessageA(m_hwnd, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  void AddToolTip(int nId, const std::string& text) override {
    if (m_tooltip == nullptr) {
      m_tooltip =
          CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, m_hwnd, nullptr, m_instance, nullptr);
    }
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = m_hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(m_hwnd, nId));
    tool.lpszText = const_cast<char*>(text.c_str());
    SendMessageA(m_tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
  void SetWindowIcon(int nIconId) override {
    m_icon = LoadIconA(m_instance, MAKEINTRESOURCEA(nIconId));
    SendMessageA(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessageA(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
  }
  void SetButtonImage(int nId, int nIconId) override {
    HICON icon = LoadIconA(m_instance, MAKEINTRESOURCEA(nIconId));
    SendDlgItemMessageA(m_hwnd, nId, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  }
  void BindNumericEdit(int nId, CNumericEdit& filter) override {
    m_bpm = std::make_unique<NumericEditBinding>(GetDlgItem(m_hwnd, nId), filter);
  }
  void RunAboutBox() override { AboutBox(m_instance, m_hwnd, m_hooks).Run(); }
  [[noreturn]] void ExitProcess(int nStatus) override { std::exit(nStatus); }

 private:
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
        if (id == IDCANCEL) {  // closing: close box, system menu, Alt+F4
          m_run.bEnded = true;
          m_run.nResult = IDCANCEL;
          return TRUE;
        }
        m_dlg.OnCommand(id, code);
        return TRUE;
      }
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLORLISTBOX:
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSCROLLBAR: {
        // The platform's brush and colours, then blue text for any control.
        auto* dc = reinterpret_cast<HDC>(wParam);
        const LRESULT brush = DefWindowProcA(m_hwnd, message, wParam, lParam);
        const auto colour = CTempoDlg::OnCtlColor(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
        if (colour && reinterpret_cast<HWND>(lParam) != m_hwnd) {
          SetTextColor(dc, RGB(colour->r, colour->g, colour->b));
        }
        return static_cast<INT_PTR>(brush);
      }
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
    SendMessageA(m_hwnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    RECT client;
    GetClientRect(m_hwnd, &client);
    DrawIcon(dc, (client.right - cx + 1) / 2, (client.bottom - cy + 1) / 2, m_icon);
    EndPaint(m_hwnd, &paint);
  }

  static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      auto* self = reinterpret_cast<TempoWindow*>(lParam);
      SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
      self->m_hwnd = hwnd;
      // The sample-rate list's dropped part is a window of its own, made with the list.
      COMBOBOXINFO combo{};
      combo.cbSize = sizeof combo;
      if (GetComboBoxInfo(GetDlgItem(hwnd, IDC_SAMPLERATE), &combo)) {
        self->m_droppedList = combo.hwndList;
      }
      self->m_dlg.OnInitDialog();
      if (self->m_hooks.onInitialised) self->m_hooks.onInitialised(hwnd);
      return TRUE;  // the first tab stop, the tempo box, takes the focus
    }
    auto* self = reinterpret_cast<TempoWindow*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    return self != nullptr ? self->OnMessage(message, wParam, lParam) : FALSE;
  }

  HINSTANCE m_instance;
  const WindowHooks& m_hooks;
  HWND m_hwnd = nullptr;
  HWND m_tooltip = nullptr;
  HWND m_droppedList = nullptr;
  HICON m_icon = nullptr;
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
