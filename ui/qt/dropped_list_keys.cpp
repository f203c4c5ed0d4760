#include "ui/qt/dropped_list_keys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

namespace notravo {
namespace {

enum class ListKey { None, Move, Close, CloseAndTab, Search };

ListKey Classify(const QKeyEvent& key) {
  const bool alt = (key.modifiers() & Qt::AltModifier) != 0;
  switch (key.key()) {
    case Qt::Key_F4:
      return ListKey::Close;
    case Qt::Key_Up:
    case Qt::Key_Down:
      return alt ? ListKey::Close : ListKey::Move;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return ListKey::Move;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return ListKey::CloseAndTab;
    default:
      break;
  }
  const QString text = key.text();
  if ((key.modifiers() & (Qt::AltModifier | Qt::ControlModifier)) == 0 && !text.isEmpty() &&
      text.at(0).isPrint() && !text.at(0).isSpace()) {
    return ListKey::Search;
  }
  return ListKey::None;
}

// The row a movement key leads to from row (-1 for none chosen yet).
int Target(int key, int row, int count, int page) {
  switch (key) {
    case Qt::Key_Home:
      return 0;
    case Qt::Key_End:
      return count - 1;
    case Qt::Key_Up:
    case Qt::Key_Left:
      return std::max(0, row - 1);
    case Qt::Key_PageUp:
      return std::max(0, row - page);
    case Qt::Key_PageDown:
      return std::min(count - 1, std::max(0, row) + page);
    default:  // Down, Right
      return std::min(count - 1, row + 1);
  }
}

}  // namespace

DroppedListKeys::DroppedListKeys(QComboBox& combo)
    : QObject(&combo), m_combo(combo), m_view(combo.view()) {
  // Installed after the combo box's own filter on its view, so it runs first.
  m_combo.view()->installEventFilter(this);
}

void DroppedListKeys::Choose(int row) {
  if (row < 0 || row >= m_combo.count()) return;
  m_combo.setCurrentIndex(row);  // a change notifies the window once; the same row, not at all
  QAbstractItemView* view = m_combo.view();
  view->setCurrentIndex(
      m_combo.model()->index(row, m_combo.modelColumn(), m_combo.rootModelIndex()));
  view->scrollTo(view->currentIndex());
}

bool DroppedListKeys::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) ||
      watched != m_view) {
    return false;
  }
  const auto& key = static_cast<const QKeyEvent&>(*event);
  const ListKey kind = Classify(key);
  if (kind == ListKey::None) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();  // the list's key, not a shortcut; its press follows
    return true;
  }
  QAbstractItemView* view = m_combo.view();
  switch (kind) {
    case ListKey::Move: {
      const int visibleRows = std::max(1, std::min(m_combo.count(), m_combo.maxVisibleItems()));
      Choose(
          Target(key.key(), m_combo.currentIndex(), m_combo.count(), std::max(1, visibleRows - 1)));
      break;
    }
    case ListKey::Search:
      // The same prefix search as the closed list's, from the chosen entry
      // (not one the pointer happens to rest on), then chosen at once.
      view->setCurrentIndex(m_combo.model()->index(m_combo.currentIndex(), m_combo.modelColumn(),
                                                   m_combo.rootModelIndex()));
      view->keyboardSearch(key.text());
      if (view->currentIndex().isValid()) Choose(view->currentIndex().row());
      break;
    case ListKey::Close:
      m_combo.hidePopup();
      break;
    case ListKey::CloseAndTab: {
      m_combo.hidePopup();
      QKeyEvent tab(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
      QApplication::sendEvent(&m_combo, &tab);
      break;
    }
    case ListKey::None:
      break;
  }
  return true;
}

}  // namespace notravo
