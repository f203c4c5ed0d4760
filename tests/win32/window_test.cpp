// The real Win32 calculator window, opened in this process and driven with
// the messages a user's actions produce: the shared window stories, then the
// checks only this platform has (colour messages, tooltips, the About box's
// modal run, the help key). Prints "N passed, N failed"; exits 0 only when
// nothing failed.
//
// usage: notravo_win32_test                 every story and check
//        notravo_win32_test --child exit    File > Exit: the process ends with status 2
//        notravo_win32_test --child close   the close request: status 2
//        notravo_win32_test --child help-file  prints whether the help file is found
//        notravo_win32_test --shipped PROGRAM   drives the shipped program from outside
#include <windows.h>

#include <commctrl.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/win32/help.h"
#include "controls/win32/wide_text.h"
#include "core/beat_times.h"
#include "ui/resource.h"
#include "ui/tempo_dlg.h"
#include "ui/tempo_template.h"
#include "ui/win32/tempo_window.h"
#include "window_stories.h"

namespace {

using namespace notravo;
using namespace notravo::stories;

// Every check opens its own calculator window through RunScript, which hands a list of steps to
// Script; a timer on the window runs them one per tick and then asks the window to close. Story
// steps become such actions in Play, while the platform checks write theirs as lambdas. Results go
// into one Checker, whose totals decide the exit status. Hook procedures are plain functions
// without captures, so they share the g_ variables, which must be set before a hook is installed.
// DriveShipped uses the same helpers from another process, so it works through messages alone.
class Checker {
 public:
  void Check(bool ok, const std::string& what) {
    if (ok) {
      ++m_passed;
    } else {
      ++m_failed;
      std::printf("FAILED: %s\n", what.c_str());
    }
  }
  void Equal(const std::string& got, const std::string& expected, const std::string& what) {
    Check(got == expected, what + ": got \"" + got + "\", expected \"" + expected + "\"");
  }
  // Gives the process exit status as well as the totals, so it belongs at the very end: 1 as soon
  // as one check has failed, 0 otherwise, including when nothing was checked.
  int Finish() const {
    std::printf("%d passed, %d failed\n", m_passed, m_failed);
    return m_failed == 0 ? 0 : 1;
  }

 private:
  int m_passed = 0;
  int m_failed = 0;
};

// A control's text by WM_GETTEXT, which, unlike GetWindowText, also reads a
// control of another process.
std::string TextOf(HWND window) {
  // WM_GETTEXTLENGTH leaves out the terminator, so the buffer gets one unit more; the count
  // WM_GETTEXT returns then trims it. For "120" the length is 3, the buffer 4 and the final size 3
  // again. The reported length may also be larger than the text, which the second resize corrects.
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return win32::Narrow(text);
}

// Runs steps inside the window's own message loop, one per timer tick: what a
// step posts (keys) passes the loop, and PreTranslateMessage, before the next.
class Script {
 public:
  using Action = std::function<void(HWND)>;
  explicit Script(std::vector<Action> steps) : m_steps(std::move(steps)) {}

  // The object's own address is the timer's id, which is how the static Tick finds its Script
  // again. The Script must therefore stay in place until the window has closed.
  void Start(HWND dialog) { SetTimer(dialog, reinterpret_cast<UINT_PTR>(this), 15, &Tick); }

 private:
  static void CALLBACK Tick(HWND dialog, UINT, UINT_PTR id, DWORD) {
    auto* self = reinterpret_cast<Script*>(id);
    if (self->m_next < self->m_steps.size()) {
      // The index moves on before the step runs. If a step enters a nested message loop, a tick
      // arriving there goes on to the next step instead of repeating this one.
      self->m_steps[self->m_next++](dialog);
      return;
    }
    // Without this the timer would keep firing and post a close request on each tick.
    KillTimer(dialog, id);
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);  // as the close box does
  }

  std::vector<Action> m_steps;
  std::size_t m_next = 0;
};

// Opens the window, runs the steps and returns the dialog's result. The script is a local that the
// timer points to, which holds because RunTempoDialog returns only when the window is done. An
// onInitialised hook set by the caller is replaced here; the other hooks are kept.
int RunScript(HINSTANCE instance, std::vector<Script::Action> steps,
              win32::WindowHooks hooks = {}) {
  Script script(std::move(steps));
  hooks.onInitialised = [&script](HWND dialog) { script.Start(dialog); };
  return win32::RunTempoDialog(instance, hooks);
}

