/*
 * A timer polls the follower, and each new tempo is held in m_waiting with the box's text at that
 * moment, then typed in as key events once the user is not editing. The event filter times the
 * user's own keys, with m_bTyping keeping the typed-in ones out. The title is updated after the
 * write, so it is given a waiting tempo only if one is still held.
 */
#include "app/qt/followed_tempo.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace notravo {
namespace {

// A digit is an offset from Key_0, so '7' gives Key_7. Other characters get Key_unknown, but their
// event still carries the text.
Qt::Key KeyFor(char c) {
  if (c >= '0' && c <= '9') return static_cast<Qt::Key>(Qt::Key_0 + (c - '0'));
  if (c == '.') return Qt::Key_Period;
  if (c == '-') return Qt::Key_Minus;
  return Qt::Key_unknown;
}

}  // namespace

Refusable<std::optional<follow::FollowTarget>> ReadFollowArgument(int argc, char** argv) {
  // Skips the program's name; with argc 0 the range is empty instead of starting past its end.
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  return follow::ReadFollowOption(args);
}

FollowedTempoFeed::FollowedTempoFeed(std::unique_ptr<follow::JackFollower> follower, QLineEdit& box)
    : m_follower(std::move(follower)),
      m_presenter(m_follower->Target()),
      m_box(box),
      m_strCaption(box.window()->windowTitle()) {
  m_box.installEventFilter(this);
  connect(&m_timer, &QTimer::timeout, this, &FollowedTempoFeed::Poll);
  m_timer.start(follow::kReadPeriodMs);
}

// sendEvent returns only after the box has handled the key, so a flag set around this call covers
// every key sent.
void FollowedTempoFeed::TypeInto(QLineEdit& box, const std::string& text) {
  box.selectAll();
  for (const char c : text) {
    const QString typed(QChar::fromLatin1(c));
    QKeyEvent press(QEvent::KeyPress, KeyFor(c), Qt::NoModifier, typed);
    QCoreApplication::sendEvent(&box, &press);
    QKeyEvent release(QEvent::KeyRelease, KeyFor(c), Qt::NoModifier, typed);
    QCoreApplication::sendEvent(&box, &release);
  }
}

bool FollowedTempoFeed::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &m_box && event->type() == QEvent::KeyPress && !m_bTyping) {
    m_sinceUserKey.start();
  }
  return false;  // the box acts on every key itself
}

bool FollowedTempoFeed::UserIsEditing() const {
  return m_box.hasFocus() && m_sinceUserKey.isValid() && m_sinceUserKey.elapsed() < kEditingMs;
}

void FollowedTempoFeed::ShowState(const follow::FollowReading& reading) {
  const std::optional<std::string> words =
      m_presenter.NewWords(reading, m_waiting ? std::string_view(*m_waiting) : std::string_view());
  if (!words) return;
  m_box.window()->setWindowTitle(m_strCaption + QStringLiteral(" - ") +
                                 QString::fromStdString(*words));
}

void FollowedTempoFeed::Poll() {
  const follow::FollowReading reading = m_follower->Read();
  // A newer tempo replaces the waiting one and the text is noted afresh: if 120 waits, the user
  // types 90 and 125 then comes, 125 is written as long as the box still reads 90.
  if (std::optional<std::string> tempo = m_presenter.NewTempo(reading)) {
    m_waiting = std::move(tempo);
    m_strTextWhenItCame = m_box.text();
  }
  if (m_waiting && !UserIsEditing()) {
    // Typed after the change came: the user's tempo is the newer one.
    if (m_box.text() == m_strTextWhenItCame) {
      m_bTyping = true;
      TypeInto(m_box, *m_waiting);
      m_bTyping = false;
      // The next key starts a new tempo rather than lengthening this one.
      m_box.selectAll();
    }
    // Cleared even when not written, so a tempo the user has overruled is not tried again at the
    // next poll.
    m_waiting.reset();
  }
  ShowState(reading);  // with the tempo that waits, if one does
  if (follow::FollowPresenter::Ends(reading)) {
    // The window stays as it is, with the last tempo; following ends.
    std::fputs("notravo: the JACK server went away; no longer following\n", stderr);
    m_timer.stop();
  }
}

}  // namespace notravo
