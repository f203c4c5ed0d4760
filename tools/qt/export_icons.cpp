// Build tool: writes the application icon as PNG files for the desktop's icon
// theme, at every size of kThemeIconSizes, from the one pixel source.
// usage: notravo-export-icons OUTPUT_FOLDER ICON_NAME   (writes NxN/ICON_NAME.png)
#include <QDir>
#include <QImage>
#include <cstdio>

#include "ui/qt/pixel_art.h"
#include "ui/resource.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: notravo-export-icons OUTPUT_FOLDER ICON_NAME\n", stderr);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  for (const int size : notravo::kThemeIconSizes) {
    const QString folder = QStringLiteral("%1x%1").arg(size);
    const QImage image = notravo::PixelArtImage(notravo::IDR_MAINFRAME, size);
    if (image.isNull() || !out.mkpath(folder) ||
        !image.save(out.filePath(folder + "/" + QString::fromLocal8Bit(argv[2]) + ".png"))) {
      std::fprintf(stderr, "notravo-export-icons: cannot write the %s icon\n", qPrintable(folder));
      return 1;
    }
  }
  return 0;
}
