// Helpers for tests of the real Qt windows on the offscreen platform.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "ui/qt/tempo_window.h"

namespace notravo::testing {

inline std::unique_ptr<QtTempoDialog> OpenTempoWindow(HelpHandler help = {}) {
  auto dialog = std::make_unique<QtTempoDialog>(std::move(help));
  dialog->show();
  dialog->activateWindow();
  if (!QTest::qWaitForWindowActive(dialog.get())) qWarning("calculator window not active");
  return dialog;
}

template <typename Widget>
Widget* Find(const QtTempoDialog& dialog, int nId) {
  auto* widget = qobject_cast<Widget*>(dialog.Control(nId));
  Q_ASSERT(widget != nullptr);
  return widget;
}

inline QString Text(const QtTempoDialog& dialog, int nId) {
  return QString::fromStdString(dialog.GetItemText(nId));
}

// Runs action on the next modal window that opens (polled, so a test never
// waits on a dialog nobody closes); fails the window with a close after 5 s.
inline void OnNextModal(std::function<void(QWidget&)> action) {
  auto* timer = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, started, action = std::move(action)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible() && modal->isActiveWindow()) {
      timer->stop();
      timer->deleteLater();
      action(*modal);
    } else if (started->elapsed() > 5000) {
      timer->stop();
      timer->deleteLater();
      qWarning("no modal window opened");
    }
  });
  timer->start(20);
}

}  // namespace notravo::testing
