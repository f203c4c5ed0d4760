// The application: starts straight into the calculator window, run modally as
// the one top-level window, and ends with status 2 when it is closed (File >
// Exit ends the process at once with the same status). Reads no files but a
// recording it is given, and writes no files, settings or environment. Its
// command line answers --help and --version; --follow writes a tempo followed
// over JACK into the tempo box; a file named finds that recording's tempo for
// it; the rest goes to Qt (display and platform options).
#pragma once

#include <QApplication>
#include <optional>
#include <string>

#include "app/qt/followed_tempo.h"
#include "app/qt/help_launcher.h"
#include "app/qt/recording_tempo_feed.h"

namespace notravo {

inline constexpr int kWindowFailedStatus = 1;
// A --follow refused, or JACK not there: before any window, as when no
// display can be reached (2 is the window's own ending).
inline constexpr int kFollowFailedStatus = 1;
inline constexpr const char* kDesktopFileName = "io.github.notravo.Notravo";

// --help or --version: the answer for standard output, or none when the
// program should start. Needs no display and no application object.
std::optional<std::string> InformationalAnswer(int argc, char** argv);

// The recording named on the command line (after Qt took its options), or
// empty: notravo FILE finds that file's tempo.
QString RecordingArgument(const QStringList& arguments);

// The display the window system connection will try, as its user names it.
std::string DisplayToTry(int argc, char** argv);

// While it lives, the messages Qt gives while connecting to the display are
// held back, and a failure to connect ends the process with one line naming
// the display and status 1 instead of an abort. Release gives the held
// messages to the previous handler once the connection stands.
class DisplayConnectionGuard {
 public:
  DisplayConnectionGuard(int argc, char** argv);
  ~DisplayConnectionGuard();
  DisplayConnectionGuard(const DisplayConnectionGuard&) = delete;
  DisplayConnectionGuard& operator=(const DisplayConnectionGuard&) = delete;

  void Release();

 private:
  QtMessageHandler m_previous = nullptr;
  bool m_bReleased = false;
};

class CTempoApp {
 public:
  CTempoApp(int& argc, char** argv);

  // Runs the calculator to its end; returns the process status.
  int InitInstance();

  // F1 in a window: the help file named like the executable, on that topic.
  void OnHelp(QWidget& window, unsigned nContext);

  void SetHelpLauncher(IHelpLauncher& launcher) { m_pLauncher = &launcher; }

 private:
  DisplayConnectionGuard m_displayGuard;  // before m_app: guards its construction
  QApplication m_app;
  DesktopHelpLauncher m_desktopLauncher;
  IHelpLauncher* m_pLauncher = &m_desktopLauncher;
  Refusable<std::optional<follow::FollowTarget>> m_follow;
};

}  // namespace notravo
