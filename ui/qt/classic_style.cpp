/*
 * Adjusts Qt's "Windows" style so that line edits get a thin sunken border and a matching text
 * margin, and measures text against the result. The style supplies frame width, contents rectangle
 * and border drawing; TextAreaWidth asks the edit's own style for the same values, so its answer
 * follows whatever style the edit uses.
 */
#include "ui/qt/classic_style.h"

#include <qdrawutil.h>

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>

namespace notravo {
namespace {

// QLineEdit keeps a fixed margin of 2 pixels inside the contents rectangle
// its style gives it; the style widens that rectangle so that border and
// margin together come to the classic 2 pixels.
constexpr int kLineEditInnerMargin = 2;

class ClassicStyle final : public QProxyStyle {
 public:
  ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    // Other widgets ask for this metric too, so only line edits get the thin border.
    if (metric == PM_DefaultFrameWidth && qobject_cast<const QLineEdit*>(widget) != nullptr) {
      return kEditBorderPixels;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  QRect subElementRect(SubElement element, const QStyleOption* option,
                       const QWidget* widget) const override {
    if (element == SE_LineEditContents) {
      if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
        // With a border, side is 1 + 1 - 2 = 0, and Qt's inner margin alone puts the text 2 pixels
        // in. Without one, side is -1: the rectangle grows by a pixel each way and the text starts
        // 1 pixel in.
        const int side = frame->lineWidth + kEditMarginPixels - kLineEditInnerMargin;
        return frame->rect.adjusted(side, frame->lineWidth, -side, -frame->lineWidth);
      }
    }
    return QProxyStyle::subElementRect(element, option, widget);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_FrameLineEdit) {
      // No fill brush is passed, so only the sunken edge is drawn and the interior stays as it
      // was.
      qDrawShadePanel(painter, option->rect, option->palette, true, kEditBorderPixels);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};

}  // namespace

std::unique_ptr<QStyle> MakeClassicStyle() {
  return std::make_unique<ClassicStyle>();
}

int TextAreaWidth(const QLineEdit& edit) {
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.rect = edit.rect();
  // A frameless edit must report 0 here, because subElementRect derives the side inset from this
  // width.
  option.lineWidth =
      edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
  const QRect contents = edit.style()
                             ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                             .marginsRemoved(edit.textMargins());
  // For a bordered edit 100 pixels wide with no text margins, the classic style gives contents of
  // 100, leaving 96 for text; an advance of 95 then fits and 96 does not, because of the caret.
  return contents.width() - 2 * kLineEditInnerMargin;
}

bool TextFits(const QLineEdit& edit, const QString& text) {
  // The line edit keeps one pixel beyond the text for its caret.
  return edit.fontMetrics().horizontalAdvance(text) + 1 <= TextAreaWidth(edit);
}

QSize OneLineItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // Only the height is replaced; the width stays the base delegate's.
  size.setHeight(QFontMetrics(option.font).height());
  return size;
}

}  // namespace notravo
