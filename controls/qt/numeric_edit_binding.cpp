#include "controls/qt/numeric_edit_binding.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <string_view>
#include <utility>

#include "controls/one_line_paste.h"

namespace notravo {
namespace {

// The character code a key press hands to the filter, or 0 for none. The
// platform's clipboard and undo shortcuts arrive as the edit box's control
// codes; keys that edit without a character (Delete, redo) give none and are
// seen by the update alone.
unsigned CharCodeOf(const QKeyEvent& key) {
  if (key.matches(QKeySequence::Paste)) return kCharPaste;
  if (key.matches(QKeySequence::Cut)) return kCharCut;
  if (key.matches(QKeySequence::Undo)) return kCharUndo;
  if (key.matches(QKeySequence::Copy)) return kCharCopy;
  switch (key.key()) {
    case Qt::Key_Backspace:
      return kCharBackspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return kCharTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kCharReturn;
    case Qt::Key_Escape:
      return kCharEscape;
    default:
      break;
  }
  const QString text = key.text();
  if (text.isEmpty() || !text.at(0).isPrint()) return 0;
  return text.at(0).unicode();
}

std::u16string_view Units(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

// QLineEdit keeps the line breaks of a pasted, dropped or inserted text; the
// one-line box of the other platform cuts the text at its first line feed.
// The line edit shows every change to its validator before anything else
// sees it (the change signal, and so the filter), with the caret at the end
// of what was inserted: there the same cut is made. The text before the
// change is the filter's last accepted text, which the box holds between
// changes. Every text stays acceptable; judging it is the filter's work.
class QtNumericEditBinding::OneLineValidator final : public QValidator {
 public:
  OneLineValidator(QLineEdit& edit, const CNumericEdit& filter)
      : QValidator(&edit), m_filter(filter) {}

  State validate(QString& text, int& caret) const override {
    // Only an insertion holding a line feed is cut: a keystroke's text has
    // none, so typing pays for nothing more than this look.
    if (!text.contains(u'\n')) return Acceptable;
    const QString before = QString::fromStdString(m_filter.LastValidText());
    if (const auto cut =
            InsertedLineBreakCut(Units(before), Units(text), static_cast<std::size_t>(caret))) {
      text.remove(static_cast<qsizetype>(cut->nBegin),
                  static_cast<qsizetype>(cut->nEnd - cut->nBegin));
      caret = static_cast<int>(cut->nBegin);
      m_bCutBackToBefore = text == before;
    }
    return Acceptable;
  }

  // Whether the last cut gave back the text as it was: then nothing was
  // inserted and nothing changed, and the other platform raises no change.
  bool TakeCutBackToBefore() { return std::exchange(m_bCutBackToBefore, false); }

 private:
  const CNumericEdit& m_filter;
  mutable bool m_bCutBackToBefore = false;
};

QtNumericEditBinding::QtNumericEditBinding(QLineEdit& edit, CNumericEdit& filter)
    : QObject(&edit), m_edit(edit), m_filter(filter) {
  m_validator = new OneLineValidator(m_edit, m_filter);
  m_edit.setValidator(m_validator);
  m_edit.installEventFilter(this);
  connect(&m_edit, &QLineEdit::textChanged, this, &QtNumericEditBinding::OnTextChanged);
  m_filter.Bind(*this);
}

void QtNumericEditBinding::RaiseUnchangedWrite() {
  OnTextChanged();
}

void QtNumericEditBinding::OnTextChanged() {
  if (m_validator->TakeCutBackToBefore()) return;
  m_filter.OnUpdate();
  emit changed();
}

bool QtNumericEditBinding::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &m_edit && event->type() == QEvent::KeyPress) {
    if (const unsigned code = CharCodeOf(*static_cast<QKeyEvent*>(event)); code != 0) {
      m_filter.OnChar(code, 1, 0);
    }
  } else if (watched == &m_edit && event->type() == QEvent::ContextMenu) {
    // The context menu's Paste, Cut, Delete and Undo edit without a key: the
    // text and selection are saved as the menu opens (while open it holds
    // keyboard and mouse, so they are still those when an item is chosen),
    // as Ctrl+V saves them.
    m_filter.OnChar(kCharPaste, 1, 0);
  }
  return false;  // the box always acts on the key itself
}

std::string QtNumericEditBinding::ReadText() const {
  return m_edit.text().toStdString();
}

EditSelection QtNumericEditBinding::ReadSelection() const {
  if (!m_edit.hasSelectedText()) {
    const auto caret = static_cast<std::size_t>(m_edit.cursorPosition());
    return {caret, caret};
  }
  return {static_cast<std::size_t>(m_edit.selectionStart()),
          static_cast<std::size_t>(m_edit.selectionEnd())};
}

void QtNumericEditBinding::WriteText(const std::string& text) {
  m_edit.setText(QString::fromStdString(text));
}

void QtNumericEditBinding::WriteSelection(EditSelection selection) {
  const auto length = static_cast<std::size_t>(m_edit.text().size());
  const auto start = static_cast<int>(std::min(selection.nStart, length));
  const auto end = static_cast<int>(std::min(selection.nEnd, length));
  if (start == end) {
    m_edit.setCursorPosition(end);
  } else {
    m_edit.setSelection(start, end - start);  // caret at the end
  }
}

void QtNumericEditBinding::ShowCaret() {
  // QLineEdit scrolls its caret into view whenever the caret moves.
  m_edit.update();
}

void QtNumericEditBinding::PassOn() {
  // The event filter lets every key through once OnChar has run.
}

}  // namespace notravo
