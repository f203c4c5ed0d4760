// The real calculator window driven as a user would, with keys and clicks.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "core/format_two_decimals.h"
#include "core/note_table.h"
#include "core/number_text.h"
#include "paste_cases.h"
#include "qt_fixture.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"

using namespace notravo;
using notravo::testing::Find;
using notravo::testing::OpenTempoWindow;
using notravo::testing::Text;

namespace {

QLineEdit* Bpm(const QtTempoDialog& dialog) {
  // Find asserts that the control really is a QLineEdit, so in a debug build a wrong id stops here
  // and not at a later null pointer.
  return Find<QLineEdit>(dialog, IDC_BPM);
}

// Shown when the box is empty, zero or negative at a recalculation. The leading space is part of
// the status text, and the comparisons are exact.
const QString kPrompt = QStringLiteral(" Status: Please enter number above 0.");

// Text drawn in pure blue: antialiased glyphs give strongly blue pixels with
// little red or green, which neither grey faces nor black text have.
bool HasBlueText(const QImage& image) {
  // One matching pixel is enough. Pure blue (0, 0, 255) passes, and so does an edge blended to
  // (80, 80, 255); a grey of (210, 210, 210) fails on red and green, and black fails on blue.
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qBlue(p) >= 200 && qRed(p) <= 100 && qGreen(p) <= 100) return true;
    }
  }
  return false;
}

// The quarter note in samples at 120 BPM is half the sample rate.
QString QuarterAt120(const QString& rate) {
  // The integer division drops the half sample of an odd rate, so the remainder decides the
  // decimals: 48000 gives 24000.00, and 22051 would give 11025.50.
  return QString::number(rate.toInt() / 2) + (rate.toInt() % 2 ? ".50" : ".00");
}

// The calculator at 120 BPM in samples with the sample-rate list focused and
// dropped by Alt+Down, as a user opens it.
QComboBox* OpenListAt120Samples(QtTempoDialog& dialog) {
  QTest::keyClicks(Bpm(dialog), QStringLiteral("120"));
  QTest::mouseClick(Find<QPushButton>(dialog, IDC_UNIT_SAMPLES), Qt::LeftButton);
  auto* list = Find<QComboBox>(dialog, IDC_SAMPLERATE);
  // Has to come after the click on the unit button, as that click moves the focus back to the
  // tempo box. The key below goes to the window, which hands it to whichever widget has the focus.
  list->setFocus();
  QTest::keyClick(dialog.windowHandle(), Qt::Key_Down, Qt::AltModifier);
  // The dropped list is a window of its own, apart from the dialog. Keys and clicks sent before it
  // is exposed could miss it, so callers get the list once it is up; a list that fails to drop is
  // warned of here and fails the caller's own checks.
  if (!QTest::qWaitForWindowExposed(list->view()->window())) qWarning("the list did not drop");
  return list;
}

// A key as the window system delivers it, to whatever window has the keyboard
// (the dropped list while it is open).
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QWindow* target = QGuiApplication::focusWindow();
  // An open popup is preferred to the focus window, so the key reaches the dropped list whichever
  // window the platform reports as focused. Unlike testing::PressKey, this helper sends its keys
  // through QTest even on a real X display.
  if (QWidget* popup = QApplication::activePopupWidget()) target = popup->windowHandle();
  QTest::keyClick(target, key, modifiers);
}

// The results shown are those of the rate the list shows.
bool ResultsMatchTheList(const QtTempoDialog& dialog) {
  // Holds for a window at 120 BPM with the samples unit pressed, the state OpenListAt120Samples
  // sets up. With no rate chosen the text is empty and the window calculates with 41100, so the
  // quarter note must read 20550.00.
  const QString rate = Text(dialog, IDC_SAMPLERATE);
  return Text(dialog, IDC_NOTE_1_4) ==
         QuarterAt120(rate.isEmpty() ? QStringLiteral("41100") : rate);
}

}  // namespace

