// notravo --follow jack | midi-clock[=PORT]: the tempo followed over JACK is
// written into the tempo box each time it changes, key by key as if typed,
// so the box's filter judges it as it judges the user's keys and the window
// recalculates as for any typing. The user may still type; the next change
// of the followed tempo writes again.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "follow/jack_follower.h"

class QLineEdit;

namespace notravo {

// The --follow argument ("--follow jack", "--follow=midi-clock=PORT"), if
// given: a target, or the one line that says what is wrong with it.
struct FollowArgument {
  std::optional<follow::FollowTarget> target;
  std::string strError;
};
FollowArgument ReadFollowArgument(int argc, char** argv);

class FollowedTempoFeed final : public QObject {
 public:
  // Follows with follower, writing into box; polls every few milliseconds.
  FollowedTempoFeed(std::unique_ptr<follow::JackFollower> follower, QLineEdit& box);

  // Types text into box as the keyboard would: the box's text selected, then
  // one key press and release per character.
  static void TypeInto(QLineEdit& box, const std::string& text);

 private:
  void Poll();

  std::unique_ptr<follow::JackFollower> m_follower;
  QLineEdit& m_box;
  QTimer m_timer;
  std::string m_strWritten;
  bool m_bGoneSaid = false;
};

}  // namespace notravo
