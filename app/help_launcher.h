// Opening the help file. The program ships none; a missing file or a viewer
// that cannot start is answered by "Failed to launch help.".
#pragma once

#include <QString>

#include "app/help_file.h"

class QWidget;

namespace notravo {

// The executable's path with ".HLP" in place of its extension (appended when
// it has none).
QString HelpFilePath(const QString& executablePath);

class IHelpLauncher {
 public:
  // Opens the file on the topic; false when it could not.
  virtual bool Launch(const QString& helpFile, unsigned nContext) = 0;

 protected:
  ~IHelpLauncher() = default;
};

// The desktop's default handler for the file, reached without a shell: the
// path goes to it as a file URL, never through a command line.
class DesktopHelpLauncher final : public IHelpLauncher {
 public:
  bool Launch(const QString& helpFile, unsigned nContext) override;
};

// Asks the launcher; on failure shows the message box, titled with the
// application's name, over the window that asked.
void RequestHelp(QWidget& window, unsigned nContext, IHelpLauncher& launcher);

}  // namespace notravo