// Posts rather than sends, so that the key passes the message loop, where dialog keys such as
// Enter, Escape and F1 are handled. In the key-up value, the low 1 is the repeat count and the two
// top bits say that the key was down and is now released.
void PostKey(HWND target, WPARAM key) {
  PostMessageA(target, WM_KEYDOWN, key, 1);
  PostMessageA(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

void SetClipboardText(HWND owner, const std::string& text) {
  OpenClipboard(owner);
  EmptyClipboard();
  // The clipboard takes only movable memory, and the extra byte holds the terminator that CF_TEXT
  // requires.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  // From here the system owns the memory, so it must not be freed or used again.
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
}

// Turns one story step into an action for Script. The step and the story's name are captured by
// value because the action runs long after the caller's loop has moved on; the checker is captured
// by reference and must outlive the window.
Script::Action Play(const Step& step, const std::string& story, Checker& checker) {
  const std::string where = story + ": ";
  return [step, where, &checker](HWND dialog) {
    HWND control = GetDlgItem(dialog, step.nId);
    HWND bpm = GetDlgItem(dialog, IDC_BPM);
    switch (step.act) {
      case Act::Type:
        // Characters are sent straight to the focused control, so the whole text is in before the
        // step ends. The cast to unsigned char keeps a character above 127 from turning into a
        // huge sign-extended code.
        for (char c : step.text)
          SendMessageA(GetFocus(), WM_CHAR, static_cast<unsigned char>(c), 1);
        break;
      case Act::Key:
        // Editing keys go directly to the focused control. Enter, Escape and Space are posted
        // instead, because their effect depends on the message loop; a check on it belongs in a
        // later step.
        switch (step.a) {
          case kBackspace:
            SendMessageA(GetFocus(), WM_CHAR, VK_BACK, 1);
            break;
          case kDelete:
            SendMessageA(GetFocus(), WM_KEYDOWN, VK_DELETE, 1);
            break;
          case kLeft:
            SendMessageA(GetFocus(), WM_KEYDOWN, VK_LEFT, 1);
            break;
          case kEnd:
            SendMessageA(GetFocus(), WM_KEYDOWN, VK_END, 1);
            break;
          case kEnter:
            PostKey(GetFocus(), VK_RETURN);
            break;
          case kEscape:
            PostKey(GetFocus(), VK_ESCAPE);
            break;
          case kSpace:
            PostKey(GetFocus(), VK_SPACE);
            break;
        }
        break;
      case Act::Select:
        SendMessageA(bpm, EM_SETSEL, static_cast<WPARAM>(step.a), step.b);
        break;
      case Act::Click:
        SendMessageA(control, BM_CLICK, 0, 0);
        break;
      case Act::Choose:
        SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(step.a), 0);
        // CB_SETCURSEL changes the entry without notifying the parent, so the notification a
        // user's choice would cause is sent by hand.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SAMPLERATE, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(control));
        break;
      case Act::Paste:
        SetClipboardText(dialog, step.text);
        SendMessageA(bpm, WM_CHAR, 22, 1);  // Ctrl+V as the edit box receives it
        break;
      case Act::Focus:
        SetFocus(control);
        break;
      case Act::ExpectText:
        checker.Equal(TextOf(control), step.text, where + "text of " + std::to_string(step.nId));
        break;
      case Act::ExpectFocus:
        checker.Check(GetFocus() == control, where + "focus on " + std::to_string(step.nId));
        break;
      case Act::ExpectSelection: {
        DWORD start = 0, end = 0;
        // The two pointers return full 32-bit positions, whereas the message's return value packs
        // both into 16 bits each.
        SendMessageA(bpm, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        checker.Check(static_cast<int>(start) == step.a && static_cast<int>(end) == step.b,
                      where + "selection " + std::to_string(start) + ".." + std::to_string(end) +
                          ", expected " + std::to_string(step.a) + ".." + std::to_string(step.b));
        break;
      }
      case Act::ExpectChecked:
        // Tests all unit buttons, not just the expected one, so a second checked button fails too.
        // An id that is no unit button demands that none is checked.
        for (int id : kUnitIds) {
          checker.Check((IsDlgButtonChecked(dialog, id) == BST_CHECKED) == (id == step.nId),
                        where + "unit button " + std::to_string(id));
        }
        break;
    }
  };
}

void PlayStories(HINSTANCE instance, Checker& checker) {
  for (const Story& story : WindowStories()) {
    std::vector<Script::Action> steps;
    for (const Step& step : story.steps) steps.push_back(Play(step, story.pszName, checker));
    // Each story gets a fresh window, so nothing typed in one can influence the next. IDCANCEL is
    // the result expected from the close request that Script posts after the last step.
    const int result = RunScript(instance, steps);
    checker.Check(result == IDCANCEL,
                  std::string(story.pszName) + ": the window was still open at the end");
  }
}

// Colour answers: blue text for every control, the platform's own for the window.
void CheckColours(HINSTANCE instance, Checker& checker) {
  // Asks the window for its colours as the controls do when they paint, by sending the WM_CTLCOLOR
  // messages with a real device context, and then reads back the text colour the handler left
  // there.
  RunScript(instance, {[&](HWND dialog) {
              int controls = 0;
              for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
                   child = GetWindow(child, GW_HWNDNEXT)) {
                char cls[32] = {};
                GetClassNameA(child, cls, sizeof cls);
                const std::string kind = cls;
                // The message depends on the window class: edits, buttons and combo boxes have
                // their own, and any other class is asked as a static text.
                const UINT message = kind == "Edit"       ? WM_CTLCOLOREDIT
                                     : kind == "Button"   ? WM_CTLCOLORBTN
                                     : kind == "ComboBox" ? WM_CTLCOLORLISTBOX
                                                          : WM_CTLCOLORSTATIC;
                HDC dc = GetDC(child);
                // A colour that is neither black nor blue is set first, so that blue afterwards
                // can only come from the handler.
                SetTextColor(dc, RGB(1, 2, 3));
                const LRESULT brush = SendMessageA(dialog, message, reinterpret_cast<WPARAM>(dc),
                                                   reinterpret_cast<LPARAM>(child));
                checker.Check(GetTextColor(dc) == RGB(0, 0, 255),
                              "blue text for control " + std::to_string(GetDlgCtrlID(child)) +
                                  " (" + kind + ")");
                checker.Check(brush != 0, "a background brush for " + kind);
                ReleaseDC(child, dc);
                ++controls;
              }
              // Guards the loop above: if controls were missing from the window, the checks for
              // them would silently not run.
              checker.Check(controls == 64, "64 controls, got " + std::to_string(controls));
              HDC dc = GetDC(dialog);
              SetTextColor(dc, RGB(1, 2, 3));
              SendMessageA(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(dialog));
              checker.Check(GetTextColor(dc) != RGB(0, 0, 255), "the window's own colour");
              ReleaseDC(dialog, dc);
            }});
}

// Callback for EnumThreadWindows. It stores the first tooltip window through the pointer in found
// and returns FALSE to stop the search. With no match the caller's variable keeps its value, so
// callers start with nullptr.
BOOL CALLBACK FindToolTip(HWND window, LPARAM found) {
  char cls[64] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (std::strcmp(cls, TOOLTIPS_CLASSA) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// What hook and timer procedures can reach.
HWND g_status = nullptr;
int g_statusWrites = 0;
// Title of the help message once CloseMessageBox has seen it. While it is empty the hook is still
// looking, so it must be cleared before each use.
std::string g_helpMessageTitle;

// Sees messages sent within the thread before their window handles them. It counts each WM_SETTEXT
// to the status line, even one that writes the same text again, which makes the count a measure of
// recalculations. A negative code must only be passed on.
LRESULT CALLBACK CountStatusWrites(int code, WPARAM w, LPARAM l) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(l);
  if (code >= 0 && call->hwnd == g_status && call->message == WM_SETTEXT) ++g_statusWrites;
  return CallNextHookEx(nullptr, code, w, l);
}

// Runs on its own thread and ends the whole process after 300,000 ms, five minutes, even if the
// main thread is stuck in a message loop. Status 3 differs from the 0 and 1 that Finish gives.
DWORD WINAPI Watchdog(LPVOID) {
  Sleep(300000);
  std::printf("FAILED: timed out\n");
  ExitProcess(3);
}

// Start-up: icons, list entries, tooltips, menu.
void CheckStartUp(HINSTANCE instance, Checker& checker) {
  RunScript(
      instance, {[&](HWND dialog) {
        checker.Equal(TextOf(dialog), "Notravo v1.1.2", "caption");
        checker.Check(SendMessageA(dialog, WM_GETICON, ICON_BIG, 0) != 0, "large icon");
        checker.Check(SendMessageA(dialog, WM_GETICON, ICON_SMALL, 0) != 0, "small icon");
        checker.Check((GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0,
                      "own taskbar button");
        const LONG style = GetWindowLongA(dialog, GWL_STYLE);
        checker.Check((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) == 0,
                      "no resizing, minimising or maximising");
        HWND list = GetDlgItem(dialog, IDC_SAMPLERATE);
        checker.Check(SendMessageA(list, CB_GETCOUNT, 0, 0) == 5, "five sample rates");
        checker.Check(SendMessageA(list, CB_GETCURSEL, 0, 0) == CB_ERR, "none chosen");
        char entry[16] = {};
        // The index counts from 0, so 4 is the last of the five entries. CB_GETLBTEXT gets no
        // buffer size; 16 bytes hold "192000" and its terminator with room to spare.
        SendMessageA(list, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(entry));
        checker.Equal(entry, "192000", "last entry");

        HWND tooltip = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &FindToolTip, reinterpret_cast<LPARAM>(&tooltip));
        checker.Check(tooltip != nullptr, "a tooltip window");
        // Five fixed tips, and one per result box for the whole of a cut text.
        checker.Check(
            SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0) == 5 + 27,
            "32 tools, got " + std::to_string(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0)));
        for (const auto& tip : kToolTips) {
          wchar_t text[128] = {};
          TTTOOLINFOW tool{};
          // The classic common controls refuse the larger structure of version 6, so the size of
          // the older layout is given; with the full sizeof the text would not come back.
          tool.cbSize = TTTOOLINFOW_V2_SIZE;
          tool.hwnd = dialog;
          // Tools are identified by the owning dialog together with the control's window handle,
          // not its numeric id, so the lookup must use the handle too.
          tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, tip.nId));
          tool.lpszText = text;
          SendMessageW(tooltip, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
          checker.Equal(win32::Narrow(text), tip.pszText, "tooltip of " + std::to_string(tip.nId));
        }
        // Measures an icon by its colour bitmap. GetIconInfo makes new bitmaps that the caller has
        // to delete, hence both DeleteObject calls. A missing icon gives 0, which matches no
        // system size, so the check fails.
        const auto iconWidth = [](LRESULT icon) {
          ICONINFO info{};
          if (icon == 0 || !GetIconInfo(reinterpret_cast<HICON>(icon), &info)) return 0L;
          BITMAP bitmap{};
          GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
          DeleteObject(info.hbmColor);
          DeleteObject(info.hbmMask);
          return static_cast<long>(bitmap.bmWidth);
        };
        checker.Check(
            iconWidth(SendMessageW(dialog, WM_GETICON, ICON_BIG, 0)) == GetSystemMetrics(SM_CXICON),
            "large icon at the large-icon size");
        checker.Check(iconWidth(SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0)) ==
                          GetSystemMetrics(SM_CXSMICON),
                      "small icon at the small-icon size, not the large one shrunk");
        // Type 24 is RT_MANIFEST, read from the running program itself. With no manifest the
        // length below is 0 and the text empty, so the first two manifest checks fail, while the
        // third, which looks for an absence, passes.
        HRSRC manifest = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        const std::string xml(
            static_cast<const char*>(LockResource(LoadResource(nullptr, manifest))),
            manifest != nullptr ? SizeofResource(nullptr, manifest) : 0);
        checker.Check(xml.find(">true</dpiAware>") != std::string::npos,
                      "manifest: system-DPI aware");
        checker.Check(xml.find("supportedOS") != std::string::npos,
                      "manifest: supported systems named");
        checker.Check(xml.find("Common-Controls") == std::string::npos,
                      "manifest: the classic controls, no common-controls 6");

        HMENU menu = GetMenu(dialog);
        checker.Check(GetMenuItemCount(menu) == 2, "two menus");
        char text[32] = {};
        GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
        checker.Equal(text, "&File", "first menu");
        // The popup's entries are looked up by command id, so this also proves that the text
        // belongs to the command the window handles.
        GetMenuStringA(GetSubMenu(menu, 0), ID_FILE_EXIT, text, sizeof text, MF_BYCOMMAND);
        checker.Equal(text, "E&xit", "File > Exit");
        GetMenuStringA(GetSubMenu(menu, 1), ID_HELP_ABOUT, text, sizeof text, MF_BYCOMMAND);
        checker.Equal(text, "&About", "Help > About");
      }});
}

