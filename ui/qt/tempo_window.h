// The calculator window on Qt 6: builds its widgets from the description,
// implements ITempoDlgHost over them and forwards every event to CTempoDlg.
// It holds no logic of its own beyond translating between the two.
#pragma once

#include <QDialog>
#include <QFont>
#include <QSize>
#include <array>
#include <map>
#include <memory>

#include "ui/qt/help_request.h"
#include "ui/tempo_dlg.h"

class QComboBox;
class QLineEdit;
class QMenuBar;
class QPushButton;
#include <QStyle>

namespace notravo {

class QtNumericEditBinding;

class QtTempoDialog final : public QDialog, public ITempoDlgHost {
  Q_OBJECT

 public:
  explicit QtTempoDialog(HelpHandler help = {});
  ~QtTempoDialog() override;

  // The control with this identifier (tests and the application use it).
  QWidget* Control(int nId) const;
  QMenuBar* MenuBar() const { return m_menuBar; }
  CTempoDlg& Behaviour() { return m_dlg; }

  // ITempoDlgHost
  std::string GetItemText(int nId) const override;
  void SetItemText(int nId, const std::string& text) override;
  void SetFocusTo(int nId) override;
  bool IsButtonChecked(int nId) const override;
  void CheckButton(int nId, bool bChecked) override;
  void AddListEntry(int nId, const std::string& text) override;
  void AddToolTip(int nId, const std::string& text) override;
  void SetWindowIcon(int nIconId) override;
  void SetButtonImage(int nId, int nIconId) override;
  void BindNumericEdit(int nId, CNumericEdit& filter) override;
  void RunAboutBox() override;
  [[noreturn]] void EndProcess(int nStatus) override;

 Q_SIGNALS:
  // After the behaviour has handled a command or notification from a control.
  void commandForwarded(int nId, int nCode);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Forward(int nId, int nCode);
  void BuildMenu();
  void ApplyTextColours(const std::vector<QWidget*>& controlsInOrder);
  void ConnectEvents();
  bool BelongsToThisWindow(const QObject* object) const;
  bool ResultFits(const QLineEdit& edit, const QString& text);

  // A result box's room for text and its font's advance, measured once and
  // again only when the box's size or font changes: a recalculation writes
  // 27 results, and measuring each from the style costs more than the write.
  struct TextRoom {
    QSize size;
    QFont font;
    int nRoom = 0;
    int nFixedAdvance = 0;  // 0: a proportional font, measured text by text
  };
  std::map<const QLineEdit*, TextRoom> m_textRooms;

  std::unique_ptr<QStyle> m_style;
  HelpHandler m_help;
  QMenuBar* m_menuBar = nullptr;
  QWidget* m_client = nullptr;
  std::map<int, QWidget*> m_controls;
  std::array<QPushButton*, 3> m_unitButtons{};
  QtNumericEditBinding* m_bpmBinding = nullptr;
  bool m_bUnitClickPending = false;
  bool m_bPlaced = false;
  CTempoDlg m_dlg{*this};
};

}  // namespace notravo
