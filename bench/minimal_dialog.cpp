// The floor for any Qt 6 program: an application object and one small dialog.
#include <QApplication>
#include <QDialog>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("floor"));
  QLabel label(QStringLiteral("Hello"), &dialog);
  return dialog.exec();
}
