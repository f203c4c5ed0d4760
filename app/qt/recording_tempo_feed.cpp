/*
 * Find starts one worker thread per file, and a timer on the window's thread checks for its
 * result, so the widgets are touched only from that thread. A tempo found goes into m_waiting and
 * is typed into the box once the user stops editing. Files come from a caller or from drops caught
 * by the application-wide event filter.
 */
#include "app/qt/recording_tempo_feed.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "app/qt/followed_tempo.h"
#include "core/format_two_decimals.h"
#include "core/recording/tempo_words.h"

namespace notravo {

namespace {

constexpr int kCheckMs = 50;

// The first local file a drag carries, or empty.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

// The application's filter also sees objects that are not widgets and widgets of other windows;
// both are turned away here.
bool InWindow(QObject* watched, const QWidget* window) {
  auto* widget = qobject_cast<QWidget*>(watched);
  return widget != nullptr && widget->window() == window;
}

}  // namespace

// Shared with the worker, which writes found and then sets done; found is read only after done is
// seen and the thread joined. The thread must be joined before this is destroyed, or std::thread
// ends the process.
struct RecordingTempoFeed::Work {
  std::string path;
  std::string name;  // the file's name, for the words
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  audio::TempoOfFile found;
  std::thread thread;
};

RecordingTempoFeed::RecordingTempoFeed(QLineEdit& box)
    : m_box(box), m_strCaption(box.window()->windowTitle()) {
  m_box.installEventFilter(this);
  // Drops anywhere on the window: the window takes them, and the filter on
  // the application sees them before any control (the tempo box would take
  // a file's path as text).
  m_box.window()->setAcceptDrops(true);
  qApp->installEventFilter(this);
  connect(&m_timer, &QTimer::timeout, this, &RecordingTempoFeed::Check);
}

RecordingTempoFeed::~RecordingTempoFeed() {
  StopWork();
}

// Blocks until FindTempoOfFile returns, so the worker cannot outlive the Work it points to.
void RecordingTempoFeed::StopWork() {
  if (!m_work) return;
  m_work->stop = true;
  if (m_work->thread.joinable()) m_work->thread.join();
  m_work.reset();
}

void RecordingTempoFeed::Find(const QString& path) {
  StopWork();
  // Also drops a tempo already found for the previous file but not yet typed.
  m_waiting.reset();
  auto work = std::make_unique<Work>();
  // The path is in the file system's encoding for opening; the name is UTF-8, which Say converts
  // back.
  work->path = QFile::encodeName(path).toStdString();
  work->name = QFileInfo(path).fileName().toStdString();
  Say(recording::FindingSentence(work->name));
  // The worker holds the Work itself, not this object; its address stays the same when the
  // unique_ptr moves into m_work.
  Work* raw = work.get();
  work->thread = std::thread([raw] {
    raw->found = audio::FindTempoOfFile(raw->path, raw->stop);
    raw->done = true;
  });
  m_work = std::move(work);
  m_timer.start(kCheckMs);
}

void RecordingTempoFeed::Say(const std::string& words) {
  m_strWords = QString::fromStdString(words);
  m_box.window()->setWindowTitle(m_strCaption + QStringLiteral(" - ") + m_strWords);
}

bool RecordingTempoFeed::UserIsEditing() const {
  return m_box.hasFocus() && m_sinceUserKey.isValid() && m_sinceUserKey.elapsed() < kEditingMs;
}

void RecordingTempoFeed::Check() {
  if (m_work && m_work->done) {
    m_work->thread.join();
    const audio::TempoOfFile& found = m_work->found;
    const std::string& name = m_work->name;
    if (!found.outcome.strProblem.empty()) {
      Say(name + " " + found.outcome.strProblem);
    } else {
      Say(recording::AnswerSentence(found.tempo, name));
      if (found.tempo.verdict != recording::TempoVerdict::NoSteadyTempo) {
        m_waiting = FormatTwoDecimals(found.tempo.dBpm);
      }
    }
    m_work.reset();
  }
  if (m_waiting && !UserIsEditing()) {
    m_bTyping = true;
    FollowedTempoFeed::TypeInto(m_box, *m_waiting);
    m_bTyping = false;
    m_box.selectAll();  // the next key starts a new tempo
    m_waiting.reset();
  }
  // Keeps running while a read or a held tempo remains; the next Find starts it again.
  if (!m_work && !m_waiting) m_timer.stop();
}

bool RecordingTempoFeed::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      // The box is watched directly and through the application, so one key may come here twice;
      // it just restarts the timer.
      if (watched == &m_box && !m_bTyping) m_sinceUserKey.start();
      return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      if (!InWindow(watched, m_box.window())) return false;
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (DroppedFile(drag->mimeData()).isEmpty()) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      if (!InWindow(watched, m_box.window())) return false;
      auto* drop = static_cast<QDropEvent*>(event);
      const QString file = DroppedFile(drop->mimeData());
      // Without a local file the drop goes on to the control under it, so dragged text still
      // reaches the box.
      if (file.isEmpty()) return false;
      drop->acceptProposedAction();
      Find(file);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace notravo
