#include "app/tempo_app.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

#include "ui/qt/tempo_window.h"

namespace notravo {

CTempoApp::CTempoApp(int& argc, char** argv) : m_app(argc, argv) {}

int CTempoApp::InitInstance() {
  if (QGuiApplication::primaryScreen() == nullptr) {
    std::fputs("notravo: no screen to show the calculator window on\n", stderr);
    return kWindowFailedStatus;
  }
  QtTempoDialog dialog([this](QWidget& window, unsigned nContext) { OnHelp(window, nContext); });
  dialog.exec();
  // Closing the window (close box, system menu, Alt+F4) is the Cancel command.
  return kExitStatus;
}

void CTempoApp::OnHelp(QWidget& window, unsigned nContext) {
  RequestHelp(window, nContext, *m_pLauncher);
}

}  // namespace notravo
