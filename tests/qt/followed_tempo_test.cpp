// notravo --follow: the tempo of a real JACK transport master (jack_transport
// on a server of the test's own, started and stopped by jack_test_server.py)
// typed into the real window's tempo box, on the offscreen platform; and the
// real program's answers without a server.
#include "app/qt/followed_tempo.h"

#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/qt/tempo_app.h"
#include "qt_fixture.h"
#include "ui/resource.h"

using namespace notravo;
using notravo::testing::OpenTempoWindow;

namespace {

constexpr int kWaitMs = 20000;  // a generous bound on a hang, never a measure of speed

bool ServerAnswers() {
  QProcess list;
  list.setStandardOutputFile(QProcess::nullDevice());
  list.setStandardErrorFile(QProcess::nullDevice());
  list.start(QStringLiteral("jack_lsp"), {});
  return list.waitForFinished(kWaitMs) && list.exitCode() == 0;
}

bool Shows(const QWidget& window, const QString& text) {
  for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    if (edit->text() == text) return true;
  }
  return false;
}

}  // namespace

class FollowedTempoTest : public QObject {
  Q_OBJECT

 private:
  QProcess m_server;  // jack_test_server.py: prints the server's name, stops it at end of input
  QString m_name;

  void StartMaster(QProcess& master) {
    master.start(QStringLiteral("jack_transport"), {});
    QVERIFY(master.waitForStarted());
    master.write("master\ntempo 97.25\nplay\n");
  }

  // The window following the JACK transport, as notravo --follow jack sets
  // it up. A window or follower that could not be had fails the test and
  // leaves feed null.
  struct FollowedWindow {
    std::unique_ptr<QtTempoDialog> dialog;
    QString caption;  // the window's title before following adds to it
    QLineEdit* box = nullptr;
    std::unique_ptr<FollowedTempoFeed> feed;
  };

  FollowedWindow FollowTransport() {
    FollowedWindow followed{
        .dialog = OpenTempoWindow(), .caption = {}, .box = nullptr, .feed = nullptr};
    followed.caption = followed.dialog->windowTitle();
    followed.box = qobject_cast<QLineEdit*>(followed.dialog->Control(IDC_BPM));
    if (followed.box == nullptr) {
      QTest::qFail("the window has no tempo box", __FILE__, __LINE__);
      return followed;
    }
    auto opened = follow::JackFollower::Open(
        {.source = follow::FollowSource::Transport, .strPort = {}}, "notravo");
    if (opened.Refused()) {
      QTest::qFail(opened.Why().c_str(), __FILE__, __LINE__);
      return followed;
    }
    followed.feed = std::make_unique<FollowedTempoFeed>(std::move(opened).Value(), *followed.box);
    return followed;
  }