// A write by "x 2" runs the nested recalculation before the handler's own.
void CheckNestedRecalculation(HINSTANCE instance, Checker& checker) {
  RunScript(instance, {[&](HWND dialog) {
              SetFocus(GetDlgItem(dialog, IDC_BPM));
              for (char c : std::string("120")) SendMessageA(GetFocus(), WM_CHAR, c, 1);
              // Set and zeroed only after the tempo has been typed, so the recalculations caused
              // by typing are not counted.
              g_status = GetDlgItem(dialog, IDC_STATUS);
              g_statusWrites = 0;
              HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &CountStatusWrites, nullptr,
                                             GetCurrentThreadId());
              // The click is sent, not posted, so all its work, nested changes included, is
              // finished when the hook is removed.
              SendMessageA(GetDlgItem(dialog, IDC_DOUBLE), BM_CLICK, 0, 0);
              UnhookWindowsHookEx(hook);
              checker.Check(g_statusWrites == 2, "two recalculations for one doubling, got " +
                                                     std::to_string(g_statusWrites));
              checker.Equal(TextOf(GetDlgItem(dialog, IDC_BPM)), "240.00", "doubled tempo");
            }});
}

// The About box: modal over the disabled calculator, closed by OK, Enter,
// Escape and its close box; F1 in either window asks for its own topic.
void CheckAboutAndHelp(HINSTANCE instance, Checker& checker) {
  std::vector<unsigned> helpContexts;
  win32::WindowHooks hooks;
  hooks.onHelp = [&](HWND, unsigned context) { helpContexts.push_back(context); };
  const std::vector<std::function<void(HWND)>> closers = {
      [](HWND about) { PostMessageA(GetDlgItem(about, IDOK), BM_CLICK, 0, 0); },
      [](HWND about) { PostKey(GetDlgItem(about, IDOK), VK_RETURN); },
      [](HWND about) { PostKey(about, VK_ESCAPE); },
      [](HWND about) { PostMessageA(about, WM_SYSCOMMAND, SC_CLOSE, 0); },
  };
  std::size_t round = 0;
  HWND calculator = nullptr;
  hooks.onAboutInitialised = [&](HWND about) {
    checker.Equal(TextOf(about), "About Notravo", "About caption");
    checker.Check(GetWindow(about, GW_OWNER) == calculator, "About owned by the calculator");
    // F1 is queued ahead of the closing action, so the box asks for its help topic before it goes.
    // All of it is queued while the box starts up; timer messages come after posted ones, so the
    // next step finds the box closed.
    PostKey(about, VK_F1);
    // The remainder keeps the index in range should the box open more often than planned; the
    // check on round then reports the surplus.
    closers[round % closers.size()](about);
    ++round;
  };
  std::vector<Script::Action> steps = {[&](HWND dialog) {
    // Must happen in the first step, since the owner check in every About box compares against it.
    calculator = dialog;
    SetFocus(GetDlgItem(dialog, IDC_BPM));
    for (char c : std::string("120")) SendMessageA(GetFocus(), WM_CHAR, c, 1);
    PostKey(GetFocus(), VK_F1);
  }};
  for (std::size_t i = 0; i < closers.size(); ++i) {
    steps.push_back(
        [&](HWND dialog) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(ID_HELP_ABOUT, 0), 0); });
    // The loop variable is copied because the step runs after the loop has ended; the rest may be
    // references, as they live until RunScript returns.
    steps.push_back([&, i](HWND dialog) {
      checker.Check(IsWindowEnabled(dialog) != FALSE,
                    "calculator enabled again, round " + std::to_string(i));
      checker.Equal(TextOf(GetDlgItem(dialog, IDC_BPM)), "120", "tempo kept");
      // A quarter note at 120 BPM lasts 60,000 / 120 = 500 ms.
      checker.Equal(TextOf(GetDlgItem(dialog, IDC_NOTE_1_4)), "500.00", "results kept");
    });
  }
  RunScript(instance, steps, hooks);
  checker.Check(round == closers.size(), "About opened " + std::to_string(round) + " times");
  checker.Check(!helpContexts.empty() && helpContexts[0] == 131174, "F1 in the calculator");
  // One request from the calculator and one from each of the four About boxes make five.
  checker.Check(helpContexts.size() == 1 + closers.size() && helpContexts.back() == 131172,
                "F1 in the About box, " + std::to_string(helpContexts.size()) + " requests");
}

