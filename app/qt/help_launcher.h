// Opening the help file. The program ships none; a missing file, a viewer
// that cannot start or one that ends with a failure status is answered by
// "Failed to launch help.".
#pragma once

#include <QString>
#include <functional>

#include "app/help_file.h"

class QWidget;

namespace notravo {

// The executable's path with ".HLP" in place of its extension (appended when
// it has none).
QString HelpFilePath(const QString& executablePath);

class IHelpLauncher {
 public:
  // Opens the file on the topic without waiting for the viewer. failed runs
  // once if it could not, either before Launch returns or later, from the
  // event loop; never on success.
  virtual void Launch(const QString& helpFile, unsigned nContext, std::function<void()> failed) = 0;

 protected:
  ~IHelpLauncher() = default;
};

// The desktop's handler for the file, xdg-open, started without a shell with
// the file's absolute path as its one argument. Its end is watched from the
// event loop: a handler that cannot start or ends with a status other than 0
// is a failure.
class DesktopHelpLauncher final : public IHelpLauncher {
 public:
  void Launch(const QString& helpFile, unsigned nContext, std::function<void()> failed) override;
};

// Asks the launcher; on failure shows the message box, titled with the
// application's name, over the window that asked (while it still exists).
void RequestHelp(QWidget& window, unsigned nContext, IHelpLauncher& launcher);

}  // namespace notravo
