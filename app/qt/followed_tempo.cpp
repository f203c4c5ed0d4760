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

Qt::Key KeyFor(char c) {
  if (c >= '0' && c <= '9') return static_cast<Qt::Key>(Qt::Key_0 + (c - '0'));
  if (c == '.') return Qt::Key_Period;
  if (c == '-') return Qt::Key_Minus;
  return Qt::Key_unknown;
}

}  // namespace

FollowArgument ReadFollowArgument(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  follow::FollowOption read = follow::ReadFollowOption(args);
  return {.target = std::move(read.target), .strError = std::move(read.strProblem)};
}

FollowedTempoFeed::FollowedTempoFeed(std::unique_ptr<follow::JackFollower> follower, QLineEdit& box)
    : m_follower(std::move(follower)), m_box(box), m_strCaption(box.window()->windowTitle()) {
  m_box.installEventFilter(this);
  connect(&m_timer, &QTimer::timeout, this, &FollowedTempoFeed::Poll);
  m_timer.start(follow::kReadPeriodMs);
}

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
  std::string words = follow::FollowWords(reading, m_follower->Target());
  if (m_waiting) words += "; " + *m_waiting + " waits for the typing to end";
  if (words == m_strSaid) return;
  m_box.window()->setWindowTitle(m_strCaption + QStringLiteral(" - ") +
                                 QString::fromStdString(words));
  m_strSaid = std::move(words);
}

void FollowedTempoFeed::Poll() {
  const follow::FollowReading reading = m_follower->Read();
  if (!reading.strBpm.empty() && reading.strBpm != m_strFollowed) {
    m_strFollowed = reading.strBpm;
    m_waiting = reading.strBpm;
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
    m_waiting.reset();
  }
  ShowState(reading);  // with the tempo that waits, if one does
  if (reading.condition == follow::FollowCondition::ServerGone) {
    // The window stays as it is, with the last tempo; following ends.
    std::fputs("notravo: the JACK server went away; no longer following\n", stderr);
    m_timer.stop();
  }
}

}  // namespace notravo
