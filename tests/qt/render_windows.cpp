// Renders both windows to PNG files in the current folder, for a person to
// look at: tempo_window.png (after typing 120) and about_box.png.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "ui/qt/about_window.h"
#include "ui/qt/tempo_window.h"
#include "ui/resource.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  notravo::QtTempoDialog dialog;
  dialog.show();
  QTest::keyClicks(dialog.Control(notravo::IDC_BPM), QStringLiteral("120"));
  dialog.grab().save(QStringLiteral("tempo_window.png"));
  notravo::QtAboutDialog about(dialog, {});
  about.show();
  about.grab().save(QStringLiteral("about_box.png"));
  return 0;
}
