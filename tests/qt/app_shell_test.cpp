// The application shell through the real Qt windows: the About box, the help
// key, and the process status after File > Exit and after closing.
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>

#include "app/qt/help_launcher.h"
#include "app/qt/tempo_app.h"
#include "qt_fixture.h"
#include "ui/qt/about_window.h"
#include "ui/resource.h"

using namespace notravo;
using notravo::testing::Find;
using notravo::testing::OnNextModal;
using notravo::testing::OpenTempoWindow;
using notravo::testing::Text;

namespace {

class RecordingLauncher final : public IHelpLauncher {
 public:
  void Launch(const QString& helpFile, unsigned nContext, std::function<void()>) override {
    files << helpFile;
    contexts << nContext;
  }
  QStringList files;
  QList<unsigned> contexts;
};

// A help file beside the test program, and a desktop whose xdg-open is a
// script of ours, first on PATH; both gone afterwards.
class FakeDesktop {
 public:
  // script: the shell commands of xdg-open, or empty for none on PATH.
  explicit FakeDesktop(const QString& script)
      : m_helpFile(HelpFilePath(QCoreApplication::applicationFilePath())),
        m_oldPath(qgetenv("PATH")) {
    QFile help(m_helpFile);
    help.open(QIODevice::WriteOnly);
    if (!script.isEmpty()) {
      QFile handler(m_folder.filePath(QStringLiteral("xdg-open")));
      handler.open(QIODevice::WriteOnly);
      handler.write("#!/bin/sh\n" + script.toUtf8() + "\n");
      handler.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Without a handler, only the fake folder: nothing else may answer.
    qputenv("PATH", script.isEmpty() ? m_folder.path().toLocal8Bit()
                                     : m_folder.path().toLocal8Bit() + ":" + m_oldPath);
  }
  ~FakeDesktop() {
    qputenv("PATH", m_oldPath);
    QFile::remove(m_helpFile);
  }
  QString Folder() const { return m_folder.path(); }
  QString HelpFile() const { return m_helpFile; }

 private:
  QTemporaryDir m_folder;
  QString m_helpFile;
  QByteArray m_oldPath;
};

// Closes the help failure box whenever it shows, counting it. The box runs
// its own event loop (at once when no handler starts), so it is looked for
// from a timer.
class HelpFailureWatch {
 public:
  HelpFailureWatch() {
    QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box != nullptr && box->isVisible()) {
        if (box->text() == QStringLiteral("Failed to launch help.")) ++m_nShown;
        box->accept();
      }
    });
    m_poll.start(20);
  }
  // Whether the box showed within timeout ms.
  bool Shown(int timeout) {
    QElapsedTimer clock;
    clock.start();
    while (m_nShown == 0 && clock.elapsed() < timeout) QTest::qWait(20);
    return m_nShown == 1;
  }

 private:
  QTimer m_poll;
  int m_nShown = 0;
};

QAction* MenuItem(const QtTempoDialog& dialog, int menu) {
  return dialog.MenuBar()->actions()[menu]->menu()->actions()[0];
}

// Ends the window one way or another once it is active. Under load the window
// may come late, so it is looked for every 20 ms, for up to 15 s.
void EndWhenActive(const char* story, int nTriesLeft) {
  QTimer::singleShot(20, [story, nTriesLeft] {
    auto* dialog = qobject_cast<QtTempoDialog*>(QApplication::activeWindow());
    if (dialog == nullptr) {
      if (nTriesLeft == 0) std::_Exit(90);
      EndWhenActive(story, nTriesLeft - 1);
      return;
    }
    if (std::strcmp(story, "exit") == 0) MenuItem(*dialog, 0)->trigger();
    if (std::strcmp(story, "close") == 0) dialog->close();
    if (std::strcmp(story, "escape-then-close") == 0) {
      QTest::keyClick(dialog->Control(IDC_BPM), Qt::Key_Escape);
      if (!dialog->isVisible()) std::_Exit(91);
      dialog->close();
    }
  });
}

