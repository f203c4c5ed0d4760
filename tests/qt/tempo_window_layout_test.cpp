// The calculator window and the About box as a user sees them before anything
// reacts: geometry, kinds, texts, styles, tab order, menu and icons.
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <cmath>
#include <limits>

#include "core/note_table.h"
#include "qt_fixture.h"
#include "ui/icon_pixels.h"
#include "ui/qt/about_window.h"
#include "ui/qt/dialog_builder.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"

using namespace notravo;
using notravo::testing::Find;
using notravo::testing::OpenTempoWindow;

namespace {

// The rule itself, stated independently: units times base over 4 (or 8),
// to the nearest pixel.
QRect Expected(int x, int y, int cx, int cy, const QFont& font) {
  const QFontMetrics metrics(font);
  // Dividing by 4.0 and 8.0 keeps the fraction, which matters because the scale is rarely a whole
  // number. With an average width of 7 and a height of 15, the factors are 1.75 and 1.875, so 183
  // by 227 units become 320.25 and 425.625, rounded to 320 by 426 pixels.
  const double w = metrics.averageCharWidth() / 4.0;
  const double h = metrics.height() / 8.0;
  // Position and size are rounded separately, so a right or bottom edge is the sum of two rounded
  // values and not the rounded sum. std::lround takes halves away from zero.
  return {static_cast<int>(std::lround(x * w)), static_cast<int>(std::lround(y * h)),
          static_cast<int>(std::lround(cx * w)), static_cast<int>(std::lround(cy * h))};
}

}  // namespace

