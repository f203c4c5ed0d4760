// Where the two windows open, and the help key they share.
#pragma once

class QKeyEvent;
class QWidget;

namespace notravo {

// The whole window (frame included) centred in its screen's work area.
void CenterInWorkArea(QWidget& window);
// Centred over the owner's outer frame, then moved as little as needed to lie
// inside the work area.
void CenterOverOwner(QWidget& window, const QWidget& owner);

// F1 with none of Shift, Ctrl and Alt.
bool IsHelpKey(const QKeyEvent& event);

}  // namespace notravo
