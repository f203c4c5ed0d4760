// notravo --follow jack | midi-clock[=PORT]: the tempo followed over JACK is
// written into the tempo box each time it changes, the whole text replaced
// key by key as if typed, so the box's filter judges it as it judges the
// user's keys and the window recalculates as for any typing.
//
// The user may still type. While the user is editing the box (the focus in
// it and a key pressed in the last kEditingMs), a followed change waits; when
// the editing ends, it is written unless the user changed the text after it
// came, in which case the typed tempo stands until the source changes again.
// The follower's state (waiting, following, held, refused, the server gone)
// is shown after the window's caption, which is the one place the window's
// fixed look leaves for it: no control is added and no described text moves.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "core/refusal.h"
#include "follow/follow_presenter.h"
#include "follow/jack_follower.h"

class QLineEdit;

namespace notravo {

// The --follow argument ("--follow jack", "--follow=midi-clock=PORT"), if
// given, or refused, read as notravo-table reads it (follow::ReadFollowOption).
Refusable<std::optional<follow::FollowTarget>> ReadFollowArgument(int argc, char** argv);

class FollowedTempoFeed final : public QObject {
 public:
  // How long after the user's latest key in the box a followed change waits.
  static constexpr int kEditingMs = 2000;

  // Follows with follower, writing into box and showing the state in the
  // title of box's window after its caption; reads every kReadPeriodMs.
  FollowedTempoFeed(std::unique_ptr<follow::JackFollower> follower, QLineEdit& box);

  // Types text into box as the keyboard would: the box's whole text
  // selected, then one key press and release per character.
  static void TypeInto(QLineEdit& box, const std::string& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Poll();
  bool UserIsEditing() const;
  void ShowState(const follow::FollowReading& reading);

  std::unique_ptr<follow::JackFollower> m_follower;
  follow::FollowPresenter m_presenter;
  QLineEdit& m_box;
  QString m_strCaption;  // the window's own title, before any state
  QTimer m_timer;
  QElapsedTimer m_sinceUserKey;          // invalid until the user's first key in the box
  bool m_bTyping = false;                // TypeInto's own keys, not the user's
  std::optional<std::string> m_waiting;  // a followed tempo not yet written
  QString m_strTextWhenItCame;           // the box's text when m_waiting came
};

}  // namespace notravo
