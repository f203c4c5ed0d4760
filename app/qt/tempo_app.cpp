#include "app/qt/tempo_app.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ui/qt/tempo_window.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"

namespace notravo {
namespace {

// What the guard collects while Qt connects to the display. Qt's message
// handler is a plain function, so the one guard alive is reached from here;
// only the start-up thread touches it, and only while the guard lives.
struct HeldMessages {
  std::string display;
  std::vector<std::pair<QtMsgType, QString>> messages;
};
HeldMessages* g_pHeld = nullptr;

void HoldOrFail(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
  if (type == QtFatalMsg) {
    // Qt cannot go on without its window system connection; it would abort.
    if (g_pHeld->display.empty()) {
      std::fputs("notravo: cannot open display (DISPLAY is not set)\n", stderr);
    } else {
      std::fprintf(stderr, "notravo: cannot open display \"%s\"\n", g_pHeld->display.c_str());
    }
    std::fflush(stderr);
    std::_Exit(kWindowFailedStatus);
  }
  g_pHeld->messages.emplace_back(type, message);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The value of Qt's option -name or --name, or empty.
std::string QtOption(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] == '-' && arg[1] == '-') ++arg;
    if (arg[0] == '-' && std::strcmp(arg + 1, name) == 0) return argv[i + 1];
  }
  return {};
}

}  // namespace

QString RecordingArgument(const QStringList& arguments) {
  // Qt has taken its own options out; --follow and its value are ours.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (arg == QStringLiteral("--follow")) {
      ++i;
      continue;
    }
    if (arg.startsWith(QLatin1Char('-'))) continue;
    return arg;
  }
  return {};
}

std::optional<std::string> InformationalAnswer(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Tempo calculator: note lengths in milliseconds, hertz or samples."));
  // Declared here rather than with addHelpOption, which also offers Qt's
  // own options through an application object this answer does without.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Displays this help and exits."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Displays the version and exits."));
  const QCommandLineOption follow(
      QStringLiteral("follow"),
      QStringLiteral("Writes the tempo of the JACK transport (jack) or of a MIDI clock on the "
                     "JACK MIDI input notravo:clock_in (midi-clock, or midi-clock=PORT to "
                     "connect PORT) into the tempo box each time it changes; a change waits "
                     "while the box is being typed in, and the state (waiting, held, refused, "
                     "the server gone) shows in the window's title. Linux only: the Windows "
                     "program does not follow."),
      QStringLiteral("source"));
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(follow);
  parser.addPositionalArgument(
      QStringLiteral("file"),
      QStringLiteral("A recording (WAV, AIFF, FLAC, Ogg Vorbis, Opus or MP3) whose tempo goes into "
                     "the tempo box once found; the window's title says what is happening. An "
                     "audio file dropped on the window does the same."),
      QStringLiteral("[file]"));
  parser.parse(arguments);  // Qt's own options are not known here and pass
  if (parser.isSet(help)) {
    const QString name = argc > 0 ? QFileInfo(arguments.front()).fileName() : QString();
    return parser.helpText()
        .replace(QStringLiteral("<executable_name>"),
                 name.isEmpty() ? QStringLiteral("notravo") : name)
        .toStdString();
  }
  if (parser.isSet(version)) return "notravo " + std::string(kVersion) + "\n";
  return std::nullopt;
}

std::string DisplayToTry(int argc, char** argv) {
  std::string platform = QtOption(argc, argv, "platform");
  if (platform.empty()) platform = Environment("QT_QPA_PLATFORM");
  if (platform.rfind("wayland", 0) == 0) {
    const std::string wayland = Environment("WAYLAND_DISPLAY");
    return wayland.empty() ? std::string("wayland-0") : wayland;
  }
  const std::string display = QtOption(argc, argv, "display");
  return display.empty() ? Environment("DISPLAY") : display;
}

DisplayConnectionGuard::DisplayConnectionGuard(int argc, char** argv) {
  g_pHeld = new HeldMessages{DisplayToTry(argc, argv), {}};
  m_previous = qInstallMessageHandler(HoldOrFail);
}

DisplayConnectionGuard::~DisplayConnectionGuard() {
  Release();
}

void DisplayConnectionGuard::Release() {
  if (m_bReleased) return;
  m_bReleased = true;
  qInstallMessageHandler(m_previous);
  const std::unique_ptr<HeldMessages> held(std::exchange(g_pHeld, nullptr));
  for (const auto& [type, message] : held->messages) {
    qt_message_output(type, QMessageLogContext(), message);
  }
}

CTempoApp::CTempoApp(int& argc, char** argv)
    : m_displayGuard(argc, argv), m_app(argc, argv), m_follow(ReadFollowArgument(argc, argv)) {
  m_displayGuard.Release();
  // The desktop entry's id: the Wayland app_id, so the desktop finds the
  // launcher and its icon for the window.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
}

int CTempoApp::InitInstance() {
  if (QGuiApplication::primaryScreen() == nullptr) {
    std::fputs("notravo: no screen to show the calculator window on\n", stderr);
    return kWindowFailedStatus;
  }
  // JACK is reached before the window opens, so that a missing server is one
  // line and no window.
  std::unique_ptr<follow::JackFollower> follower;
  if (m_follow.Refused()) {
    std::fprintf(stderr, "notravo: %s\n", m_follow.Why().c_str());
    return kFollowFailedStatus;
  }
  if (const std::optional<follow::FollowTarget>& target = m_follow.Value()) {
    Refusable<std::unique_ptr<follow::JackFollower>> opened =
        follow::JackFollower::Open(*target, "notravo");
    if (opened.Refused()) {
      std::fprintf(stderr, "notravo: %s\n", opened.Why().c_str());
      return kFollowFailedStatus;
    }
    follower = std::move(opened).Value();
  }
  QtTempoDialog dialog([this](QWidget& window, unsigned nContext) { OnHelp(window, nContext); });
  std::unique_ptr<FollowedTempoFeed> feed;
  std::unique_ptr<RecordingTempoFeed> recording;
  if (auto* box = qobject_cast<QLineEdit*>(dialog.Control(IDC_BPM))) {
    if (follower) feed = std::make_unique<FollowedTempoFeed>(std::move(follower), *box);
    recording = std::make_unique<RecordingTempoFeed>(*box);
    if (const QString file = RecordingArgument(m_app.arguments()); !file.isEmpty()) {
      recording->Find(file);
    }
  }
  dialog.exec();
  // Closing the window (close box, system menu, Alt+F4) is the Cancel command.
  return kExitStatus;
}

void CTempoApp::OnHelp(QWidget& window, unsigned nContext) {
  RequestHelp(window, nContext, *m_pLauncher);
}

}  // namespace notravo