// F1 through the program's own help request: no help file ships, so the
// calm message comes, titled with the application's name. A CBT hook sees the
// message box become active, reads it and closes it.
HWND g_calculator = nullptr;

// On HCBT_ACTIVATE, w is the window about to become active. The box is recognised by a child with
// the expected text, not by its title, because the title is what the test wants to learn.
LRESULT CALLBACK CloseMessageBox(int code, WPARAM w, LPARAM l) {
  const auto box = reinterpret_cast<HWND>(w);
  if (code == HCBT_ACTIVATE && box != g_calculator && g_helpMessageTitle.empty()) {
    char text[128] = {};
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      GetWindowTextA(child, text, sizeof text);
      if (std::strcmp(text, "Failed to launch help.") == 0) {
        g_helpMessageTitle = TextOf(box);
        // Posted, because the box is still being activated; its own loop takes the message up
        // afterwards and closes it as its OK button would.
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      }
    }
  }
  return CallNextHookEx(nullptr, code, w, l);
}

void CheckHelpMessage(HINSTANCE instance, Checker& checker) {
  win32::WindowHooks hooks;
  hooks.onHelp = [](HWND window, unsigned context) {
    g_calculator = window;
    // The hook is in place only during the help request. This works because the message box is
    // modal: RequestHelp returns after the box has been closed.
    HHOOK hook = SetWindowsHookExA(WH_CBT, &CloseMessageBox, nullptr, GetCurrentThreadId());
    win32::RequestHelp(window, context);
    UnhookWindowsHookEx(hook);
  };
  g_helpMessageTitle.clear();
  const int result = RunScript(
      instance, {[](HWND dialog) { PostKey(GetDlgItem(dialog, IDC_BPM), VK_F1); }}, hooks);
  checker.Equal(g_helpMessageTitle, "notravo_win32_test",
                "\"Failed to launch help.\" shown, titled with the application's name");
  checker.Check(result == IDCANCEL, "the window goes on after the message");
}

