#include "ui/qt/tempo_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "controls/qt/numeric_edit_binding.h"
#include "ui/qt/about_window.h"
#include "ui/qt/classic_style.h"
#include "ui/qt/dialog_builder.h"
#include "ui/qt/dropped_list_keys.h"
#include "ui/qt/window_placement.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"

namespace notravo {
namespace {

bool IsEnterOrEscape(const QEvent& event) {
  if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride) return false;
  const int key = static_cast<const QKeyEvent&>(event).key();
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

}  // namespace

QtTempoDialog::QtTempoDialog(HelpHandler help)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_style(MakeClassicStyle()),
      m_help(std::move(help)) {
  const DialogTemplate& dialog = TempoDialogTemplate();
  setObjectName(QString::fromLatin1(dialog.pszName));
  setWindowTitle(QString::fromLatin1(dialog.pszCaption));
  setStyle(m_style.get());
  setPalette(m_style->standardPalette());

  // The menu bar lies outside the client area, as a frame's menu does.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  m_menuBar = new QMenuBar(this);
  m_menuBar->setStyle(m_style.get());
  layout->setMenuBar(m_menuBar);
  m_client = new QWidget(this);
  m_client->setObjectName(QStringLiteral("client"));
  m_client->setFont(ResolveFont(dialog.font));
  const DialogBaseUnits base = BaseUnitsOf(m_client->font());
  m_client->setFixedSize(UnitsToPixelsX(dialog.cx, base), UnitsToPixelsY(dialog.cy, base));
  layout->addWidget(m_client);

  BuiltControls built = BuildControls(dialog, *m_client, *m_style);
  m_controls = std::move(built.byId);
  for (std::size_t i = 0; i < kUnitIds.size(); ++i) {
    m_unitButtons[i] = qobject_cast<QPushButton*>(Control(kUnitIds[i]));
  }
  BuildMenu();
  ApplyTextColours(built.inOrder);

  m_dlg.OnInitDialog();
  ConnectEvents();
  SetFocusTo(IDC_BPM);  // the first tab stop holds the focus when the window opens
  qApp->installEventFilter(this);
}

QtTempoDialog::~QtTempoDialog() {
  qApp->removeEventFilter(this);
}

QWidget* QtTempoDialog::Control(int nId) const {
  const auto it = m_controls.find(nId);
  return it == m_controls.end() ? nullptr : it->second;
}

void QtTempoDialog::Forward(int nId, int nCode) {
  m_dlg.OnCommand(nId, nCode);
  Q_EMIT commandForwarded(nId, nCode);
}

void QtTempoDialog::BuildMenu() {
  for (const MenuTemplate& menu : MainMenuTemplate()) {
    QMenu* popup = m_menuBar->addMenu(QString::fromLatin1(menu.pszText));
    popup->setStyle(m_style.get());
    QAction* action = popup->addAction(QString::fromLatin1(menu.item.pszText));
    const int command = menu.item.nCommand;
    connect(action, &QAction::triggered, this, [this, command] { Forward(command, kMenuCommand); });
  }
}

void QtTempoDialog::ApplyTextColours(const std::vector<QWidget*>& controlsInOrder) {
  // Every control draws its text in the colour the window answers for it;
  // buttons keep the button-text role, backgrounds and highlights untouched.
  const auto& controls = TempoDialogTemplate().controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const auto colour = CTempoDlg::OnCtlColor(controls[i].nId);
    if (!colour || qobject_cast<QPushButton*>(controlsInOrder[i]) != nullptr) continue;
    const QColor blue(colour->r, colour->g, colour->b);
    QWidget* widget = controlsInOrder[i];
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      palette.setColor(group, QPalette::WindowText, blue);
      palette.setColor(group, QPalette::Text, blue);
      if (qobject_cast<QComboBox*>(widget) != nullptr) {
        palette.setColor(group, QPalette::ButtonText, blue);
      }
    }
    widget->setPalette(palette);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->view()->setPalette(palette);
  }
}

void QtTempoDialog::ConnectEvents() {
  connect(m_bpmBinding, &QtNumericEditBinding::changed, this,
          [this] { Forward(IDC_BPM, kEditChanged); });
  auto* list = qobject_cast<QComboBox*>(Control(IDC_SAMPLERATE));
  new DroppedListKeys(*list);
  connect(list, &QComboBox::currentIndexChanged, this,
          [this] { Forward(IDC_SAMPLERATE, kListSelectionChanged); });
  for (std::size_t i = 0; i < m_unitButtons.size(); ++i) {
    QPushButton* button = m_unitButtons[i];
    const int id = kUnitIds[i];
    // A click (mouse, Space, or an assistive press) runs the handler once; a
    // button checked by assistive technology without a click runs it as well.
    connect(button, &QPushButton::pressed, this, [this] { m_bUnitClickPending = true; });
    connect(button, &QPushButton::released, this, [this] { m_bUnitClickPending = false; });
    connect(button, &QPushButton::clicked, this, [this, id] {
      m_bUnitClickPending = false;
      Forward(id, kButtonClicked);
    });
    connect(button, &QPushButton::toggled, this, [this, id](bool checked) {
      if (checked && !m_bUnitClickPending) Forward(id, kButtonClicked);
    });
  }
  for (const int id : {IDC_DOUBLE, IDC_HALVE}) {
    connect(qobject_cast<QPushButton*>(Control(id)), &QPushButton::clicked, this,
            [this, id] { Forward(id, kButtonClicked); });
  }
}

