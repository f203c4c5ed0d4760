// The About box, built from its description: modal, centred over its owner's
// outer frame and shifted into the screen's work area.
#pragma once

#include <QDialog>
#include <QStyle>
#include <memory>

#include "ui/qt/help_request.h"

namespace notravo {

class QtAboutDialog final : public QDialog {
  Q_OBJECT

 public:
  QtAboutDialog(QWidget& owner, HelpHandler help);
  ~QtAboutDialog() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<QStyle> m_style;
  HelpHandler m_help;
};

}  // namespace notravo
