// The classic platform's control metrics on Qt: a bordered edit box has a
// 1-pixel sunken border and a 1-pixel margin on each side of its text, a
// dropped list's entries are one text line high. With these, every text that
// fits a control on Windows fits the same control here at the same font.
#pragma once

#include <QStyledItemDelegate>
#include <memory>

class QLineEdit;
class QString;
class QStyle;

namespace notravo {

inline constexpr int kEditBorderPixels = 1;
inline constexpr int kEditMarginPixels = 1;

// Qt's "Windows" style with the classic edit box metrics.
std::unique_ptr<QStyle> MakeClassicStyle();

// The width a line edit has for its text, between its margins.
int TextAreaWidth(const QLineEdit& edit);
// Whether the whole text shows in the box without scrolling.
bool TextFits(const QLineEdit& edit, const QString& text);

// Entries of a dropped list exactly one line of its font high.
class OneLineItemDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace notravo