// What the result boxes and the status line show must be what the inputs in
// the window make: no result may stand for a rate other than the one shown.
void CheckShowsInputs(HWND dialog, Checker& checker, const std::string& where) {
  int unit = -1;
  for (std::size_t i = 0; i < kUnitIds.size(); ++i) {
    if (IsDlgButtonChecked(dialog, kUnitIds[i]) == BST_CHECKED) unit = static_cast<int>(i);
  }
  const BeatTimes expected = ComputeBeatTimes(TextOf(GetDlgItem(dialog, IDC_BPM)),
                                              TextOf(GetDlgItem(dialog, IDC_SAMPLERATE)), unit);
  checker.Equal(TextOf(GetDlgItem(dialog, IDC_STATUS)), expected.strStatus, where + ": status");
  // kNoteValueTable, kResultBoxes and strResults run in parallel: the same index means the same
  // note value in each.
  for (std::size_t i = 0; i < kNoteValueTable.size(); ++i) {
    checker.Equal(TextOf(GetDlgItem(dialog, kResultBoxes[i].nId)), expected.strResults[i],
                  where + ": result " + std::to_string(i));
  }
}

// The open list chooses with the arrow keys at once; closing it without a
// choice (a click on its button) puts the earlier entry back without a change
// notification. The results must follow the field either way.
void CheckDroppedListClose(HINSTANCE instance, Checker& checker) {
  HWND list = nullptr;
  RunScript(instance,
            {[&](HWND dialog) {
               list = GetDlgItem(dialog, IDC_SAMPLERATE);
               SendMessageW(GetDlgItem(dialog, IDC_UNIT_SAMPLES), BM_CLICK, 0, 0);
               SetFocus(GetDlgItem(dialog, IDC_BPM));
               for (char c : std::string("120")) SendMessageW(GetFocus(), WM_CHAR, c, 1);
               SendMessageW(list, CB_SETCURSEL, 3, 0);
               SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_SAMPLERATE, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(list));
               SetFocus(list);
               SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
             },
             [&](HWND) { PostKey(list, VK_DOWN); },
             [&](HWND dialog) { CheckShowsInputs(dialog, checker, "after Down in the open list"); },
             [&](HWND) { SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0); },
             [&](HWND dialog) {
               CheckShowsInputs(dialog, checker, "after the list closed without a choice");
             },
             [&](HWND) { SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0); },
             [&](HWND) { PostKey(list, VK_UP); },
             [&](HWND) {
               // A click on the list's button while it is open: down and up at
               // the button, in the list's own coordinates (it holds the mouse).
               RECT button{};
               COMBOBOXINFO info{};
               // GetComboBoxInfo fails unless the size is filled in first.
               info.cbSize = sizeof info;
               GetComboBoxInfo(list, &info);
               button = info.rcButton;
               POINT at{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
               // The button's centre is known relative to the combo box, but the message goes to
               // the dropped list, so the point is converted through screen coordinates. It may
               // come out negative, as the button lies outside the list; MAKELPARAM keeps the low
               // 16 bits, which preserve the sign.
               ClientToScreen(list, &at);
               ScreenToClient(info.hwndList, &at);
               const LPARAM where = MAKELPARAM(at.x, at.y);
               PostMessageW(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, where);
               PostMessageW(info.hwndList, WM_LBUTTONUP, 0, where);
             },
             [&](HWND dialog) {
               // Makes sure the list is closed before the comparison, whatever the click did.
               SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
               CheckShowsInputs(dialog, checker, "after a click on the open list's button");
             }});
}

