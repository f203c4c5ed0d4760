// notravo FILE, or an audio file dropped anywhere on the window: the tempo of
// the recording, found off the window's thread, written into the tempo box
// key by key as if typed (FollowedTempoFeed::TypeInto), so the box's filter
// judges it as it judges the user's keys and the window recalculates as for
// any typing.
//
// While the user is editing the box (the focus in it and a key pressed in the
// last kEditingMs), a found tempo waits; it is then written. What happens is
// said after the window's caption, the one place the window's fixed look
// leaves for it: "finding the tempo of song.mp3…", then "128.00 BPM from
// song.mp3, steady", "no steady tempo in song.mp3" (the box left alone), or
// why the file cannot be read (the box left alone). A second file while one is
// read stops the first. No control is added and no described text moves.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "audio/tempo_of_file.h"

class QLineEdit;

namespace notravo {

class RecordingTempoFeed final : public QObject {
 public:
  static constexpr int kEditingMs = 2000;

  // Writes into box; takes files dropped on box's window.
  explicit RecordingTempoFeed(QLineEdit& box);
  ~RecordingTempoFeed() override;
  RecordingTempoFeed(const RecordingTempoFeed&) = delete;
  RecordingTempoFeed& operator=(const RecordingTempoFeed&) = delete;

  // Finds the tempo of the file at path (a second call stops the first).
  void Find(const QString& path);

  // What the title says after the caption, for the tests.
  QString Words() const { return m_strWords; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Work;  // one read: its stop flag, its result, its thread
  void Say(const std::string& words);
  void Check();
  bool UserIsEditing() const;
  void StopWork();

  QLineEdit& m_box;
  QString m_strCaption;  // the window's own title
  QString m_strWords;
  QTimer m_timer;                // looks for a finished read, and for the typing to end
  QElapsedTimer m_sinceUserKey;  // invalid until the user's first key in the box
  bool m_bTyping = false;        // TypeInto's own keys, not the user's
  std::unique_ptr<Work> m_work;
  std::optional<std::string> m_waiting;  // a found tempo not yet written
};

}  // namespace notravo
