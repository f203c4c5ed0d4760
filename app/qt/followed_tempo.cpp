#include "app/qt/followed_tempo.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace notravo {
namespace {

constexpr int kPollMs = 5;  // about one JACK period

Qt::Key KeyFor(char c) {
  if (c >= '0' && c <= '9') return static_cast<Qt::Key>(Qt::Key_0 + (c - '0'));
  if (c == '.') return Qt::Key_Period;
  if (c == '-') return Qt::Key_Minus;
  return Qt::Key_unknown;
}

}  // namespace

FollowArgument ReadFollowArgument(int argc, char** argv) {
  constexpr std::string_view kOption = "--follow";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::optional<std::string_view> value;
    if (arg == kOption) {
      if (i + 1 >= argc) return {.target = std::nullopt, .strError = "--follow needs a value"};
      value = argv[i + 1];
    } else if (arg.substr(0, kOption.size() + 1) == "--follow=") {
      value = arg.substr(kOption.size() + 1);
    }
    if (!value) continue;
    auto target = follow::ParseFollowTarget(*value);
    if (!target) {
      return {.target = std::nullopt,
              .strError = "--follow " + std::string(*value) + " is not jack or midi-clock[=PORT]"};
    }
    return {.target = std::move(target), .strError = {}};
  }
  return {};
}

FollowedTempoFeed::FollowedTempoFeed(std::unique_ptr<follow::JackFollower> follower, QLineEdit& box)
    : m_follower(std::move(follower)), m_box(box) {
  connect(&m_timer, &QTimer::timeout, this, &FollowedTempoFeed::Poll);
  m_timer.start(kPollMs);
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

void FollowedTempoFeed::Poll() {
  const follow::FollowReading reading = m_follower->Read();
  if (!reading.strBpm.empty() && reading.strBpm != m_strWritten) {
    m_strWritten = reading.strBpm;
    TypeInto(m_box, reading.strBpm);
  }
  if (reading.condition == follow::FollowCondition::ServerGone && !m_bGoneSaid) {
    // The window stays as it is, with the last tempo; following ends.
    std::fputs("notravo: the JACK server went away; no longer following\n", stderr);
    m_bGoneSaid = true;
    m_timer.stop();
  }
}

}  // namespace notravo