// Qt Test runs the private slots one by one; a slot whose name ends in _data fills the rows for
// the slot named without that ending. Each test opens a window of its own, so tempo, unit and rate
// start afresh. The clipboard is shared by the whole process, so a test that pastes sets it first.
class TempoWindowBehaviourTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void startState() {
    auto dialog = OpenTempoWindow();
    QCOMPARE(QApplication::focusWidget(), Bpm(*dialog));
    QVERIFY(Bpm(*dialog)->text().isEmpty());
    QVERIFY(Find<QPushButton>(*dialog, IDC_UNIT_MS)->isChecked());
    QVERIFY(!Find<QPushButton>(*dialog, IDC_UNIT_HZ)->isChecked());
    auto* list = Find<QComboBox>(*dialog, IDC_SAMPLERATE);
    // Minus one means that no entry is chosen: the field is blank until the user picks a rate.
    QCOMPARE(list->currentIndex(), -1);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    QCOMPARE(entries, (QStringList{"22050", "41100", "48000", "96000", "192000"}));
    for (const auto& box : kResultBoxes) QVERIFY(Text(*dialog, box.nId).isEmpty());
    // The bare label, not the prompt: the window asks for a number only once an edit or a click
    // has made it recalculate.
    QCOMPARE(Text(*dialog, IDC_STATUS), QStringLiteral(" Status:"));
  }

  void typingRecalculates() {
    auto dialog = OpenTempoWindow();
    QTest::keyClicks(Bpm(*dialog), QStringLiteral("12"));
    // A quarter note lasts 60000 / BPM milliseconds, so 12 gives 5000. The next key makes the
    // tempo 125 and the quarter note 480, and the whole note is four times that, 1920.
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("5000.00"));
    QTest::keyClick(Bpm(*dialog), Qt::Key_5);
    QCOMPARE(Text(*dialog, IDC_STATUS), QStringLiteral(" Status: Beat lengths in ms @ 125.00 BPM"));
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("480.00"));
    QCOMPARE(Text(*dialog, IDC_NOTE_1_1), QStringLiteral("1920.00"));
    QCOMPARE(QApplication::focusWidget(), Bpm(*dialog));
  }

  void refusedKeysRestoreTextAndSelection_data() {
    // start is typed into the box, selStart and selLength set the selection (length 0 is a bare
    // caret), and typed is the key to be refused. An e at the end is refused because "12e" is not
    // a complete number; between two digits it is accepted, as backspaceRestoresTheSavedSelection
    // shows.
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("typed");
    QTest::addRow("letter at the end") << "12" << 2 << 0 << "x";
    QTest::addRow("letter over the whole text") << "120" << 0 << 3 << "x";
    QTest::addRow("exponent letter at the end") << "12" << 2 << 0 << "e";
    QTest::addRow("blank after the number") << "5" << 1 << 0 << " ";
    QTest::addRow("second point") << "1.5" << 3 << 0 << ".";
  }
  void refusedKeysRestoreTextAndSelection() {
    QFETCH(QString, start);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, typed);
    auto dialog = OpenTempoWindow();
    QLineEdit* bpm = Bpm(*dialog);
    QTest::keyClicks(bpm, start);
    // Taken before the refused key. An edit that slipped through, or a recalculation from the
    // wrong text, would change it.
    const QString results = Text(*dialog, IDC_NOTE_1_4);
    bpm->setSelection(selStart, selLength);
    QTest::keyClicks(bpm, typed);
    QCOMPARE(bpm->text(), start);
    // QLineEdit reports -1 as the selection start when nothing is selected, so the rows with a
    // bare caret expect that and not selStart.
    QCOMPARE(bpm->selectionStart(), selLength ? selStart : -1);
    // setSelection leaves the caret at the end of the selection. For "120" selected whole that is
    // 0 + 3 = 3, and the restored state must put it there again.
    QCOMPARE(bpm->cursorPosition(), selStart + selLength);
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), results);  // recalculated from the restored text
  }

  void pasteOverASelection() {
    auto dialog = OpenTempoWindow();
    QLineEdit* bpm = Bpm(*dialog);
    QTest::keyClicks(bpm, QStringLiteral("120"));
    QGuiApplication::clipboard()->setText(QStringLiteral("12 beats"));
    // Selects "20". Pasting "12 beats" over it would make "112 beats", which is not a number, so
    // the text and this selection must both come back.
    bpm->setSelection(1, 2);
    QTest::keySequence(bpm, QKeySequence::Paste);
    QCOMPARE(bpm->text(), QStringLiteral("120"));
    QCOMPARE(bpm->selectedText(), QStringLiteral("20"));
    QGuiApplication::clipboard()->setText(QStringLiteral("140"));
    // With everything selected the paste replaces the text, so the box holds 140 alone.
    bpm->selectAll();
    QTest::keySequence(bpm, QKeySequence::Paste);
    QCOMPARE(bpm->text(), QStringLiteral("140"));
    QCOMPARE(Text(*dialog, IDC_STATUS), QStringLiteral(" Status: Beat lengths in ms @ 140.00 BPM"));
  }

  // The shared table of pastes with line breaks, through the clipboard and
  // the paste key as the window system delivers it: the tempo box shows what
  // the other platform's box shows, and the results follow what it shows.
  void pastedLineBreaksGiveTheSameTextAsOnWindows() {
    for (const stories::PasteCase& c : stories::PasteCases()) {
      // A fresh window for each case, so no status, saved selection or text is carried from one
      // paste to the next.
      auto dialog = OpenTempoWindow();
      QLineEdit* bpm = Bpm(*dialog);
      QTest::keyClicks(bpm, QString::fromStdString(c.before));
      // The table gives the start and the end of the selection, while setSelection wants a start
      // and a length: 1 and 3 become 1 and 2.
      bpm->setSelection(static_cast<int>(c.nSelStart), static_cast<int>(c.nSelEnd - c.nSelStart));
      QGuiApplication::clipboard()->setText(QString::fromStdString(c.pasted));
      const QString statusBefore = Text(*dialog, IDC_STATUS);
      const QString shown = QString::fromStdString(c.shown);
      // The condition matters on a real X display, where the key arrives some time after xdotool
      // returns. For a paste that inserts nothing it stays false, so PressKey waits out its limit
      // and the checks below still see a settled window.
      testing::PressKey(*dialog, Qt::Key_V, Qt::ControlModifier, QStringLiteral("ctrl+v"),
                        [&] {  // every paste of the table that inserts text changes the status
                          return c.kept != c.before && Text(*dialog, IDC_STATUS) != statusBefore;
                        });
      // The cases share one test function, so the message carries the case's name to tell which
      // one failed.
      QVERIFY2(bpm->text() == shown, c.pszName);
      // A paste that inserts nothing changes nothing, not even the status.
      const QString status =
          c.kept == c.before ? statusBefore
          : c.shown.empty()
              ? kPrompt
              : QStringLiteral(" Status: Beat lengths in ms @ %1 BPM")
                    .arg(QString::fromStdString(FormatTwoDecimals(ReadNumber(c.shown))));
      // One of three texts is expected: the old status when nothing was inserted, the prompt when
      // the box ends up empty, and otherwise the tempo read from the shown text with two decimals,
      // so a box showing 120 gives "@ 120.00 BPM".
      QVERIFY2(Text(*dialog, IDC_STATUS) == status, c.pszName);
    }
  }

  // Every other way text gets into the box is cut the same way: the other
  // paste key, the context menu's Paste, and an insertion as a drop makes it.
  void everyInsertionIsCutAtItsFirstLineFeed() {
    auto dialog = OpenTempoWindow();
    QLineEdit* bpm = Bpm(*dialog);
    // The carriage return before the line feed must not stay in the box either: the text is
    // exactly "120", with the caret after its last digit.
    QGuiApplication::clipboard()->setText(QStringLiteral("120\r\n"));
    testing::PressKey(*dialog, Qt::Key_Insert, Qt::ShiftModifier, QStringLiteral("shift+Insert"),
                      [bpm] { return !bpm->text().isEmpty(); });
    QCOMPARE(bpm->text(), QStringLiteral("120"));
    QCOMPARE(bpm->cursorPosition(), 3);

    bpm->setCursorPosition(1);
    // Inserted after the first digit, "5\n6" is cut to "5", so "120" becomes "1520"; the 6 after
    // the line feed is dropped, and so is the line feed.
    bpm->insert(QStringLiteral("5\n6"));
    QCOMPARE(bpm->text(), QStringLiteral("1520"));
    QCOMPARE(Text(*dialog, IDC_STATUS),
             QStringLiteral(" Status: Beat lengths in ms @ 1520.00 BPM"));

    bpm->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("90\n"));
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                bpm->mapToGlobal(QPoint(2, 2)));
    // sendEvent returns once the box has handled the event, so the menu is already open on the
    // next line and no wait is needed.
    QApplication::sendEvent(bpm, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
      // The text holds an ampersand for the mnemonic and may end in the shortcut's name, so the
      // ampersand is removed and just the beginning compared. text() returns a copy, so the menu's
      // own label stays as it is.
      if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Paste")))
        paste = action;
    }
    QVERIFY(paste != nullptr);
    // Triggering the action runs the paste without a click on the menu, so the menu stays open and
    // has to be closed by hand.
    paste->trigger();
    menu->close();
    QCOMPARE(bpm->text(), QStringLiteral("90"));
  }

  void backspaceRestoresTheSavedSelection() {
    auto dialog = OpenTempoWindow();
    QLineEdit* bpm = Bpm(*dialog);
    QTest::keyClicks(bpm, QStringLiteral("15"));
    QTest::keyClick(bpm, Qt::Key_Left);
    // Typed with the caret between 1 and 5, at position 1. The result "1e5" is a complete number,
    // so it is accepted, and position 1 is now the saved caret.
    QTest::keyClick(bpm, Qt::Key_E);
    QCOMPARE(bpm->text(), QStringLiteral("1e5"));
    QTest::keyClick(bpm, Qt::Key_End);
    // Would leave "1e", which is refused. The caret then goes to 1, where it stood when the e was
    // typed, and not to 3, where it stood before this key: Backspace restores the saved selection
    // and does not save one itself.
    QTest::keyClick(bpm, Qt::Key_Backspace);
    QCOMPARE(bpm->text(), QStringLiteral("1e5"));
    QCOMPARE(bpm->cursorPosition(), 1);
    QVERIFY(!bpm->hasSelectedText());
    // Delete sends no character but still passes the filter.
    QTest::keyClick(bpm, Qt::Key_End);
    // Puts the caret between the e and the 5, so that Delete would remove the 5 and leave "1e",
    // which is refused like the Backspace above.
    QTest::keyClick(bpm, Qt::Key_Left);
    QTest::keyClick(bpm, Qt::Key_Delete);
    QCOMPARE(bpm->text(), QStringLiteral("1e5"));
    // Deleting everything empties the box and asks for a number.
    bpm->selectAll();
    QTest::keyClick(bpm, Qt::Key_Backspace);
    // An empty box is no number either, yet it is accepted: otherwise the user could not clear the
    // tempo.
    QCOMPARE(bpm->text(), QString());
    QCOMPARE(Text(*dialog, IDC_STATUS), kPrompt);
    // 60000 / 100000 is 0.60. An empty box changes the status but leaves the earlier results
    // standing.
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("0.60"));  // results of 1e5 stay
  }

  void scalingButtons_data() {
    QTest::addColumn<QString>("tempo");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("expectedTempo");
    QTest::addColumn<QString>("expectedStatus");
    // Recalculations: the nested ones of the write (one when the written text
    // is accepted; the restoring write's and the write's own when refused),
    // then the handler's own.
    QTest::addColumn<int>("recalculations");
    // The write of 240.00 recalculates once through the edit notification, and the button's
    // handler once more.
    QTest::addRow("double 120") << "120" << IDC_DOUBLE << "240.00"
                                << " Status: Beat lengths in ms @ 240.00 BPM" << 2;
    // Half of 120.25 is 60.125, which lies exactly between two texts and goes up to 60.13. The
    // status shows the tempo as written back, so it agrees with the box.
    QTest::addRow("halve 120.25") << "120.25" << IDC_HALVE << "60.13"
                                  << " Status: Beat lengths in ms @ 60.13 BPM" << 2;
    // Half of 0.01 is 0.005, which rounds to 0.01 again. The write still counts as an edit
    // although the text is unchanged, so there are two recalculations here as well.
    QTest::addRow("halve 0.01 writes the same text")
        << "0.01" << IDC_HALVE << "0.01"
        << " Status: Beat lengths in ms @ 0.01 BPM" << 2;
    // Without a number above 0 there is nothing to scale. The box is not written, so "0" does not
    // turn into "0.00", and the one recalculation is the button's own.
    QTest::addRow("double empty") << "" << IDC_DOUBLE << "" << kPrompt << 1;
    QTest::addRow("halve zero") << "0" << IDC_HALVE << "0" << kPrompt << 1;
    QTest::addRow("halve negative") << "-5" << IDC_HALVE << "-5" << kPrompt << 1;
    // Twice 1e308 is past the range of a double, so the written text is refused and the old one
    // put back, which makes three recalculations. The status spells 1e308 out as a 1 with 15 + 293
    // = 308 zeros.
    QTest::addRow("double past the largest double keeps the tempo")
        << "1e308" << IDC_DOUBLE << "1e308"
        << " Status: Beat lengths in ms @ 1000000000000000" + QString(293, QLatin1Char('0')) +
               ".00 BPM"
        << 3;
  }
  void scalingButtons() {
    QFETCH(QString, tempo);
    QFETCH(int, button);
    QFETCH(QString, expectedTempo);
    QFETCH(QString, expectedStatus);
    QFETCH(int, recalculations);
    auto dialog = OpenTempoWindow();
    // Set as one text and not typed: key by key, "1e308" would pass through "1e", which the filter
    // refuses. It also comes before the spy, so its own recalculation is not counted.
    Bpm(*dialog)->setText(tempo);
    QSignalSpy forwarded(dialog.get(), &QtTempoDialog::commandForwarded);
    QTest::mouseClick(Find<QPushButton>(*dialog, button), Qt::LeftButton);
    // A write into the tempo box runs its nested recalculations first.
    QCOMPARE(forwarded.size(), recalculations);
    // Covers the commands before the last, so a count of 1 checks none here. With 3, the first two
    // must come from the tempo box and the last, checked below, from the button.
    for (int i = 0; i + 1 < recalculations; ++i) {
      QCOMPARE(forwarded[i], (QVariantList{IDC_BPM, kEditChanged}));
    }
    QCOMPARE(forwarded.last(), (QVariantList{button, kButtonClicked}));
    QCOMPARE(Bpm(*dialog)->text(), expectedTempo);
    QCOMPARE(Text(*dialog, IDC_STATUS), expectedStatus);
    QCOMPARE(QApplication::focusWidget(), Bpm(*dialog));
  }

  void unitClicksRecalculateAndFocusTheTempo() {
    auto dialog = OpenTempoWindow();
    QTest::keyClicks(Bpm(*dialog), QStringLiteral("120"));
    auto* hertz = Find<QPushButton>(*dialog, IDC_UNIT_HZ);
    QTest::mouseClick(hertz, Qt::LeftButton);
    QVERIFY(hertz->isChecked());
    QVERIFY(!Find<QPushButton>(*dialog, IDC_UNIT_MS)->isChecked());
    QCOMPARE(Text(*dialog, IDC_STATUS), QStringLiteral(" Status: Beat lengths in hz @ 120.00 BPM"));
    // Beats per second: 120 / 60 = 2.
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("2.00"));
    QCOMPARE(QApplication::focusWidget(), Bpm(*dialog));
    // Clicking the pressed button again keeps it pressed and refocuses.
    Find<QComboBox>(*dialog, IDC_SAMPLERATE)->setFocus();
    // The focus was moved to the list first, so finding it in the tempo box afterwards proves that
    // this click ran the handler, although the pressed button did not change.
    QTest::mouseClick(hertz, Qt::LeftButton);
    QVERIFY(hertz->isChecked());
    QCOMPARE(QApplication::focusWidget(), Bpm(*dialog));
    // With an invalid tempo the focus moves all the same.
    Bpm(*dialog)->clear();
    QTest::mouseClick(Find<QPushButton>(*dialog, IDC_UNIT_SAMPLES), Qt::LeftButton);
    QCOMPARE(Text(*dialog, IDC_STATUS), kPrompt);
    QCOMPARE(QApplication::focusWidget(), Bpm(*dialog));
  }

  void unitChosenByAssistiveTechnology() {
    auto dialog = OpenTempoWindow();
    QTest::keyClicks(Bpm(*dialog), QStringLiteral("120"));
    auto* samples = Find<QPushButton>(*dialog, IDC_UNIT_SAMPLES);
    QSignalSpy clicks(samples, &QPushButton::clicked);
    QSignalSpy forwarded(dialog.get(), &QtTempoDialog::commandForwarded);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(samples);
    QVERIFY(accessible != nullptr && accessible->actionInterface() != nullptr);
    // Toggles the button directly, as a screen reader may do. Qt then changes the checked state
    // without emitting clicked, so a window that listened for clicks alone would show the new unit
    // with the old results.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(samples->isChecked());
    QCOMPARE(clicks.size(), 0);  // no click came, yet the window recalculated once
    QCOMPARE(forwarded.size(), 1);
    QCOMPARE(Text(*dialog, IDC_STATUS),
             QStringLiteral(" Status: Beat lengths in samples @ 120.00 BPM"));
    // No rate is chosen, so the window calculates with 41100, and half of that is 20550.
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("20550.00"));
  }

  void eachClickRunsTheHandlerOnce_data() {
    QTest::addColumn<bool>("bySpace");
    QTest::addRow("mouse") << false;
    QTest::addRow("space") << true;
  }
  void eachClickRunsTheHandlerOnce() {
    QFETCH(bool, bySpace);
    auto dialog = OpenTempoWindow();
    QTest::keyClicks(Bpm(*dialog), QStringLiteral("120"));
    auto* hertz = Find<QPushButton>(*dialog, IDC_UNIT_HZ);
    // Created after the typing, so the recalculations of the three digits are not counted.
    QSignalSpy forwarded(dialog.get(), &QtTempoDialog::commandForwarded);
    if (bySpace) {
      hertz->setFocus();
      QTest::keyClick(hertz, Qt::Key_Space);
    } else {
      QTest::mouseClick(hertz, Qt::LeftButton);
    }
    // A click on a checkable button both toggles and clicks it. The two signals must lead to one
    // command, not two.
    QCOMPARE(forwarded.size(), 1);
    QCOMPARE(forwarded[0], (QVariantList{IDC_UNIT_HZ, kButtonClicked}));
    QVERIFY(hertz->isChecked());
    // The focus goes to the tempo box even when Space was pressed on the button itself.
    QCOMPARE(QApplication::focusWidget(), Bpm(*dialog));
  }

  void choosingSampleRates() {
    auto dialog = OpenTempoWindow();
    QTest::keyClicks(Bpm(*dialog), QStringLiteral("120"));
    QTest::mouseClick(Find<QPushButton>(*dialog, IDC_UNIT_SAMPLES), Qt::LeftButton);
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("20550.00"));  // none chosen: 41100
    auto* list = Find<QComboBox>(*dialog, IDC_SAMPLERATE);
    list->setFocus();
    // From no choice at all, Down picks the first entry. The list stays closed, and each step
    // chooses a rate and recalculates at once.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), QStringLiteral("22050"));
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("11025.00"));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    // Two more steps pass 41100 and reach 48000, half of which is 24000.
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("24000.00"));
    // Unlike the unit and scaling buttons, the list keeps the focus; otherwise the second Down
    // above would have gone to the tempo box.
    QCOMPARE(QApplication::focusWidget(), list);  // the focus stays
  }

  void enterAndEscapeDoNothing() {
    auto dialog = OpenTempoWindow();
    QLineEdit* bpm = Bpm(*dialog);
    QTest::keyClicks(bpm, QStringLiteral("120"));
    // Qt tells the main Return key from the Enter key of the number pad, so both are tried. A
    // plain QDialog would press its default button on either and close on Escape.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QTest::keyClick(bpm, key);
      QVERIFY(dialog->isVisible());
      QCOMPARE(bpm->text(), QStringLiteral("120"));
      auto* twice = Find<QPushButton>(*dialog, IDC_DOUBLE);
      twice->setFocus();
      // Had the key pressed the button, the tempo would now read 240.00.
      QTest::keyClick(twice, key);  // a focused button is not pressed
      QCOMPARE(bpm->text(), QStringLiteral("120"));
      QVERIFY(dialog->isVisible());
    }
    // Space still presses a focused button; Tab still moves.
    auto* twice = Find<QPushButton>(*dialog, IDC_DOUBLE);
    twice->setFocus();
    QTest::keyClick(twice, Qt::Key_Space);
    QCOMPARE(bpm->text(), QStringLiteral("240.00"));
    // The doubling moved the focus to the tempo box, so Tab starts from there and reaches the
    // sample-rate list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Find<QComboBox>(*dialog, IDC_SAMPLERATE));
  }

  void openListStaysOpenOnEnterAndEscape() {
    auto dialog = OpenTempoWindow();
    auto* list = Find<QComboBox>(*dialog, IDC_SAMPLERATE);
    list->setFocus();
    list->showPopup();
    QWidget* popup = list->view()->window();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    for (const auto key : {Qt::Key_Return, Qt::Key_Escape}) {
      // Sent to the list's view, which handles the keys while the popup is open. Qt's own combo
      // box would close on either key, and Return would choose the highlighted entry.
      QTest::keyClick(list->view(), key);
      QVERIFY(popup->isVisible());
      QVERIFY(dialog->isVisible());
    }
    QCOMPARE(list->currentIndex(), -1);
    // Neither key closed the popup, so the test does it before the window goes.
    list->hidePopup();
  }

  void openListChoosesFromTheKeyboard() {
    auto dialog = OpenTempoWindow();
    QComboBox* list = OpenListAt120Samples(*dialog);
    QWidget* popup = list->view()->window();
    // Created after the helper has typed the tempo and clicked the unit, so the counts start from
    // zero with the list open.
    QSignalSpy forwarded(dialog.get(), &QtTempoDialog::commandForwarded);
    // Each key chooses at once and recalculates once; a key that leads to
    // the entry already chosen changes nothing.
    const std::tuple<Qt::Key, const char*, int> steps[] = {
        {Qt::Key_Down, "22050", 1},   {Qt::Key_Down, "41100", 1},      {Qt::Key_Up, "22050", 1},
        {Qt::Key_Up, "22050", 0},     {Qt::Key_End, "192000", 1},      {Qt::Key_Down, "192000", 0},
        {Qt::Key_Home, "22050", 1},   {Qt::Key_PageDown, "192000", 1}, {Qt::Key_PageUp, "22050", 1},
        {Qt::Key_9, "96000", 1},      {Qt::Key_1, "192000", 1},        {Qt::Key_4, "41100", 1},
        {Qt::Key_Return, "41100", 0}, {Qt::Key_Escape, "41100", 0},
    };
    // The steps build on each other. At either end Up and Down stop and do not wrap, and a page
    // covers all five entries. A typed digit searches onward from the current entry and wraps: 4
    // pressed on 192000 finds 41100, the first match from the top, and not 48000.
    for (const auto& [key, rate, recalculations] : steps) {
      // Typed characters a moment apart: each starts a search of its own.
      QTest::qWait(QApplication::keyboardInputInterval() + 50);
      // Makes the count below that of this key alone.
      forwarded.clear();
      PressKey(key);
      const QString what = QKeySequence(key).toString() + QStringLiteral(" -> ") + rate;
      QVERIFY2(popup->isVisible(), qPrintable(what));
      // The field shows the new rate while the list is still open: a key chooses at once, with no
      // Return to confirm it.
      QVERIFY2(Text(*dialog, IDC_SAMPLERATE) == QLatin1String(rate), qPrintable(what));
      QVERIFY2(forwarded.size() == recalculations, qPrintable(what));
      QVERIFY2(ResultsMatchTheList(*dialog), qPrintable(what));
      // The highlight follows the choice.
      QVERIFY2(list->view()->currentIndex().row() == list->currentIndex(), qPrintable(what));
    }
    QVERIFY(dialog->isVisible());
    list->hidePopup();
  }

  void openListClosesKeepingTheChoice_data() {
    // Key and modifiers travel as plain integers, which need no metatype registration, and are
    // cast back where they are used. focusMoves tells Tab, which goes on to the next control, from
    // the keys that just close the list.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("focusMoves");
    QTest::newRow("F4") << int(Qt::Key_F4) << 0 << false;
    QTest::newRow("Alt+Up") << int(Qt::Key_Up) << int(Qt::AltModifier) << false;
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << false;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << true;
  }
  void openListClosesKeepingTheChoice() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, focusMoves);
    auto dialog = OpenTempoWindow();
    QComboBox* list = OpenListAt120Samples(*dialog);
    // Chooses 192000 before the spy exists, so a command counted later could come from nothing but
    // the closing.
    PressKey(Qt::Key_End);
    QSignalSpy forwarded(dialog.get(), &QtTempoDialog::commandForwarded);
    PressKey(static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    // The popup may take a moment to go, so this polls where a single check could come too early.
    QTRY_VERIFY(!list->view()->window()->isVisible());
    QCOMPARE(Text(*dialog, IDC_SAMPLERATE), QStringLiteral("192000"));
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("96000.00"));
    QCOMPARE(forwarded.size(), 0);  // chosen already; closing recalculates nothing more
    // Tab leads from the list to the whole-note box; the other keys leave the focus on the list.
    QCOMPARE(QApplication::focusWidget(),
             focusMoves ? dialog->Control(IDC_NOTE_1_1) : static_cast<QWidget*>(list));
  }

  void openListChosenWithTheMouse() {
    auto dialog = OpenTempoWindow();
    QComboBox* list = OpenListAt120Samples(*dialog);
    QSignalSpy forwarded(dialog.get(), &QtTempoDialog::commandForwarded);
    QAbstractItemView* view = list->view();
    // An item view takes its mouse events on the viewport, and visualRect gives the entry's place
    // in the same coordinates. Row 2 is 48000, counting from 0.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(list->model()->index(2, 0)).center());
    QTRY_VERIFY(!view->window()->isVisible());
    QCOMPARE(Text(*dialog, IDC_SAMPLERATE), QStringLiteral("48000"));
    QCOMPARE(forwarded.size(), 1);
    QVERIFY(ResultsMatchTheList(*dialog));
  }

  // No way of closing the list leaves it showing one rate while the results
  // are those of another.
  void listAndResultsAgreeHoweverTheListCloses_data() {
    QTest::addColumn<QString>("how");
    for (const char* how : {"click on the field", "click elsewhere", "focus taken"}) {
      QTest::newRow(how) << how;
    }
  }
  void listAndResultsAgreeHoweverTheListCloses() {
    QFETCH(QString, how);
    auto dialog = OpenTempoWindow();
    QComboBox* list = OpenListAt120Samples(*dialog);
    PressKey(Qt::Key_Down);
    // The second Down moves the choice from 22050 to 41100, and that is the rate that must stand
    // however the list is then closed.
    PressKey(Qt::Key_Down);
    if (how == QLatin1String("focus taken")) {
      // Closes the list from code, with no key or click, before the focus moves to the tempo box.
      list->hidePopup();
      Bpm(*dialog)->setFocus();
    } else {
      const QPoint inWindow = how == QLatin1String("click on the field")
                                  ? list->mapTo(dialog.get(), list->rect().center())
                                  : Bpm(*dialog)->mapTo(dialog.get(), QPoint(2, 2));
      // Goes to the dialog's window and not to the popup, so the click lands outside the open
      // list. mapTo turns the point inside the widget into the window's coordinates, which this
      // call needs.
      QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, inWindow);
    }
    QTRY_VERIFY(!list->view()->window()->isVisible());
    QCOMPARE(Text(*dialog, IDC_SAMPLERATE), QStringLiteral("41100"));
    QVERIFY(ResultsMatchTheList(*dialog));
  }

  void contextMenuPasteRefusedLikeCtrlV_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::newRow("Ctrl+V, all selected") << false << 0 << 3;
    QTest::newRow("menu, all selected") << true << 0 << 3;
    QTest::newRow("menu, part selected") << true << 1 << 2;
    QTest::newRow("menu, caret only") << true << 1 << 0;
  }
  void contextMenuPasteRefusedLikeCtrlV() {
    QFETCH(bool, byMenu);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    auto dialog = OpenTempoWindow();
    QLineEdit* bpm = Bpm(*dialog);
    QTest::keyClicks(bpm, QStringLiteral("120"));  // the last saved keystroke: caret at 2
    // Differs from the selection saved with the last key, so restoring that older one would show.
    // In the row with a bare caret at 1, a caret found at 2 would be the one saved while typing.
    bpm->setSelection(selStart, selLength);
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    if (byMenu) {
      // A right click must leave the selection and the caret alone, or the checks at the end would
      // compare with the wrong ones.
      QTest::mouseClick(dialog->windowHandle(), Qt::RightButton, {},
                        bpm->mapTo(dialog.get(), bpm->rect().center()));
      // The menu opens in answer to a mouse event sent through the window system, so it is waited
      // for.
      QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu != nullptr);
      QAction* paste = nullptr;
      for (QAction* action : menu->actions()) {
        if (action->text().startsWith(QLatin1String("&Paste"))) paste = action;
      }
      QVERIFY(paste != nullptr && paste->isEnabled());
      // Clicks the entry itself, so the menu closes and runs the paste as it does for a user;
      // waiting for it to vanish lets the paste finish before the checks.
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
      QTRY_VERIFY(!menu->isVisible());
    } else {
      QTest::keySequence(bpm, QKeySequence::Paste);
    }
    QCOMPARE(bpm->text(), QStringLiteral("120"));
    // With nothing selected QLineEdit answers -1, as in refusedKeysRestoreTextAndSelection.
    QCOMPARE(bpm->selectionStart(), selLength ? selStart : -1);
    QCOMPARE(bpm->selectedText().size(), selLength);
    QCOMPARE(bpm->cursorPosition(), selStart + selLength);
  }

  // The box has no length limit of its own that would cut a number before
  // the filter sees it.
  void longPastesAreJudgedWhole_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("status");
    // More than the 32,767 characters a QLineEdit holds by default. A box with that limit would
    // cut the exponent off and read 1.00 BPM instead of 100.00.
    const QString zeros40k(40000, QLatin1Char('0'));
    const QString zeros1m(1 << 20, QLatin1Char('0'));
    QTest::newRow("40,000 zeros then e2") << "1." + zeros40k + "e2"
                                          << " Status: Beat lengths in ms @ 100.00 BPM";
    // 1 << 20 is 1,048,576. Taking four zeros away makes room for "1." and "e2", so the whole text
    // is exactly that long.
    QTest::newRow("1 MB, a number") << "1." + zeros1m.left(zeros1m.size() - 4) + "e2"
                                    << " Status: Beat lengths in ms @ 100.00 BPM";
    // The same length, with the one wrong character in the last place: the text can be refused
    // only if it is read to its end.
    QTest::newRow("1 MB, not a number at its end") << "1." + zeros1m.left(zeros1m.size() - 3) + "x"
                                                   << " Status: Beat lengths in ms @ 120.00 BPM";
  }
  void longPastesAreJudgedWhole() {
    QFETCH(QString, pasted);
    QFETCH(QString, status);
    auto dialog = OpenTempoWindow();
    QLineEdit* bpm = Bpm(*dialog);
    QTest::keyClicks(bpm, QStringLiteral("120"));
    bpm->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keySequence(bpm, QKeySequence::Paste);
    QCOMPARE(Text(*dialog, IDC_STATUS), status);
    // Told from the expected status: the refused row is the one that stays at the 120.00 typed
    // before the paste.
    const bool accepted = !status.contains(QLatin1String("120.00"));
    QCOMPARE(bpm->text().size(), accepted ? pasted.size() : 3);
    // After a refusal all of "120" is selected again, as it was before the paste.
    QVERIFY(accepted ? bpm->text() == pasted : bpm->selectedText() == QLatin1String("120"));
  }

  void toolTips() {
    auto dialog = OpenTempoWindow();
    const std::pair<int, const char*> tips[] = {{IDC_UNIT_MS, "Display beat times in milliseconds"},
                                                {IDC_UNIT_HZ, "Display beat times in hertz"},
                                                {IDC_UNIT_SAMPLES, "Display beat times in samples"},
                                                {IDC_DOUBLE, "Factor the BPM by 2"},
                                                {IDC_HALVE, "Factor the BPM by 1/2"}};
    for (const auto& [id, text] : tips) {
      QCOMPARE(dialog->Control(id)->toolTip(), QString::fromLatin1(text));
    }
    // The tempo box, the rate list, the status and a result box carry no tip.
    for (int id : {IDC_BPM, IDC_SAMPLERATE, IDC_STATUS, IDC_NOTE_1_1}) {
      QVERIFY(dialog->Control(id)->toolTip().isEmpty());
    }
    QVERIFY(!dialog->testAttribute(Qt::WA_AlwaysShowToolTips));  // none while inactive
  }

  void textColours() {
    auto dialog = OpenTempoWindow();
    QTest::keyClicks(Bpm(*dialog), QStringLiteral("888"));
    // HasBlueText needs some text to find. The typed tempo fills the box, the status and the
    // results, and entry 2 puts 48000 in the list's field.
    Find<QComboBox>(*dialog, IDC_SAMPLERATE)->setCurrentIndex(2);
    const QRgb blue = qRgb(0, 0, 255);
    for (int id : {IDC_BPM, IDC_STATUS, IDC_NOTE_1_1, IDC_NOTE_1_256T, IDC_SAMPLERATE}) {
      QVERIFY2(HasBlueText(dialog->Control(id)->grab().toImage()),
               qPrintable(dialog->Control(id)->objectName()));
    }
    QWidget* client = dialog->findChild<QWidget*>(QStringLiteral("client"));
    // Takes the labels that sit directly on the client area and leaves out those nested inside
    // other controls.
    const auto children = client->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (QLabel* label : children) {
      QVERIFY2(HasBlueText(label->grab().toImage()), qPrintable(label->text()));
    }
    for (int id : {IDC_UNIT_MS, IDC_UNIT_HZ, IDC_UNIT_SAMPLES, IDC_DOUBLE, IDC_HALVE}) {
      // Buttons keep the ordinary text colour, so here a single blue pixel is a failure.
      QVERIFY2(!HasBlueText(dialog->Control(id)->grab().toImage()),
               qPrintable(dialog->Control(id)->objectName()));
    }
    // Exactly (0, 0, 255) in the palettes the controls draw with.
    QCOMPARE(Bpm(*dialog)->palette().color(QPalette::Text), QColor(blue));
    QCOMPARE(Find<QLabel>(*dialog, IDC_STATUS)->palette().color(QPalette::WindowText),
             QColor(blue));
    QVERIFY(Find<QPushButton>(*dialog, IDC_DOUBLE)->palette().color(QPalette::ButtonText) !=
            QColor(blue));
    // The dropped list's entries are blue; the highlight keeps its colours.
    auto* list = Find<QComboBox>(*dialog, IDC_SAMPLERATE);
    QCOMPARE(list->view()->palette().color(QPalette::Text), QColor(blue));
    // Blue entries must not turn the highlighted one blue as well, as it is drawn on the
    // highlight's own background.
    QVERIFY(list->view()->palette().color(QPalette::HighlightedText) != QColor(blue));
  }
};

// Creates the QApplication and runs the slots. The .moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TempoWindowBehaviourTest)
#include "tempo_window_behaviour_test.moc"