// The child-process side of the exit stories: the real application object,
// with the window ended one way or another once it runs.
int RunChildStory(int argc, char** argv, const char* story) {
  CTempoApp app(argc, argv);
  // The desktop entry's id, the Wayland app_id: the desktop matches window,
  // launcher and icon by it.
  if (QGuiApplication::desktopFileName() != QLatin1String(kDesktopFileName)) std::_Exit(92);
  EndWhenActive(story, 750);
  return app.InitInstance();
}

}  // namespace

class AppShellTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void aboutBoxOpensAndClosesAnyNumberOfTimes_data() {
    QTest::addColumn<QString>("how");
    for (const char* how : {"OK", "Enter", "Escape", "close box"}) QTest::newRow(how) << how;
  }
  void aboutBoxOpensAndClosesAnyNumberOfTimes() {
    QFETCH(QString, how);
    auto dialog = OpenTempoWindow();
    QTest::keyClicks(dialog->Control(IDC_BPM), QStringLiteral("120"));
    Find<QComboBox>(*dialog, IDC_SAMPLERATE)->setCurrentIndex(2);
    dialog->Control(IDC_NOTE_1_8)->setFocus();
    const QString status = Text(*dialog, IDC_STATUS);
    for (int round = 0; round < 3; ++round) {
      bool seen = false;
      OnNextModal([&](QWidget& modal) {
        seen = true;
        auto* about = qobject_cast<QtAboutDialog*>(&modal);
        QVERIFY(about != nullptr);
        QCOMPARE(about->parentWidget(), dialog.get());
        // Centred over the calculator's outer frame.
        QVERIFY((about->frameGeometry().center() - dialog->frameGeometry().center())
                    .manhattanLength() <= 2);
        if (how == QLatin1String("OK")) {
          QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        } else if (how == QLatin1String("Enter")) {
          QTest::keyClick(about, Qt::Key_Return);
        } else if (how == QLatin1String("Escape")) {
          QTest::keyClick(about, Qt::Key_Escape);
        } else {
          about->close();
        }
      });
      MenuItem(*dialog, 1)->trigger();  // Help > About, modal: returns when it closes
      QVERIFY(seen);
      QCOMPARE(QApplication::activeModalWidget(), nullptr);
      QCOMPARE(Text(*dialog, IDC_BPM), QStringLiteral("120"));
      QCOMPARE(Text(*dialog, IDC_SAMPLERATE), QStringLiteral("48000"));
      QCOMPARE(Text(*dialog, IDC_STATUS), status);
      QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("500.00"));
      QTRY_VERIFY(dialog->isActiveWindow());
      QTRY_COMPARE(QApplication::focusWidget(), dialog->Control(IDC_NOTE_1_8));
    }
  }

  void calculatorTakesNoInputWhileAboutIsOpen() {
    auto dialog = OpenTempoWindow();
    QTest::keyClicks(dialog->Control(IDC_BPM), QStringLiteral("120"));
    OnNextModal([&](QWidget& about) {
      QVERIFY(about.isModal());
      // Through the window system, as a user's key arrives: blocked by the modal box.
      QTest::keyClick(dialog->windowHandle(), Qt::Key_9);
      QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                        dialog->Control(IDC_DOUBLE)->geometry().center() +
                            dialog->Control(IDC_DOUBLE)->parentWidget()->pos());
      about.close();
    });
    MenuItem(*dialog, 1)->trigger();
    QCOMPARE(Text(*dialog, IDC_BPM), QStringLiteral("120"));
  }

  void helpKeyAsksForTheWindowsTopic() {
    RecordingLauncher launcher;
    auto dialog = OpenTempoWindow(
        [&](QWidget& window, unsigned context) { RequestHelp(window, context, launcher); });
    QTest::keyClick(dialog->Control(IDC_BPM), Qt::Key_F1);
    QTest::keyClick(dialog->Control(IDC_BPM), Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(dialog->Control(IDC_BPM), Qt::Key_F1, Qt::ControlModifier);
    QTest::keyClick(dialog->Control(IDC_BPM), Qt::Key_F1, Qt::AltModifier);
    OnNextModal([&](QWidget& about) {
      QTest::keyClick(&about, Qt::Key_F1);
      QTest::keyClick(&about, Qt::Key_F1, Qt::ShiftModifier);
      about.close();
    });
    MenuItem(*dialog, 1)->trigger();
    QCOMPARE(launcher.contexts, (QList<unsigned>{131174u, 131172u}));
    const QString expected = QCoreApplication::applicationDirPath() + "/app_shell_test.HLP";
    QCOMPARE(launcher.files, (QStringList{expected, expected}));
  }

  void helpFileNamedLikeTheExecutable_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("help");
    QTest::newRow("extension replaced") << "/opt/n/notravo.exe"
                                        << "/opt/n/notravo.HLP";
    QTest::newRow("no extension") << "/usr/bin/notravo"
                                  << "/usr/bin/notravo.HLP";
    QTest::newRow("dots in the folder") << "/a.b/notravo"
                                        << "/a.b/notravo.HLP";
    QTest::newRow("only the last extension") << "/x/no.tra.vo"
                                             << "/x/no.tra.HLP";
  }
  void helpFileNamedLikeTheExecutable() {
    QFETCH(QString, executable);
    QFETCH(QString, help);
    QCOMPARE(HelpFilePath(executable), help);
  }

  void missingHelpFileSaysSoCalmly() {
    DesktopHelpLauncher desktop;  // no help file ships, so this fails
    auto dialog = OpenTempoWindow(
        [&](QWidget& window, unsigned context) { RequestHelp(window, context, desktop); });
    QTest::keyClicks(dialog->Control(IDC_BPM), QStringLiteral("120"));
    QString text, title;
    OnNextModal([&](QWidget& modal) {
      auto* box = qobject_cast<QMessageBox*>(&modal);
      QVERIFY(box != nullptr);
      text = box->text();
      title = box->windowTitle();
      box->accept();
    });
    QTest::keyClick(dialog->Control(IDC_BPM), Qt::Key_F1);
    QCOMPARE(text, QStringLiteral("Failed to launch help."));
    QCOMPARE(title, QCoreApplication::applicationName());
    QVERIFY(dialog->isVisible());
    QCOMPARE(Text(*dialog, IDC_BPM), QStringLiteral("120"));
  }

  void helpHandlerFailuresAreTold_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("fails");
    QTest::newRow("handler fails at once") << "exit 4" << true;
    QTest::newRow("handler fails after a while") << "sleep 1; exit 4" << true;
    QTest::newRow("handler killed") << "kill -9 $$" << true;
    QTest::newRow("no handler at all") << "" << true;
    QTest::newRow("handler succeeds") << "echo \"$@\" > \"$(dirname \"$0\")/opened\"" << false;
  }
  void helpHandlerFailuresAreTold() {
    QFETCH(QString, script);
    QFETCH(bool, fails);
    FakeDesktop desktop(script);
    DesktopHelpLauncher launcher;
    auto dialog = OpenTempoWindow(
        [&](QWidget& window, unsigned context) { RequestHelp(window, context, launcher); });
    HelpFailureWatch watch;
    QTest::keyClick(dialog->windowHandle(), Qt::Key_F1);
    // The window does not wait for the handler: it takes keys at once.
    QTest::keyClicks(dialog->Control(IDC_BPM), QStringLiteral("120"));
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("500.00"));
    QCOMPARE(watch.Shown(fails ? 10000 : 1500), fails);
    if (!fails) {
      QFile opened(desktop.Folder() + QStringLiteral("/opened"));
      QVERIFY(opened.open(QIODevice::ReadOnly));
      QCOMPARE(QString::fromLocal8Bit(opened.readAll()).trimmed(), desktop.HelpFile());
    }
    QVERIFY(dialog->isVisible());
    QCOMPARE(Text(*dialog, IDC_BPM), QStringLiteral("120"));
  }

  void processStatus_data() {
    QTest::addColumn<QString>("story");
    QTest::newRow("File > Exit") << "exit";
    QTest::newRow("closing the window") << "close";
    QTest::newRow("Escape does not close, closing does") << "escape-then-close";
  }
  void processStatus() {
    QFETCH(QString, story);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), story});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 2);
  }
};

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return RunChildStory(argc, argv, argv[2]);
  QApplication app(argc, argv);
  AppShellTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "app_shell_test.moc"