// A paste longer than the edit's default limit (30,000) and than 16-bit
// positions: the filter judges the whole text, so a cut number is never
// accepted in its place. (Wine's edit control takes minutes for a paste of a
// megabyte, its own time, so the longest case here is 100,000 characters.)
void CheckLongPaste(HINSTANCE instance, Checker& checker) {
  for (const std::size_t zeros : {std::size_t{40000}, std::size_t{100000}}) {
    const DWORD started = GetTickCount();
    // The text is 1.000...e2, which is 100, and is four characters longer than the number of
    // zeros, so 40,004 and 100,004. Cut anywhere before the exponent it would read as 1, so the
    // status line shows whether the whole text was used.
    const std::string pasted = "1." + std::string(zeros, '0') + "e2";
    const std::string where = "paste of " + std::to_string(pasted.size()) + " characters";
    RunScript(instance, {[&](HWND dialog) {
                HWND bpm = GetDlgItem(dialog, IDC_BPM);
                SetFocus(bpm);
                for (char c : std::string("120")) SendMessageW(bpm, WM_CHAR, c, 1);
                // Selects everything, so the paste replaces the 120 instead of being inserted into
                // it.
                SendMessageW(bpm, EM_SETSEL, 0, -1);
                SetClipboardText(dialog, pasted);
                SendMessageW(bpm, WM_CHAR, 22, 1);
                // Uses Check rather than Equal, so that a failure does not print two texts of up
                // to 100,004 characters.
                checker.Check(TextOf(bpm) == pasted, where + ": the whole text in the box");
                checker.Equal(TextOf(GetDlgItem(dialog, IDC_STATUS)),
                              " Status: Beat lengths in ms @ 100.00 BPM", where + ": read as 100");
              }});
    // The unsigned difference stays right even if the tick counter wraps during the run. The time
    // covers opening and closing the window as well as the paste.
    std::printf("%s: %lu ms\n", where.c_str(),
                static_cast<unsigned long>(GetTickCount() - started));
  }
}

