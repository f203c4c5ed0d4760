#include "ui/qt/dialog_builder.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <limits>
#include <utility>
#include <vector>

#include "ui/qt/classic_style.h"
#include "ui/qt/pixel_art.h"

namespace notravo {
namespace {

// A drop-down list's closed field is one text line high: as high as the
// one-line labels beside it. The rest of its template height is the list.
constexpr int kDropDownFieldUnits = 12;
constexpr int kLargeIconPixels = 32;

// A push button that stays pressed in while it is the chosen one of its
// group. Whenever a button of an exclusive group gains the focus, Qt makes it
// (and, while it is unchecked, every other one of the group) a Tab stop, and
// clears that of the others; here the template alone decides which controls
// are Tab stops, so every button of the group gets its own focus policy back.
class RadioPushButton final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    std::vector<std::pair<QAbstractButton*, Qt::FocusPolicy>> kept;
    for (auto* button :
         parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
      if (button->autoExclusive()) kept.emplace_back(button, button->focusPolicy());
    }
    QPushButton::focusInEvent(event);
    for (const auto& [button, policy] : kept) button->setFocusPolicy(policy);
  }
};

Qt::Alignment AlignmentOf(ControlStyle style) {
  Qt::Alignment align = HasStyle(style, kCenterText)     ? Qt::AlignHCenter
                        : HasStyle(style, kRightAligned) ? Qt::AlignRight
                                                         : Qt::AlignLeft;
  align |= HasStyle(style, kVCenterText) ? Qt::AlignVCenter : Qt::AlignTop;
  return align;
}

QWidget* CreateStatic(const ControlTemplate& c, QWidget& parent) {
  auto* label = new QLabel(QString::fromLatin1(c.pszText), &parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  label->setIndent(0);  // the text starts right inside the edge, as the platform's does
  label->setAlignment(AlignmentOf(c.style));
  if (HasStyle(c.style, kBorder)) {
    label->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);  // border and edge: heavier
  } else if (HasStyle(c.style, kSunkenEdge) || HasStyle(c.style, kStaticEdge)) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
  }
  if (HasStyle(c.style, kNoWordWrap)) {
    // One line cut at the right edge: the text never widens or wraps the line.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

QWidget* CreateEdit(const ControlTemplate& c, QWidget& parent) {
  auto* edit = new QLineEdit(QString::fromLatin1(c.pszText), &parent);
  edit->setReadOnly(HasStyle(c.style, kReadOnly));
  edit->setAlignment((HasStyle(c.style, kRightAligned) ? Qt::AlignRight : Qt::AlignLeft) |
                     Qt::AlignVCenter);
  edit->setFrame(HasStyle(c.style, kBorder));
  // The box sets no length limit of its own: Qt's default would cut a long
  // paste before the tempo filter could judge it.
  edit->setMaxLength(std::numeric_limits<int>::max());
  return edit;
}

QWidget* CreateDropDownList(QWidget& parent) {
  auto* combo = new QComboBox(&parent);
  combo->setEditable(false);
  combo->setInsertPolicy(QComboBox::InsertAtBottom);  // entries stay in the order added
  combo->setItemDelegate(new OneLineItemDelegate(combo));
  return combo;
}

QWidget* CreateButton(const ControlTemplate& c, QWidget& parent) {
  auto* button = c.kind == ControlKind::RadioButton
                     ? new RadioPushButton(QString::fromLatin1(c.pszText), &parent)
                     : new QPushButton(QString::fromLatin1(c.pszText), &parent);
  if (c.kind == ControlKind::RadioButton) {
    button->setCheckable(true);
    button->setAutoExclusive(true);  // clicking one releases the others
  }
  button->setAutoDefault(HasStyle(c.style, kDefaultButton));
  button->setDefault(HasStyle(c.style, kDefaultButton));
  return button;
}

QWidget* CreateIcon(const ControlTemplate& c, QWidget& parent) {
  auto* label = new QLabel(&parent);
  label->setPixmap(IconFor(c.nIconId).pixmap(QSize(kLargeIconPixels, kLargeIconPixels),
                                             label->devicePixelRatioF()));
  return label;
}

QWidget* CreateControl(const ControlTemplate& c, QWidget& parent) {
  switch (c.kind) {
    case ControlKind::StaticText:
      return CreateStatic(c, parent);
    case ControlKind::Edit:
      return CreateEdit(c, parent);
    case ControlKind::DropDownList:
      return CreateDropDownList(parent);
    case ControlKind::RadioButton:
    case ControlKind::PushButton:
      return CreateButton(c, parent);
    case ControlKind::Icon:
      return CreateIcon(c, parent);
  }
  return nullptr;
}

void Place(QWidget& widget, const ControlTemplate& c, DialogBaseUnits base) {
  QRect rect = ToPixels(c, base);
  if (c.kind == ControlKind::Icon) rect.setSize({kLargeIconPixels, kLargeIconPixels});
  if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
    const int field = UnitsToPixelsY(kDropDownFieldUnits, base);
    const int list = rect.height() - field;
    // Entries are one text line high (OneLineItemDelegate), so the list
    // holds as many as on the classic platform: all five.
    const int row = QFontMetrics(combo->font()).height();
    combo->setMaxVisibleItems(std::max(1, list / row));
    rect.setHeight(field);
  }
  widget.setGeometry(rect);
}

}  // namespace

QFont ResolveFont(const FontTemplate& font) {
  QFont qfont(QString::fromLatin1(font.pszFace), font.nPointSize);
  qfont.setStyleHint(font.bFixedPitch ? QFont::TypeWriter : QFont::SansSerif);
  qfont.setFixedPitch(font.bFixedPitch);
  qfont.setWeight(QFont::Normal);
  qfont.setItalic(false);
  // Whole-pixel glyph advances, as the classic platform draws them: a text of
  // n characters of the fixed-pitch font is then n average widths wide, so
  // every text that fits a box there fits it here.
  if (font.bFixedPitch) qfont.setHintingPreference(QFont::PreferFullHinting);
  return qfont;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  return {metrics.averageCharWidth(), metrics.height()};
}

QRect ToPixels(const ControlTemplate& c, DialogBaseUnits base) {
  return {UnitsToPixelsX(c.x, base), UnitsToPixelsY(c.y, base), UnitsToPixelsX(c.cx, base),
          UnitsToPixelsY(c.cy, base)};
}

QIcon IconFor(int nIconId) {
  return PixelArtIcon(nIconId);
}

BuiltControls BuildControls(const DialogTemplate& dialog, QWidget& client, QStyle& style) {
  BuiltControls built;
  const DialogBaseUnits base = BaseUnitsOf(client.font());
  QWidget* previousTabStop = nullptr;
  for (const ControlTemplate& c : dialog.controls) {
    QWidget* widget = CreateControl(c, client);
    widget->setStyle(&style);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->view()->setStyle(&style);
    if (c.pszName[0] != '\0') widget->setObjectName(QString::fromLatin1(c.pszName));
    if (c.pszAccessibleName != nullptr) {
      widget->setAccessibleName(QString::fromLatin1(c.pszAccessibleName));
    }
    Place(*widget, c, base);
    if (c.kind != ControlKind::StaticText && c.kind != ControlKind::Icon) {
      widget->setFocusPolicy(HasStyle(c.style, kTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    }
    if (HasStyle(c.style, kTabStop)) {
      if (previousTabStop != nullptr) QWidget::setTabOrder(previousTabStop, widget);
      previousTabStop = widget;
    }
    if (c.nId != -1) built.byId[c.nId] = widget;
    built.inOrder.push_back(widget);
  }
  return built;
}

}  // namespace notravo
