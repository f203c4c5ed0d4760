// What a person reads in the real window, judged from rendered pixels: the
// results and the status line show their texts whole or, when wider than
// their box, from the start with whole glyphs; the dropped list shows every
// entry; the pixel art keeps its hard edges at every size.
#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>

#include "qt_fixture.h"
#include "ui/icon_pixels.h"
#include "ui/qt/classic_style.h"
#include "ui/qt/pixel_art.h"
#include "ui/resource.h"

using namespace notravo;
using notravo::testing::Find;
using notravo::testing::OpenTempoWindow;
using notravo::testing::Text;

namespace {

QString Difference(const QList<QRgb>& a, const QList<QRgb>& b) {
  if (a.size() != b.size()) return QStringLiteral("heights %1, %2").arg(a.size()).arg(b.size());
  for (int y = 0; y < a.size(); ++y) {
    if (a[y] != b[y])
      return QStringLiteral("row %1: %2 against %3").arg(y).arg(a[y], 0, 16).arg(b[y], 0, 16);
  }
  return {};
}

// One pixel column of a rendering, to compare columns of two renderings.
QList<QRgb> Column(const QImage& image, int x) {
  QList<QRgb> column;
  for (int y = 0; y < image.height(); ++y) column << image.pixel(x, y);
  return column;
}

bool IsInk(QRgb p) {
  return qBlue(p) >= 120 && qRed(p) <= 160 && qGreen(p) <= 160 && qBlue(p) > qRed(p) + 60;
}

bool ColumnHasInk(const QImage& image, int x) {
  for (int y = 0; y < image.height(); ++y) {
    if (IsInk(image.pixel(x, y))) return true;
  }
  return false;
}

// The same kind of control, as wide as any text needs: how the text looks
// when nothing of it is cut.
template <typename Widget>
std::unique_ptr<Widget> WideCopy(const Widget& original, const QString& text, int extra) {
  auto copy = std::make_unique<Widget>();
  copy->setStyle(original.style());
  copy->setFont(original.font());
  // Every role set, so none falls back to the application's palette.
  QPalette palette;
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto g = static_cast<QPalette::ColorGroup>(group);
      const auto r = static_cast<QPalette::ColorRole>(role);
      palette.setBrush(g, r, original.palette().brush(g, r));
    }
  }
  copy->setPalette(palette);
  copy->resize(original.width() + extra, original.height());
  if constexpr (std::is_same_v<Widget, QLineEdit>) {
    copy->setReadOnly(true);
    copy->setFrame(original.hasFrame());
    copy->setMaxLength(original.maxLength());
  } else {
    copy->setFrameStyle(original.frameStyle());
    copy->setLineWidth(original.lineWidth());
    copy->setIndent(original.indent());
  }
  copy->setAlignment(original.alignment());
  copy->setText(text);
  return copy;
}

QLineEdit* Bpm(const QtTempoDialog& dialog) {
  return Find<QLineEdit>(dialog, IDC_BPM);
}

void ChooseUnit(const QtTempoDialog& dialog, int nUnitId) {
  QTest::mouseClick(Find<QPushButton>(dialog, nUnitId), Qt::LeftButton);
}

}  // namespace

class VisibleTextTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void resultsShowWholeGlyphs_data() {
    QTest::addColumn<QString>("tempo");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("rate");  // index in the list
    QTest::addColumn<QString>("whole");
    // The commonest long result, the widest result that fits 9 characters
    // and one of 22, each in the whole-note box.
    QTest::newRow("8 characters") << "120" << IDC_UNIT_SAMPLES << 2 << "96000.00";
    QTest::newRow("9 characters") << "120" << IDC_UNIT_SAMPLES << 4 << "384000.00";
    QTest::newRow("ms at 1 BPM") << "1" << IDC_UNIT_MS << 4 << "240000.00";
    QTest::newRow("22 characters") << "1e-13" << IDC_UNIT_MS << 4 << "2399999999999999500.00";
  }
  void resultsShowWholeGlyphs() {
    QFETCH(QString, tempo);
    QFETCH(int, unit);
    QFETCH(int, rate);
    QFETCH(QString, whole);
    auto dialog = OpenTempoWindow();
    QGuiApplication::clipboard()->setText(tempo);  // "1e" alone is no number: pasted whole
    QTest::keySequence(Bpm(*dialog), QKeySequence::Paste);
    ChooseUnit(*dialog, unit);
    Find<QComboBox>(*dialog, IDC_SAMPLERATE)->setCurrentIndex(rate);
    auto* box = Find<QLineEdit>(*dialog, IDC_NOTE_1_1);
    QCOMPARE(box->text(), whole);  // the text is always whole, cut or not
    const QImage shown = box->grab().toImage();
    const int width = shown.width();
    const int extra = 40 * box->fontMetrics().averageCharWidth();
    const bool fits = box->fontMetrics().horizontalAdvance(whole) + 1 <= TextAreaWidth(*box);
    QCOMPARE(fits, whole.size() <= 8);  // 8 characters fit 36 units, as on Windows
    // Compared with a box that holds the text whole: a fitting text matches
    // at the right (right-aligned), a cut one at the left, from the inner
    // edge of the border to the right margin.
    auto wide = WideCopy(*box, whole, extra);
    if (!fits) wide->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QImage reference = wide->grab().toImage();
    const int shift = fits ? extra : 0;
    for (int x = kEditBorderPixels; x < width - kEditBorderPixels - kEditMarginPixels; ++x) {
      QVERIFY2(Column(shown, x) == Column(reference, x + shift),
               qPrintable(QStringLiteral("x %1: ").arg(x) +
                          Difference(Column(shown, x), Column(reference, x + shift))));
    }
    if (fits) {
      // Nothing of the text lies left of the box's text area.
      for (int x = 0; x < extra + kEditBorderPixels + kEditMarginPixels; ++x) {
        QVERIFY2(!ColumnHasInk(reference, x), qPrintable(QString::number(x)));
      }
    } else {
      QVERIFY(ColumnHasInk(shown, kEditBorderPixels + kEditMarginPixels + 1));  // the first glyph
    }
    // A cut result offers the whole text in its tip; a whole one none.
    QCOMPARE(box->toolTip(), fits ? QString() : whole);
  }

  void statusLineShowsWhole_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("status");
    QTest::newRow("ms") << IDC_UNIT_MS << " Status: Beat lengths in ms @ 120.00 BPM";
    QTest::newRow("hz") << IDC_UNIT_HZ << " Status: Beat lengths in hz @ 120.00 BPM";
    QTest::newRow("samples") << IDC_UNIT_SAMPLES << " Status: Beat lengths in samples @ 120.00 BPM";
  }
  void statusLineShowsWhole() {
    QFETCH(int, unit);
    QFETCH(QString, status);
    auto dialog = OpenTempoWindow();
    QTest::keyClicks(Bpm(*dialog), QStringLiteral("120"));
    ChooseUnit(*dialog, unit);
    auto* line = Find<QLabel>(*dialog, IDC_STATUS);
    QCOMPARE(line->text(), status);
    const QImage shown = line->grab().toImage();
    const int extra = 200;
    const QImage reference = WideCopy(*line, status, extra)->grab().toImage();
    const int edge = line->frameWidth();
    for (int x = edge; x < shown.width() - edge; ++x) {
      QVERIFY2(Column(shown, x) == Column(reference, x), qPrintable(QString::number(x)));
    }
    // Nothing of the text lies beyond the line's inner edge.
    for (int x = shown.width() - edge; x < reference.width(); ++x) {
      QVERIFY2(!ColumnHasInk(reference, x), qPrintable(QString::number(x)));
    }
  }

  void droppedListShowsAllFiveEntries() {
    auto dialog = OpenTempoWindow();
    auto* list = Find<QComboBox>(*dialog, IDC_SAMPLERATE);
    list->setFocus();
    list->showPopup();
    QAbstractItemView* view = list->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    QVERIFY(!view->verticalScrollBar()->isVisible());
    const QRect viewport = view->viewport()->rect();
    const QImage pixels = view->viewport()->grab().toImage();
    for (int row = 0; row < list->count(); ++row) {
      const QRect item = view->visualRect(list->model()->index(row, 0));
      QCOMPARE(item.height(), list->fontMetrics().height());  // one text line
      QVERIFY(viewport.contains(item));
      bool ink = false;
      for (int y = item.top(); y <= item.bottom() && !ink; ++y) {
        for (int x = item.left(); x <= item.right() && !ink; ++x) ink = IsInk(pixels.pixel(x, y));
      }
      QVERIFY2(ink, qPrintable(list->itemText(row)));
    }
    list->hidePopup();
  }

  void pixelArtScaledByWholeFactors_data() {
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("preferred");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("factor");
    for (const int size : kThemeIconSizes) {
      const int source = size == 24 || size == 48 ? 16 : size < 32 ? size : 32;
      QTest::addRow("application icon %d", size)
          << IDR_MAINFRAME << size << 0 << source << std::max(1, size / source);
    }
    QTest::addRow("x 2 image, 16 at 2x") << IDI_DOUBLE << 32 << 16 << 16 << 2;
    QTest::addRow("/ 2 image, 16 at 3x") << IDI_HALVE << 48 << 16 << 16 << 3;
    QTest::addRow("x 2 image, 32") << IDI_DOUBLE << 32 << 32 << 32 << 1;
  }
  void pixelArtScaledByWholeFactors() {
    QFETCH(int, icon);
    QFETCH(int, size);
    QFETCH(int, preferred);
    QFETCH(int, source);
    QFETCH(int, factor);
    QImage art;
    for (const IconImage& image : IconImages()) {
      if (image.nIconId == icon && image.nSize == source && image.nColours == 16) {
        art = QImage(image.xpm).convertToFormat(QImage::Format_ARGB32);
      }
    }
    QVERIFY(!art.isNull());
    const QImage scaled = PixelArtImage(icon, size, preferred);
    QCOMPARE(scaled.size(), QSize(size, size));
    const int offset = (size - source * factor) / 2;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const int sx = (x - offset) / factor;
        const int sy = (y - offset) / factor;
        const bool inside = x >= offset && y >= offset && sx < source && sy < source;
        const QRgb expected = inside ? art.pixel(sx, sy) : qRgba(0, 0, 0, 0);
        QVERIFY2(scaled.pixel(x, y) == expected, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
      }
    }
  }

  // Run with QT_SCALE_FACTOR=2 as well: the buttons' triangles are drawn from
  // the 16-pixel art at the device pixel ratio, not the 16 pixels of old.
  void buttonImagesFollowTheDevicePixelRatio() {
    auto dialog = OpenTempoWindow();
    for (const auto& [id, icon] : {std::pair{IDC_DOUBLE, IDI_DOUBLE}, {IDC_HALVE, IDI_HALVE}}) {
      auto* button = Find<QPushButton>(*dialog, id);
      const qreal ratio = button->devicePixelRatioF();
      if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
      }
      const int device = qRound(button->iconSize().width() * ratio);
      QImage drawn = button->icon().pixmap(button->iconSize(), ratio).toImage();
      QCOMPARE(drawn.size(), QSize(device, device));
      drawn.setDevicePixelRatio(1.0);
      QCOMPARE(drawn.convertToFormat(QImage::Format_ARGB32),
               PixelArtImage(icon, device, button->iconSize().width()));
    }
    const QList<QSize> sizes = dialog->windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32)));
    QCOMPARE(dialog->windowIcon()
                 .pixmap(QSize(64, 64), 1.0)
                 .toImage()
                 .convertToFormat(QImage::Format_ARGB32),
             PixelArtImage(IDR_MAINFRAME, 64));
  }
};

QTEST_MAIN(VisibleTextTest)
#include "visible_text_test.moc"