// A result wider than its box: hovering it shows the whole text; a result
// that fits has no tip.
void CheckCutResultTip(HINSTANCE instance, Checker& checker) {
  RunScript(instance, {[&](HWND dialog) {
              HWND tooltip = nullptr;
              EnumThreadWindows(GetCurrentThreadId(), &FindToolTip,
                                reinterpret_cast<LPARAM>(&tooltip));
              HWND bpm = GetDlgItem(dialog, IDC_BPM);
              SetFocus(bpm);
              SetWindowTextW(bpm, L"0.001");
              // Sends the window the request a tooltip makes just before it appears, so no mouse
              // is needed. The text pointer starts as null and is read as "no tip" if it stays so.
              // It is converted at once, because it may point into info, which ends with the
              // lambda.
              const auto tipOf = [&](int id) {
                NMTTDISPINFOW info{};
                info.hdr.hwndFrom = tooltip;
                info.hdr.idFrom = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, id));
                info.hdr.code = TTN_GETDISPINFOW;
                SendMessageW(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
                return info.lpszText != nullptr ? win32::Narrow(info.lpszText) : std::string();
              };
              // A whole note is four beats: 4 * 60,000 / 0.001 = 240,000,000 ms, too wide for the
              // box. At 120 BPM it is 2,000 ms and fits.
              checker.Equal(tipOf(IDC_NOTE_1_1), "240000000.00", "tip of a cut result");
              SetWindowTextW(bpm, L"120");
              checker.Equal(tipOf(IDC_NOTE_1_1), "", "no tip for a result that fits");
            }});
}

