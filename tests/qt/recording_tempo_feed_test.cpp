// notravo FILE and a file dropped on the window: the tempo of a rendered
// recording (tests/recording/make_recordings.py) found off the window's
// thread and typed into the real window's tempo box, on the offscreen
// platform, with the window's title saying what happens.
#include "app/qt/recording_tempo_feed.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "app/qt/followed_tempo.h"
#include "qt_fixture.h"
#include "ui/resource.h"

using namespace notravo;
using notravo::testing::OpenTempoWindow;

namespace {

constexpr int kWaitMs = 30000;  // a generous bound on a hang, never a measure of speed

QString Recording(const char* name) {
  return qEnvironmentVariable("NOTRAVO_RECORDINGS") + QLatin1Char('/') + QLatin1String(name);
}

// A drop of mime data on widget, as the platform delivers one.
void Drop(QWidget& widget, QMimeData& data) {
  const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &drop);
}

}  // namespace

class RecordingTempoFeedTest : public QObject {
  Q_OBJECT

  struct Window {
    std::unique_ptr<QtTempoDialog> dialog;
    QLineEdit* box = nullptr;
    QString caption;
    std::unique_ptr<RecordingTempoFeed> feed;
  };

  Window Open() {
    Window w{.dialog = OpenTempoWindow(), .box = nullptr, .caption = {}, .feed = nullptr};
    w.caption = w.dialog->windowTitle();
    w.box = qobject_cast<QLineEdit*>(w.dialog->Control(IDC_BPM));
    if (w.box != nullptr) w.feed = std::make_unique<RecordingTempoFeed>(*w.box);
    return w;
  }

 private slots:
  void initTestCase() {
    if (!QFile::exists(Recording("manifest.tsv"))) QSKIP("no rendered recordings");
  }

  void answers_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("box");  // what the box holds at the end
    QTest::addColumn<QString>("words");
    QTest::newRow("a steady song's tempo, typed into the box")
        << Recording("house-124.wav") << "124.00"
        << "124.00 BPM from house-124.wav, steady";
    QTest::newRow("a tempo change: the longest section's tempo, and the range said")
        << Recording("rock-96-then-72.wav") << "96.00"
        << "varying 72.00 to 96.00 BPM in rock-96-then-72.wav";
    QTest::newRow("speech: no tempo, and the box left alone") << Recording("speech.wav") << "97.25"
                                                              << "no steady tempo in speech.wav";
    QTest::newRow("a file that is not audio: why, and the box left alone")
        << Recording("manifest.tsv") << "97.25"
        << "manifest.tsv is not an audio file this program can read (it reads WAV, AIFF, FLAC, "
           "Ogg Vorbis, Opus and MP3)";
  }

  void answers() {
    QFETCH(QString, file);
    QFETCH(QString, box);
    QFETCH(QString, words);
    Window w = Open();
    QVERIFY(w.feed);
    FollowedTempoFeed::TypeInto(*w.box, "97.25");
    w.feed->Find(file);
    QVERIFY(w.dialog->windowTitle().contains(QStringLiteral("finding the tempo of ")));
    QTRY_COMPARE_WITH_TIMEOUT(w.feed->Words(), words, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(w.box->text(), box, kWaitMs);
    QCOMPARE(w.dialog->windowTitle(), w.caption + QStringLiteral(" - ") + words);
  }

  // The found tempo waits while the user types, then is written.
  void waitsForTheTypingToEnd() {
    Window w = Open();
    QVERIFY(w.feed);
    w.box->setFocus();
    QTest::keyClicks(w.box, QStringLiteral("8"));
    w.feed->Find(Recording("techno-128-mp3.mp3"));
    QTRY_COMPARE_WITH_TIMEOUT(
        w.feed->Words(), QStringLiteral("128.00 BPM from techno-128-mp3.mp3, steady"), kWaitMs);
    QTest::keyClicks(w.box, QStringLiteral("0"));  // still typing
    QCOMPARE(w.box->text(), QStringLiteral("80"));
    QTRY_COMPARE_WITH_TIMEOUT(w.box->text(), QStringLiteral("128.00"),
                              RecordingTempoFeed::kEditingMs + kWaitMs);
  }

  // A file dropped on any control of the window, the tempo box included,
  // is read; a dropped text still goes into the box as before.
  void dropsAnywhereOnTheWindow() {
    Window w = Open();
    QVERIFY(w.feed);
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(Recording("waltz-96.wav"))});
    file.setText(Recording("waltz-96.wav"));
    Drop(*w.box, file);
    QTRY_COMPARE_WITH_TIMEOUT(w.box->text(), QStringLiteral("96.00"), kWaitMs);
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(Recording("rock-100.wav"))});
    Drop(*w.dialog, other);
    QTRY_COMPARE_WITH_TIMEOUT(w.box->text(), QStringLiteral("100.00"), kWaitMs);
  }

  // A second file while the first is read: only the second's answer counts.
  void aSecondFileStopsTheFirst() {
    Window w = Open();
    QVERIFY(w.feed);
    w.feed->Find(Recording("house-120-then-150.wav"));
    w.feed->Find(Recording("funk-96.wav"));
    QTRY_COMPARE_WITH_TIMEOUT(w.feed->Words(), QStringLiteral("96.00 BPM from funk-96.wav, steady"),
                              kWaitMs);
    QTest::qWait(200);
    QCOMPARE(w.box->text(), QStringLiteral("96.00"));
  }
};

QTEST_MAIN(RecordingTempoFeedTest)
#include "recording_tempo_feed_test.moc"
