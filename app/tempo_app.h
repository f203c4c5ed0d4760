// The application: starts straight into the calculator window, run modally as
// the one top-level window, and ends with status 2 when it is closed (File >
// Exit ends the process at once with the same status). Takes no command line
// and reads or writes no files, settings or environment of its own.
#pragma once

#include <QApplication>

#include "app/help_launcher.h"

namespace notravo {

inline constexpr int kWindowFailedStatus = 1;

class CTempoApp {
 public:
  CTempoApp(int& argc, char** argv);

  // Runs the calculator to its end; returns the process status.
  int InitInstance();

  // F1 in a window: the help file named like the executable, on that topic.
  void OnHelp(QWidget& window, unsigned nContext);

  void SetHelpLauncher(IHelpLauncher& launcher) { m_pLauncher = &launcher; }

 private:
  QApplication m_app;
  DesktopHelpLauncher m_desktopLauncher;
  IHelpLauncher* m_pLauncher = &m_desktopLauncher;
};

}  // namespace notravo
