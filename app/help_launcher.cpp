#include "app/help_launcher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace notravo {

QString HelpFilePath(const QString& executablePath) {
  const QFileInfo info(executablePath);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot > 0 ? name.left(dot) : name;
  return info.dir().filePath(stem + QStringLiteral(".HLP"));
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
