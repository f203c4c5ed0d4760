// Build tool: writes the application icon as PNG files for the desktop's icon
// theme, from the one pixel source.
// usage: notravo-export-icons OUTPUT_FOLDER   (writes 16x16/NAME.png, 32x32/NAME.png)
#include <QDir>
#include <QImage>
#include <cstdio>

#include "ui/icon_pixels.h"
#include "ui/resource.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: notravo-export-icons OUTPUT_FOLDER ICON_NAME\n", stderr);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  for (const notravo::IconImage& image : notravo::IconImages()) {
    if (image.nIconId != notravo::IDR_MAINFRAME || image.nColours != 16) continue;
    const QString size = QStringLiteral("%1x%1").arg(image.nSize);
    if (!out.mkpath(size) || !QImage(image.xpm).save(out.filePath(
                                 size + "/" + QString::fromLocal8Bit(argv[2]) + ".png"))) {
      std::fprintf(stderr, "notravo-export-icons: cannot write the %s icon\n", qPrintable(size));
      return 1;
    }
  }
  return 0;
}
