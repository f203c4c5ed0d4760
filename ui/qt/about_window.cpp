/*
 * Sets up a modal dialog of fixed size from its template and wires its OK button to accept. Style,
 * palette and font come before the controls, since the font's metrics scale both the window and
 * everything in it.
 */
#include "ui/qt/about_window.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QStyleFactory>

#include "ui/qt/dialog_builder.h"
#include "ui/qt/window_placement.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"

namespace notravo {

QtAboutDialog::QtAboutDialog(QWidget& owner, HelpHandler help)
    : QDialog(&owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_style(QStyleFactory::create(QStringLiteral("Windows"))),
      m_help(std::move(help)) {
  const DialogTemplate& about = AboutDialogTemplate();
  setObjectName(QString::fromLatin1(about.pszName));
  setWindowTitle(QString::fromLatin1(about.pszCaption));
  setModal(true);
  // setStyle takes no ownership; m_style keeps the style alive for the dialog and its controls.
  setStyle(m_style.get());
  setPalette(m_style->standardPalette());
  setFont(ResolveFont(about.font));
  // The font has to be set by now, as BuildControls measures font() again; at an average width of
  // 6, 100 horizontal units become 150 pixels.
  const DialogBaseUnits base = BaseUnitsOf(font());
  setFixedSize(UnitsToPixelsX(about.cx, base), UnitsToPixelsY(about.cy, base));

  const BuiltControls built = BuildControls(about, *this, *m_style);
  auto* ok = qobject_cast<QPushButton*>(built.byId.at(IDOK));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  ok->setFocus(Qt::OtherFocusReason);
}

QtAboutDialog::~QtAboutDialog() = default;

void QtAboutDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CenterOverOwner(*this, *parentWidget());
}

void QtAboutDialog::keyPressEvent(QKeyEvent* event) {
  // The key is consumed even when no handler is set.
  if (IsHelpKey(*event)) {
    if (m_help) m_help(*this, kHelpContextBase + IDD_ABOUTBOX);
    return;
  }
  QDialog::keyPressEvent(event);  // Enter: OK; Escape: close
}

}  // namespace notravo