std::string QtTempoDialog::GetItemText(int nId) const {
  QWidget* widget = Control(nId);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    return combo->currentIndex() < 0 ? std::string() : combo->currentText().toStdString();
  }
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text().toStdString();
  return {};
}

void QtTempoDialog::SetItemText(int nId, const std::string& text) {
  const QString qtext = QString::fromStdString(text);
  QWidget* widget = Control(nId);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    if (nId == IDC_BPM && edit->text() == qtext && m_bpmBinding != nullptr) {
      m_bpmBinding->RaiseUnchangedWrite();
      return;
    }
    edit->setText(qtext);
    // A result wider than its box shows from its start, as the platform's
    // edit box does, and offers the whole text as a tip; the text itself
    // stays whole for selecting, copying and screen readers.
    if (edit->isReadOnly()) {
      const bool fits = ResultFits(*edit, qtext);
      if (!fits) edit->home(false);
      if (!fits || !edit->toolTip().isEmpty()) edit->setToolTip(fits ? QString() : qtext);
    }
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(qtext);
  }
}

bool QtTempoDialog::ResultFits(const QLineEdit& edit, const QString& text) {
  TextRoom& room = m_textRooms[&edit];
  if (room.size != edit.size() || room.font != edit.font()) {
    room.size = edit.size();
    room.font = edit.font();
    room.nRoom = TextAreaWidth(edit);
    // In a fixed-pitch font every character of a result (digits, point,
    // sign, "inf") is one advance wide.
    room.nFixedAdvance = QFontInfo(edit.font()).fixedPitch()
                             ? edit.fontMetrics().horizontalAdvance(QLatin1Char('0'))
                             : 0;
  }
  if (room.nFixedAdvance > 0) {
    // The line edit keeps one pixel beyond the text for its caret.
    return static_cast<int>(text.size()) * room.nFixedAdvance + 1 <= room.nRoom;
  }
  return TextFits(edit, text);
}

void QtTempoDialog::SetFocusTo(int nId) {
  if (QWidget* widget = Control(nId)) widget->setFocus(Qt::OtherFocusReason);
}

bool QtTempoDialog::IsButtonChecked(int nId) const {
  const auto* button = qobject_cast<const QAbstractButton*>(Control(nId));
  return button != nullptr && button->isChecked();
}

void QtTempoDialog::CheckButton(int nId, bool bChecked) {
  // The unit buttons are an exclusive group: checking one releases the others.
  if (auto* button = qobject_cast<QAbstractButton*>(Control(nId)); button && bChecked) {
    button->setChecked(true);
  }
}

void QtTempoDialog::AddListEntry(int nId, const std::string& text) {
  if (auto* combo = qobject_cast<QComboBox*>(Control(nId))) {
    // Adding never selects: the list opens with no entry chosen.
    const QSignalBlocker blocker(combo);
    const int current = combo->currentIndex();
    combo->addItem(QString::fromStdString(text));
    combo->setCurrentIndex(current);
  }
}

void QtTempoDialog::AddToolTip(int nId, const std::string& text) {
  if (QWidget* widget = Control(nId)) widget->setToolTip(QString::fromStdString(text));
}

void QtTempoDialog::SetWindowIcon(int nIconId) {
  setWindowIcon(IconFor(nIconId));
}

void QtTempoDialog::SetButtonImage(int nId, int nIconId) {
  // Qt's push button draws an attached image beside its text; both show.
  if (auto* button = qobject_cast<QPushButton*>(Control(nId))) button->setIcon(IconFor(nIconId));
}

void QtTempoDialog::BindNumericEdit(int nId, CNumericEdit& filter) {
  if (auto* edit = qobject_cast<QLineEdit*>(Control(nId))) {
    m_bpmBinding = new QtNumericEditBinding(*edit, filter);
  }
}

void QtTempoDialog::RunAboutBox() {
  QWidget* focused = focusWidget();
  QtAboutDialog about(*this, m_help);
  about.exec();
  activateWindow();
  if (focused != nullptr) focused->setFocus(Qt::ActiveWindowFocusReason);
}

void QtTempoDialog::EndProcess(int nStatus) {
  std::exit(nStatus);
}

bool QtTempoDialog::BelongsToThisWindow(const QObject* object) const {
  const auto* widget = qobject_cast<const QWidget*>(object);
  if (widget == nullptr) return false;
  const QWidget* top = widget->window();
  if (top == this) return true;
  // The dropped sample-rate list is a pop-up window of its own.
  const auto* owner = top->parentWidget();
  return owner != nullptr && qobject_cast<const QComboBox*>(owner) != nullptr &&
         owner->window() == this;
}

bool QtTempoDialog::eventFilter(QObject* watched, QEvent* event) {
  // Before any widget of this window acts on a key: Enter and Escape do
  // nothing here, not even in the open list, which stays open.
  if (IsEnterOrEscape(*event) && BelongsToThisWindow(watched)) return true;
  return QDialog::eventFilter(watched, event);
}

void QtTempoDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!m_bPlaced) {
    m_bPlaced = true;
    CenterInWorkArea(*this);
  }
}

void QtTempoDialog::keyPressEvent(QKeyEvent* event) {
  if (IsHelpKey(*event)) {
    if (m_help) m_help(*this, kHelpContextBase + IDD_TEMPO_DIALOG);
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace notravo
