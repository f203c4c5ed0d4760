/*
 * Places windows by their outer frame and recognises the plain help key: both centring functions
 * choose a centre point, then share one helper that fits the frame into the screen's work area
 * before moving the window.
 */
#include "ui/qt/window_placement.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

#include "ui/work_area.h"

namespace notravo {
namespace {

QRect WorkArea(const QWidget& window) {
  // Falls back to the primary screen; with no screen at all, the null rectangle makes
  // MoveFrameCenter skip the work-area step.
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// Moves the window so its frame is centred on center (a window's pos() is
// that of its frame).
void MoveFrameCenter(QWidget& window, QPoint center, const QRect& workArea) {
  QRect target(QPoint(), window.frameGeometry().size());
  target.moveCenter(center);
  if (!workArea.isEmpty()) {
    const ScreenPoint at =
        KeepInWorkArea({target.x(), target.y()}, target.width(), target.height(),
                       {workArea.x(), workArea.y(), workArea.width(), workArea.height()});
    target.moveTopLeft(QPoint(at.x, at.y));
  }
  window.move(target.topLeft());
}

}  // namespace

void CenterInWorkArea(QWidget& window) {
  const QRect area = WorkArea(window);
  MoveFrameCenter(window, area.center(), area);
}

void CenterOverOwner(QWidget& window, const QWidget& owner) {
  MoveFrameCenter(window, owner.frameGeometry().center(), WorkArea(window));
}

bool IsHelpKey(const QKeyEvent& event) {
  // The mask leaves other flags, such as Meta, out of the test.
  constexpr auto kModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  return event.key() == Qt::Key_F1 && (event.modifiers() & kModifiers) == 0;
}

}  // namespace notravo
