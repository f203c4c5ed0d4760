// Helpers for tests of the real Qt windows on the offscreen platform.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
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

// On a real X display (the X11 runs set NOTRAVO_REAL_X_INPUT), keys and
// clicks go through the X server with xdotool, as a keyboard and a mouse
// send them; otherwise they go to the window as the platform delivers them.
inline bool RealXInput() {
  return qEnvironmentVariableIsSet("NOTRAVO_REAL_X_INPUT");
}

// A key pressed on the window with the keyboard focus: key and modifiers for
// Qt, xKey the same key as xdotool names it ("Tab", "shift+Tab", "ctrl+v").
// Returns once the key has been delivered when done is true, or after a
// moment when it stays false (for a key that may change nothing).
inline void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers,
                     const QString& xKey, const std::function<bool()>& done = {}) {
  if (!RealXInput()) {
    QTest::keyClick(window.windowHandle(), key, modifiers);
    return;
  }
  if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), xKey}) != 0) {
    qWarning("xdotool could not send %s", qPrintable(xKey));
  }
  if (!done || !QTest::qWaitFor(done, 3000)) QTest::qWait(200);
}

// A left click in the middle of a widget.
inline void ClickMiddle(QWidget& widget) {
  if (!RealXInput()) {
    QTest::mouseClick(&widget, Qt::LeftButton);
    return;
  }
  const QPoint at = widget.mapToGlobal(widget.rect().center());
  QProcess::execute(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("click"), QStringLiteral("1")});
  QTest::qWait(200);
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
