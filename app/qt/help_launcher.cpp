#include "app/qt/help_launcher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>

namespace notravo {

QString HelpFilePath(const QString& executablePath) {
  return QString::fromStdString(HelpFileFor(executablePath.toStdString()));
}

void DesktopHelpLauncher::Launch(const QString& helpFile, unsigned /*nContext*/,
                                 std::function<void()> failed) {
  // Desktop viewers take no topic numbers; the file opens at its start.
  if (!QFileInfo(helpFile).isFile()) {
    failed();
    return;
  }
  // Owned by no one while it runs: the handler may outlive the window (a
  // viewer left open), and the program's end must not kill it.
  // A handler that fails to start never finishes, so failed runs once at most.
  auto* handler = new QProcess;
  QObject::connect(handler, &QProcess::errorOccurred, handler,
                   [handler, failed](QProcess::ProcessError error) {
                     if (error != QProcess::FailedToStart) return;
                     handler->deleteLater();
                     failed();
                   });
  QObject::connect(handler, &QProcess::finished, handler,
                   [handler, failed](int exitCode, QProcess::ExitStatus status) {
                     handler->deleteLater();
                     if (status != QProcess::NormalExit || exitCode != 0) failed();
                   });
  handler->setProcessChannelMode(QProcess::ForwardedChannels);
  handler->setStandardInputFile(QProcess::nullDevice());
  handler->start(QStringLiteral("xdg-open"), {QFileInfo(helpFile).absoluteFilePath()});
}

void RequestHelp(QWidget& window, unsigned nContext, IHelpLauncher& launcher) {
  const QString file = HelpFilePath(QCoreApplication::applicationFilePath());
  launcher.Launch(file, nContext, [owner = QPointer<QWidget>(&window)] {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    QString::fromLatin1(kHelpFailedText), QMessageBox::Ok, owner.data());
    box.setObjectName(QStringLiteral("HelpFailedBox"));
    box.exec();
  });
}

}  // namespace notravo