 private Q_SLOTS:
  void initTestCase() {
    const QString helper = qEnvironmentVariable("NOTRAVO_JACK_TEST_SERVER");
    QVERIFY(!helper.isEmpty());
    m_server.start(QStringLiteral("python3"), {helper});
    QVERIFY(m_server.waitForStarted());
    // The helper answers with the name once the server takes clients, or
    // ends saying why it could not start one.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.canReadLine() || m_server.state() == QProcess::NotRunning,
                             2 * kWaitMs);
    QVERIFY2(m_server.canReadLine(), m_server.readAllStandardError().constData());
    m_name = QString::fromUtf8(m_server.readLine().trimmed());
    qputenv("JACK_DEFAULT_SERVER", m_name.toUtf8());
    qputenv("JACK_NO_AUDIO_RESERVATION", "1");
    QVERIFY(ServerAnswers());
  }

  void cleanupTestCase() {
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(kWaitMs)) m_server.terminate();
    m_server.waitForFinished(kWaitMs);
  }

  void theMastersTempoIsTypedIntoTheBoxAndTheUserMayStillType() {
    QProcess master;
    StartMaster(master);
    const FollowedWindow followed = FollowTransport();
    QVERIFY(followed.feed != nullptr);
    const auto& dialog = followed.dialog;
    const QString& caption = followed.caption;
    QLineEdit* box = followed.box;

    QTRY_COMPARE_WITH_TIMEOUT(box->text(), QStringLiteral("97.25"), kWaitMs);
    QVERIFY(Shows(*dialog, QStringLiteral("616.97")));  // the quarter note at 97.25, in ms

    QTRY_COMPARE_WITH_TIMEOUT(dialog->windowTitle(), caption + " - following the JACK transport",
                              kWaitMs);

    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("100"));
    QCOMPARE(box->text(), QStringLiteral("100"));
    QVERIFY(Shows(*dialog, QStringLiteral("600.00")));

    master.write("tempo 140\n");
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), QStringLiteral("140.00"), kWaitMs);
    QVERIFY(Shows(*dialog, QStringLiteral("428.57")));

    // A tempo no one plays is refused: the box keeps what it had, and the
    // title says so.
    master.write("tempo 1e9\n");
    QTRY_COMPARE_WITH_TIMEOUT(dialog->windowTitle(),
                              caption +
                                  " - the timebase master's tempo 1000000000 is refused (a "
                                  "followed tempo lies from 1 to 1000 BPM); holding 140.00",
                              kWaitMs);
    QCOMPARE(box->text(), QStringLiteral("140.00"));
    master.write("tempo 60\n");
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), QStringLiteral("60.00"), kWaitMs);

    master.write("quit\n");
    master.closeWriteChannel();
    QVERIFY(master.waitForFinished(kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(
        dialog->windowTitle(),
        caption + " - no timebase master gives the JACK transport a tempo; holding 60.00", kWaitMs);
  }

  // A change that comes while the user types waits; typed over, it is
  // dropped and the typed tempo stands until the source changes again. The
  // whole text is replaced, never added to at the caret.
  void aChangeWaitsWhileTheUserTypes() {
    QProcess master;
    StartMaster(master);
    const FollowedWindow followed = FollowTransport();
    QVERIFY(followed.feed != nullptr);
    const auto& dialog = followed.dialog;
    const QString& caption = followed.caption;
    QLineEdit* box = followed.box;
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), QStringLiteral("97.25"), kWaitMs);

    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("1"));
    master.write("tempo 77\n");
    // Shift, a key that changes no text, keeps the user editing until the
    // change has come and is seen to wait.
    const QString waits =
        caption + " - following the JACK transport; 77.00 waits for the typing to end";
    QVERIFY(QTest::qWaitFor(
        [&] {
          QTest::keyClick(box, Qt::Key_Shift);
          return dialog->windowTitle() == waits;
        },
        kWaitMs));
    QCOMPARE(box->text(), QStringLiteral("1"));
    QTest::keyClicks(box, QStringLiteral("2"));
    QCOMPARE(box->text(), QStringLiteral("12"));
    QVERIFY(Shows(*dialog, QStringLiteral("5000.00")));  // the quarter note at 12, in ms
    QTRY_COMPARE_WITH_TIMEOUT(dialog->windowTitle(), caption + " - following the JACK transport",
                              kWaitMs);
    QCOMPARE(box->text(), QStringLiteral("12"));

    // Not typed over: written once the typing ends, the whole text replaced
    // and selected, so the next key starts a new tempo.
    master.write("tempo 80\n");
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), QStringLiteral("80.00"), kWaitMs);
    QTest::keyClicks(box, QStringLiteral("9"));
    QCOMPARE(box->text(), QStringLiteral("9"));
    master.write("tempo 90\n");
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), QStringLiteral("90.00"), kWaitMs);
    QTest::keyClick(box, Qt::Key_5);
    QCOMPARE(box->text(), QStringLiteral("5"));

    master.write("quit\n");
    master.closeWriteChannel();
    QVERIFY(master.waitForFinished(kWaitMs));
  }

  // The program as shipped: --help names --follow; asked to follow where
  // nothing can be followed, it says why in one line and opens no window.
  void theProgramWithoutAServerSaysSoInOneLine() {
    const QString program = qEnvironmentVariable("NOTRAVO_PROGRAM");
    QVERIFY(!program.isEmpty());
    QProcess help;
    help.start(program, {QStringLiteral("--help")});
    QVERIFY(help.waitForFinished(kWaitMs));
    QVERIFY(help.readAllStandardOutput().contains("--follow <source>"));

    struct Case {
      QStringList args;
      QByteArray server;
      QByteArray line;
    };
    const Case cases[] = {
        {{QStringLiteral("--follow"), QStringLiteral("jack")},
         "notravo-none",
         "notravo: no JACK server is running (JACK_DEFAULT_SERVER=notravo-none)\n"},
        {{QStringLiteral("--follow=midi-clock=nowhere:out")},
         m_name.toUtf8(),
         "notravo: there is no JACK port nowhere:out\n"},
        // Refused as notravo-table refuses it: quoted, and once.
        {{QStringLiteral("--follow"), QStringLiteral("ardour")},
         m_name.toUtf8(),
         "notravo: --follow 'ardour' is not jack or midi-clock[=PORT]\n"},
        {{QStringLiteral("--follow"), QStringLiteral("jack\x1b[2J")},
         m_name.toUtf8(),
         "notravo: --follow 'jack\\x1b[2J' is not jack or midi-clock[=PORT]\n"},
        {{QStringLiteral("--follow"), QStringLiteral("jack"), QStringLiteral("--follow=ardour")},
         m_name.toUtf8(),
         "notravo: --follow given twice; give one source\n"},
    };
    const QTemporaryDir runtime;  // private, as Qt wants a runtime directory
    for (const Case& c : cases) {
      QProcess run;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
      env.insert(QStringLiteral("JACK_DEFAULT_SERVER"), QString::fromUtf8(c.server));
      run.setProcessEnvironment(env);
      run.start(program,
                c.args + QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")});
      QVERIFY(run.waitForFinished(kWaitMs));
      QCOMPARE(run.readAllStandardError(), c.line);
      QCOMPARE(run.exitCode(), kFollowFailedStatus);
    }
  }

  // Last, as it stops the test's server: the window says the server went
  // away, and keeps its tempo.
  void theServerGoneIsShownInTheWindow() {
    QProcess master;
    StartMaster(master);
    const FollowedWindow followed = FollowTransport();
    QVERIFY(followed.feed != nullptr);
    const auto& dialog = followed.dialog;
    const QString& caption = followed.caption;
    QLineEdit* box = followed.box;
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), QStringLiteral("97.25"), kWaitMs);
    m_server.closeWriteChannel();  // the helper stops the server
    QTRY_COMPARE_WITH_TIMEOUT(dialog->windowTitle(), caption + " - the JACK server went away",
                              kWaitMs);
    QCOMPARE(box->text(), QStringLiteral("97.25"));
    master.waitForFinished(kWaitMs);
  }
};

QTEST_MAIN(FollowedTempoTest)
#include "followed_tempo_test.moc"
