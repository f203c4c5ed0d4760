// The open sample-rate list driven from the keyboard as on the classic
// platform: moving in the open list chooses at once (the combo box's index
// changes, so the window recalculates once per change); F4, Alt+Up, Alt+Down
// and Tab close it keeping the choice, Tab then moving the focus on as usual.
// Return and Escape are left to the window, which holds them back.
#pragma once

#include <QObject>

class QComboBox;

namespace notravo {

class DroppedListKeys final : public QObject {
 public:
  // Watches the combo box's dropped list; owned by the combo box.
  explicit DroppedListKeys(QComboBox& combo);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Choose(int row);

  QComboBox& m_combo;
  // The list's view, kept from the start: while the combo box is being
  // destroyed its view still receives events, and the combo box can no longer
  // be asked for it.
  const QObject* m_view;
};

}  // namespace notravo