// The shipped program, as a user starts it: its own process, driven from
// outside through its window's messages. 120 BPM, 41100, samples; every
// result checked, then the window closed (or File > Exit) and the exit
// status read.
int DriveShipped(const wchar_t* program, bool useMenuExit, Checker& checker) {
  // The quotes keep a path with spaces in one piece. The string must be writable, since
  // CreateProcessW may change the command line in place.
  std::wstring commandLine = std::wstring(L"\"") + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    checker.Check(false, "the shipped program starts");
    return 1;
  }
  WaitForInputIdle(process.hProcess, 20000);
  HWND dialog = nullptr;
  // The window is found by its caption and may appear a little after the process turns idle, so it
  // is looked for up to 400 times, 50 ms apart, about 20 seconds in all.
  for (int tries = 0; tries < 400 && dialog == nullptr; ++tries) {
    dialog = FindWindowW(nullptr, win32::Widen(kCaption).c_str());
    if (dialog == nullptr) Sleep(50);
  }
  checker.Check(dialog != nullptr, "the shipped program's window appears");
  if (dialog != nullptr) {
    HWND list = GetDlgItem(dialog, IDC_SAMPLERATE);
    SendMessageW(GetDlgItem(dialog, IDC_UNIT_SAMPLES), BM_CLICK, 0, 0);
    SendMessageW(list, CB_SETCURSEL, 1, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_SAMPLERATE, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    for (char c : std::string("120")) SendMessageW(GetDlgItem(dialog, IDC_BPM), WM_CHAR, c, 1);
    // A quarter note at 120 BPM is half a second, 20,550 samples at 41,100. A 128th is 1/32 of
    // that, 642.1875, and the triplet two thirds of it, 428.125, shown as 428.12.
    checker.Equal(TextOf(GetDlgItem(dialog, IDC_NOTE_1_128T)), "428.12",
                  "shipped program: 128th-note triplet at 120 BPM, 41100, samples");
    CheckShowsInputs(dialog, checker, "shipped program at 120 BPM, 41100, samples");
    if (useMenuExit) {
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ID_FILE_EXIT, 0), 0);
    } else {
      PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  }
  DWORD status = 0;
  // A program that has not ended within 20 seconds is terminated with 99, so it does not linger
  // and the status check below fails.
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 99);
  }
  GetExitCodeProcess(process.hProcess, &status);
  checker.Check(status == 2, std::string("shipped program ends with status 2 after ") +
                                 (useMenuExit ? "File > Exit" : "closing") + ", got " +
                                 std::to_string(status));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

// Runs one window in this process and turns its result into the exit status that the calling test
// reads. Any story other than "help-file" and "exit" is treated as "close".
int RunChild(HINSTANCE instance, const char* story) {
  if (std::strcmp(story, "help-file") == 0) {
    // Whether the help file beside the program is found, from any folder.
    std::printf("%s\n", win32::HelpFileExists() ? "found" : "missing");
    return 0;
  }
  win32::WindowHooks hooks;
  hooks.onInitialised = [story](HWND dialog) {
    if (std::strcmp(story, "exit") == 0) {
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(ID_FILE_EXIT, 0), 0);
    } else {
      PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  };
  const int result = win32::RunTempoDialog(instance, hooks);
  // Other dialog results are moved up by 100 so they stand apart from the expected status: IDOK,
  // which is 1, would give 101.
  return result == IDCANCEL ? kExitStatus : 100 + result;
}

}  // namespace

int main(int argc, char** argv) {
  // Unbuffered output keeps the lines already printed if the process is ended abruptly, as the
  // watchdog does.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  // Never a hang: a window left open by a fault ends the run, failed.
  CreateThread(nullptr, 0, &Watchdog, nullptr, 0, nullptr);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return RunChild(instance, argv[2]);
  Checker checker;
  if (argc == 3 && std::strcmp(argv[1], "--shipped") == 0) {
    const std::wstring program = win32::Widen(argv[2]);
    // The two runs must follow each other: the window is found by caption, so the first program
    // has to be gone before the second starts. DriveShipped sees to that by waiting for the
    // process to end.
    DriveShipped(program.c_str(), false, checker);
    DriveShipped(program.c_str(), true, checker);
    return checker.Finish();
  }
  PlayStories(instance, checker);
  CheckStartUp(instance, checker);
  CheckColours(instance, checker);
  CheckNestedRecalculation(instance, checker);
  CheckAboutAndHelp(instance, checker);
  CheckHelpMessage(instance, checker);
  CheckDroppedListClose(instance, checker);
  CheckLongPaste(instance, checker);
  CheckCutResultTip(instance, checker);
  return checker.Finish();
}
