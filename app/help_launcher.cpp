/*
 * Derives the help file from the running executable's path and hands it to a launcher; a false
 * answer from the launcher, whatever the cause, becomes a modal warning box over the asking
 * window.
 */
#include "app/help_launcher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace notravo {

QString HelpFilePath(const QString& executablePath) {
  // In "/opt/app.d/notravo" the last dot belongs to a folder, so the result is
  // "/opt/app.d/notravo.HLP".
  return QString::fromStdString(HelpFileFor(executablePath.toStdString()));
}

bool DesktopHelpLauncher::Launch(const QString& helpFile, unsigned /*nContext*/) {
  // Desktop viewers take no topic numbers; the file opens at its start.
  if (!QFileInfo(helpFile).isFile()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
}

void RequestHelp(QWidget& window, unsigned nContext, IHelpLauncher& launcher) {
  const QString file = HelpFilePath(QCoreApplication::applicationFilePath());
  if (launcher.Launch(file, nContext)) return;
  QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                  QString::fromLatin1(kHelpFailedText), QMessageBox::Ok, &window);
  box.setObjectName(QStringLiteral("HelpFailedBox"));
  box.exec();
}

}  // namespace notravo
