// Binds CNumericEdit to a QLineEdit: the six primitives over the line edit,
// OnChar from an event filter that sees each key before the box does (and the
// opening of the box's context menu, as a paste), OnUpdate
// from every change of the text (the window's own setText included). A
// pasted, dropped or inserted text is first cut at its first line feed, as
// the other platform's one-line box cuts it (controls/one_line_paste.h). After the
// filter has judged a change, changed() reports it, as the platform's change
// notification does: after a refused change, once for the restoring write
// (nested) and once for the change itself, both with the restored text.
#pragma once

#include <QObject>

#include "controls/numeric_edit.h"

class QLineEdit;

namespace notravo {

class QtNumericEditBinding final : public QObject, public INumericEditBox {
  Q_OBJECT

 public:
  QtNumericEditBinding(QLineEdit& edit, CNumericEdit& filter);

  // A write of the text the box already holds changes nothing in Qt; the
  // window's contract still wants the update and the change notification.
  void RaiseUnchangedWrite();

  std::string ReadText() const override;
  EditSelection ReadSelection() const override;
  void WriteText(const std::string& text) override;
  void WriteSelection(EditSelection selection) override;
  void ShowCaret() override;
  void PassOn() override;

 signals:
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnTextChanged();

  class OneLineValidator;
  OneLineValidator* m_validator = nullptr;  // owned by the line edit

  QLineEdit& m_edit;
  CNumericEdit& m_filter;
};

}  // namespace notravo