// Each slot opens a window of its own, so no text, focus or checked state carries over from one
// test to the next. A slot whose name ends in _data supplies the rows for the slot of the same
// name without that ending.
class TempoWindowLayoutTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void fontIsFixedPitchNinePoints() {
    auto dialog = OpenTempoWindow();
    // QFontInfo describes the font that was actually matched, not the one requested, so this test
    // also needs the named family to be installed on the machine that runs it.
    const QFontInfo info(Find<QLineEdit>(*dialog, IDC_BPM)->font());
    QVERIFY(info.fixedPitch());
    QCOMPARE(info.pointSize(), 9);
    QCOMPARE(info.family(), QStringLiteral("Liberation Mono"));
  }

  void clientAreaIsFixedAt183By227Units() {
    auto dialog = OpenTempoWindow();
    QWidget* client = dialog->findChild<QWidget*>(QStringLiteral("client"));
    QVERIFY(client != nullptr);
    const QRect expected = Expected(0, 0, 183, 227, client->font());
    QCOMPARE(client->size(), expected.size());
    // Fixed size: the window cannot be resized, minimised or maximised.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    const Qt::WindowFlags flags = dialog->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(dialog->parentWidget() == nullptr);  // own taskbar entry, no owner
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Notravo v1.1.2"));
    // QRect::bottom() is the last row inside the rectangle, so the strict comparison still lets
    // the client area start directly below the bar: a bar ending at row 19 allows a top of 20.
    QCOMPARE(dialog->objectName(), QStringLiteral("IDD_TEMPO_DIALOG"));
    // The menu bar lies above the client area, outside it.
    QVERIFY(dialog->MenuBar()->geometry().bottom() < client->geometry().top());
  }

  void everyControlFollowsTheDialogUnitRule_data() {
    QTest::addColumn<int>("order");
    const auto& controls = TempoDialogTemplate().controls;
    for (int i = 0; i < static_cast<int>(controls.size()); ++i) {
      const auto& c = controls[static_cast<std::size_t>(i)];
      // A control without a name is labelled by its quoted text. The number in front keeps the row
      // labels distinct when names repeat; it counts from 1, while the value passed on is the
      // index from 0.
      const QString name = c.pszName[0] ? QString::fromLatin1(c.pszName)
                                        : QStringLiteral("\"%1\"").arg(QLatin1String(c.pszText));
      QTest::addRow("%d %s", i + 1, qPrintable(name)) << i;
    }
  }
  void everyControlFollowsTheDialogUnitRule() {
    QFETCH(int, order);
    auto dialog = OpenTempoWindow();
    QWidget* client = dialog->findChild<QWidget*>(QStringLiteral("client"));
    const QList<QWidget*> children = client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The count comes before any indexing: one extra or missing child would shift the positions,
    // and template entries would then be compared with the wrong widgets.
    QCOMPARE(children.size(), 64);
    const auto& c = TempoDialogTemplate().controls[static_cast<std::size_t>(order)];
    // Qt moves a child within this list when it is raised or lowered, so the pairing by index
    // holds only while the window does neither.
    QWidget* widget = children[order];  // children are kept in creation order
    QRect expected = Expected(c.x, c.y, c.cx, c.cy, client->font());
    // Position and width still come from the template; only the height is replaced. At a character
    // height of 15, 12 units are 22.5 pixels, which rounds to 23.
    if (c.kind == ControlKind::DropDownList) {
      expected.setHeight(Expected(0, 0, 0, 12, client->font()).height());  // the closed field
    }
    QCOMPARE(widget->geometry(), expected);
    // A widget counts as visible only when its ancestors are shown too, so this relies on the
    // window having been shown already.
    QVERIFY(widget->isVisible());
    QVERIFY(widget->isEnabled());
  }

  void gridFollowsTheNoteTable() {
    auto dialog = OpenTempoWindow();
    QWidget* client = dialog->findChild<QWidget*>(QStringLiteral("client"));
    const QList<QWidget*> children = client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Row tops in dialog units. The steps are uneven (15 before the fourth row, 18 before the
    // fifth, 16 elsewhere), so they are listed and not computed.
    const int rowY[9] = {53, 69, 85, 100, 118, 134, 150, 166, 182};
    for (int i = 0; i < static_cast<int>(kNoteValueTable.size()); ++i) {
      // The note table, the result boxes and the captions run in parallel: index i must mean the
      // same note in all three.
      const auto& note = kNoteValueTable[static_cast<std::size_t>(i)];
      auto* result = Find<QLineEdit>(*dialog, kResultBoxes[static_cast<std::size_t>(i)].nId);
      // The captions are consecutive children starting at index 35. The cast gives null for
      // anything but a label, which the next check turns into a failure.
      auto* caption = qobject_cast<QLabel*>(children[35 + i]);
      QVERIFY(caption != nullptr);
      QCOMPARE(caption->text(), QString::fromLatin1(note.pszCaption));
      // The index runs down a column before moving to the next. For i = 13 the column is 1 and the
      // row index 4, so the box belongs at x 85, y 118 and its caption at x 62.
      const int column = i / 9;
      QCOMPARE(result->geometry(), Expected(24 + 61 * column, rowY[i % 9], 36, 14, client->font()));
      QCOMPARE(caption->geometry(), Expected(1 + 61 * column, rowY[i % 9], 21, 14, client->font()));
      QVERIFY(result->isReadOnly());
      QVERIFY(result->alignment() & Qt::AlignRight);
      QVERIFY(result->text().isEmpty());
      QVERIFY(result->hasFrame());
      // Straight notes (rows 1, 4, 7) carry the heavier border.
      const bool straight = i % 3 == 0;
      // Comparing the two booleans checks both directions: straight notes must have the WinPanel
      // shape and the others must not. As 9 is a multiple of 3, i % 3 picks the same rows in every
      // column.
      QCOMPARE(caption->frameShape() == QFrame::WinPanel, straight);
      QCOMPARE(caption->frameShadow(), QFrame::Sunken);
    }
    QCOMPARE(children[35]->objectName(), QStringLiteral("IDC_NOTE_LABEL"));
  }

  void kindsTextsAndStyles() {
    auto dialog = OpenTempoWindow();
    auto* bpm = Find<QLineEdit>(*dialog, IDC_BPM);
    QVERIFY(!bpm->isReadOnly());
    QVERIFY(bpm->alignment() & Qt::AlignLeft);
    // A QLineEdit starts with a limit of 32767 characters, so this value is reached only if the
    // limit was raised explicitly.
    QCOMPARE(bpm->maxLength(), std::numeric_limits<int>::max());  // no limit of the window's own
    auto* list = Find<QComboBox>(*dialog, IDC_SAMPLERATE);
    QVERIFY(!list->isEditable());
    const std::pair<int, const char*> buttons[] = {{IDC_UNIT_MS, "milliseconds"},
                                                   {IDC_UNIT_HZ, "hertz"},
                                                   {IDC_UNIT_SAMPLES, "samples"},
                                                   {IDC_DOUBLE, "x 2"},
                                                   {IDC_HALVE, "/ 2"}};
    for (const auto& [id, text] : buttons) {
      auto* button = Find<QPushButton>(*dialog, id);
      QCOMPARE(button->text(), QString::fromLatin1(text));
      // The three unit buttons hold a checked state; doubling and halving are plain push buttons.
      QCOMPARE(button->isCheckable(), id != IDC_DOUBLE && id != IDC_HALVE);
      QVERIFY(!button->isDefault());
    }
    auto* status = Find<QLabel>(*dialog, IDC_STATUS);
    QCOMPARE(status->text(), QStringLiteral(" Status:"));
    QVERIFY(!status->wordWrap());
    QVERIFY(status->alignment() & Qt::AlignLeft);
    QCOMPARE(status->accessibleName(), QString());  // a screen reader reads its text
    QCOMPARE(bpm->accessibleName(), QStringLiteral("Tempo in BPM"));
    QCOMPARE(list->accessibleName(), QStringLiteral("Sample rate"));
    QCOMPARE(Find<QLineEdit>(*dialog, IDC_NOTE_1_16D)->accessibleName(),
             QStringLiteral("dotted 16th note"));
    QCOMPARE(Find<QLineEdit>(*dialog, IDC_NOTE_1_4T)->accessibleName(),
             QStringLiteral("quarter-note triplet"));
  }

  void longStatusIsCutNotWrapped() {
    auto dialog = OpenTempoWindow();
    auto* status = Find<QLabel>(*dialog, IDC_STATUS);
    const QSize before = status->size();
    dialog->SetItemText(IDC_STATUS, " Status: Beat lengths in samples @ 100000.00 BPM");
    // The text changed but the size must not, which catches a label that grows to fit its content.
    QCOMPARE(status->size(), before);
    QVERIFY(!status->wordWrap());
  }

  void longResultIsKeptWholeAndShownFromItsStart() {
    auto dialog = OpenTempoWindow();
    auto* box = Find<QLineEdit>(*dialog, IDC_NOTE_1_1);
    // These 22 characters cannot fit: a box is 36 units wide, which at 4 units per average
    // character is room for nine, less the frame.
    const std::string longResult = "1234567890123456789.00";
    dialog->SetItemText(IDC_NOTE_1_1, longResult);
    QCOMPARE(box->text(), QString::fromStdString(longResult));
    // Setting the text of a QLineEdit leaves the cursor at the end and scrolls there, which would
    // hide the leading digits. Position 0 keeps the most significant ones in view.
    QCOMPARE(box->cursorPosition(), 0);
    // Reusing the same box also shows that the cursor position from the long result does not
    // stick: "500.00" has six characters, so 6 is its end.
    dialog->SetItemText(IDC_NOTE_1_1, "500.00");
    QCOMPARE(box->cursorPosition(), 6);  // a short one is not scrolled at all
  }

  // The whole Tab cycle, forwards and backwards, with keys delivered to the
  // window as the platform delivers them. The unit buttons are never tab
  // stops: not at opening, and not after a click on one of them (Qt would
  // make the checked button of an exclusive group one).
  void tabVisitsTheStopsInTemplateOrder_data() {
    QTest::addColumn<QList<int>>("clicked");
    // An empty list skips the click loop, so this row walks the window as it opened.
    QTest::addRow("at opening") << QList<int>{};
    QTest::addRow("after a click on hertz") << QList<int>{IDC_UNIT_HZ};
    QTest::addRow("after clicks on samples, then milliseconds")
        << QList<int>{IDC_UNIT_SAMPLES, IDC_UNIT_MS};
    QTest::addRow("after a click on the checked button") << QList<int>{IDC_UNIT_MS};
  }
  void tabVisitsTheStopsInTemplateOrder() {
    QFETCH(QList<int>, clicked);
    auto dialog = OpenTempoWindow();
    QTest::keyClicks(dialog->Control(IDC_BPM), QStringLiteral("120"));
    for (int id : clicked) {
      testing::ClickMiddle(*dialog->Control(id));
      // The state is polled while events are processed, because the click may take effect only
      // after the call returns.
      QTRY_VERIFY(dialog->IsButtonChecked(id));
      QCOMPARE(QApplication::focusWidget(), dialog->Control(IDC_BPM));  // the focus rule
    }
    // The list begins and ends with IDC_BPM, so it describes a closed cycle: 2 fields, 27 result
    // boxes, 2 buttons and the return make 32 names, reached with 31 key presses.
    QStringList expected = {QStringLiteral("IDC_BPM"), QStringLiteral("IDC_SAMPLERATE")};
    for (const auto& box : kResultBoxes) {
      expected << dialog->Control(box.nId)->objectName();
    }
    expected << QStringLiteral("IDC_DOUBLE") << QStringLiteral("IDC_HALVE")
             << QStringLiteral("IDC_BPM");
    // Both walks depend on this starting point, and in the row without clicks nothing has checked
    // it yet.
    QCOMPARE(QApplication::focusWidget(), dialog->Control(IDC_BPM));
    QStringList forward = {QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 31; ++i) {
      // Taken before the key is sent, so that the lambda can tell whether the focus has left this
      // widget.
      QWidget* from = QApplication::focusWidget();
      testing::PressKey(*dialog, Qt::Key_Tab, {}, QStringLiteral("Tab"),
                        [from] { return QApplication::focusWidget() != from; });
      forward << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(forward, expected);
    // The forward walk has come round to IDC_BPM, so the backward walk starts there without moving
    // the focus first.
    QStringList backward = {QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 31; ++i) {
      QWidget* from = QApplication::focusWidget();
      // Qt reports Shift+Tab as Key_Backtab, not as Key_Tab with a modifier.
      testing::PressKey(*dialog, Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("shift+Tab"),
                        [from] { return QApplication::focusWidget() != from; });
      backward << QApplication::focusWidget()->objectName();
    }
    // Backwards the names run from IDC_BPM through IDC_HALVE and IDC_DOUBLE up to IDC_BPM again;
    // reversed, they must equal the same expected list.
    std::reverse(backward.begin(), backward.end());
    QCOMPARE(backward, expected);
  }

  void menuHasMnemonicsAndNoAccelerators() {
    auto dialog = OpenTempoWindow();
    const QList<QAction*> menus = dialog->MenuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
    QCOMPARE(menus[1]->text(), QStringLiteral("&Help"));
    QCOMPARE(menus[0]->menu()->actions().size(), 1);
    QCOMPARE(menus[0]->menu()->actions()[0]->text(), QStringLiteral("E&xit"));
    QCOMPARE(menus[1]->menu()->actions()[0]->text(), QStringLiteral("&About"));
    for (QAction* menu : menus) {
      // The ampersand mnemonics in the texts are separate from shortcut(), which stays empty
      // unless an accelerator is set.
      for (QAction* item : menu->menu()->actions()) QVERIFY(item->shortcut().isEmpty());
    }
  }

  void iconsHaveTheirSizesAndTransparentBackgrounds() {
    for (const IconImage& image : IconImages()) {
      const QImage pixels(image.xpm);
      QCOMPARE(pixels.width(), image.nSize);
      QCOMPARE(pixels.height(), image.nSize);
      QVERIFY(pixels.hasAlphaChannel());
      int transparent = 0;
      // Only black, greys, white and (the application icon) dark green.
      for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
          const QRgb p = pixels.pixel(x, y);
          // Transparent pixels are counted and skipped first, as their colour is never seen and
          // need not obey the palette.
          if (qAlpha(p) == 0) {
            ++transparent;
            continue;
          }
          const bool grey = qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
          // qRgb() yields full opacity, so the green must match in alpha as well as in colour.
          const bool green = p == qRgb(0, 128, 0) && image.nIconId == IDR_MAINFRAME;
          QVERIFY2(
              grey || green,
              qPrintable(QStringLiteral("icon %1 pixel %2,%3").arg(image.nIconId).arg(x).arg(y)));
        }
      }
      // More clear pixels than one full row: a picture 32 pixels wide needs at least 33 of its
      // 1024.
      QVERIFY(transparent > image.nSize);  // a transparent background around the picture
    }
    auto dialog = OpenTempoWindow();
    const QList<QSize> sizes = dialog->windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
  }

  void aboutBoxLayout() {
    auto dialog = OpenTempoWindow();
    // Declared after its parent, the box is destroyed before it. In the reverse order the parent
    // would delete a child that lives on the stack.
    QtAboutDialog about(*dialog, {});
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.windowTitle(), QStringLiteral("About Notravo"));
    QCOMPARE(about.objectName(), QStringLiteral("IDD_ABOUTBOX"));
    QCOMPARE(about.parentWidget(), dialog.get());
    QCOMPARE(about.size(), Expected(0, 0, 235, 55, about.font()).size());
    const QList<QLabel*> labels = about.findChildren<QLabel*>();
    QCOMPARE(labels.size(), 3);
    // The icon's position follows the dialog units, but its size is a fixed 32 by 32 pixels
    // whatever the font.
    QCOMPARE(labels[0]->geometry(),
             QRect(Expected(2, 2, 0, 0, about.font()).topLeft(), QSize(32, 32)));
    QCOMPARE(labels[0]->pixmap().size(), QSize(32, 32));
    QCOMPARE(labels[1]->text(), QStringLiteral("Notravo v1.1.2"));
    QCOMPARE(labels[1]->geometry(), Expected(29, 2, 119, 8, about.font()));
    QCOMPARE(labels[2]->text(), QStringLiteral("Copyright (C) 2026 The Notravo authors"));
    // Only the horizontal position of the notice is compared, so the other arguments are left at
    // zero.
    QCOMPARE(labels[2]->x(), Expected(28, 14, 0, 0, about.font()).x());
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("IDOK"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->geometry(), Expected(183, 2, 50, 14, about.font()));
    // The notice fits its line.
    QVERIFY(QFontMetrics(labels[2]->font()).horizontalAdvance(labels[2]->text()) <=
            labels[2]->width());
  }

  // Writes both pictures to the working directory, replacing those of an earlier run. Only the
  // saving is checked; the images are not compared with anything.
  void renderBothWindows() {
    auto dialog = OpenTempoWindow();
    QTest::keyClicks(dialog->Control(IDC_BPM), QStringLiteral("120"));
    QVERIFY(dialog->grab().save(QStringLiteral("tempo_window.png")));
    QtAboutDialog about(*dialog, {});
    about.show();
    QVERIFY(about.grab().save(QStringLiteral("about_box.png")));
  }
};

// Supplies main() with the QApplication that widgets need. The class is declared in a .cpp file
// with Q_OBJECT, so its moc code has to be included after it.
QTEST_MAIN(TempoWindowLayoutTest)
#include "tempo_window_layout_test.moc"
