// The real calculator window driven as a user would, with keys and clicks.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include "core/note_table.h"
#include "qt_fixture.h"
#include "ui/resource.h"
#include "ui/tempo_template.h"

using namespace notravo;
using notravo::testing::Find;
using notravo::testing::OpenTempoWindow;
using notravo::testing::Text;

namespace {

QLineEdit* Bpm(const QtTempoDialog& dialog) {
  return Find<QLineEdit>(dialog, IDC_BPM);
}

const QString kPrompt = QStringLiteral(" Status: Please enter number above 0.");

// Text drawn in pure blue: antialiased glyphs give strongly blue pixels with
// little red or green, which neither grey faces nor black text have.
bool HasBlueText(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qBlue(p) >= 200 && qRed(p) <= 100 && qGreen(p) <= 100) return true;
    }
  }
  return false;
}

}  // namespace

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
    QCOMPARE(list->currentIndex(), -1);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    QCOMPARE(entries, (QStringList{"22050", "41100", "48000", "96000", "192000"}));
    for (const auto& box : kResultBoxes) QVERIFY(Text(*dialog, box.nId).isEmpty());
    QCOMPARE(Text(*dialog, IDC_STATUS), QStringLiteral(" Status:"));
  }

  void typingRecalculates() {
    auto dialog = OpenTempoWindow();
    QTest::keyClicks(Bpm(*dialog), QStringLiteral("12"));
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("5000.00"));
    QTest::keyClick(Bpm(*dialog), Qt::Key_5);
    QCOMPARE(Text(*dialog, IDC_STATUS), QStringLiteral(" Status: Beat lengths in ms @ 125.00 BPM"));
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("480.00"));
    QCOMPARE(Text(*dialog, IDC_NOTE_1_1), QStringLiteral("1920.00"));
    QCOMPARE(QApplication::focusWidget(), Bpm(*dialog));
  }

  void refusedKeysRestoreTextAndSelection_data() {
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
    const QString results = Text(*dialog, IDC_NOTE_1_4);
    bpm->setSelection(selStart, selLength);
    QTest::keyClicks(bpm, typed);
    QCOMPARE(bpm->text(), start);
    QCOMPARE(bpm->selectionStart(), selLength ? selStart : -1);
    QCOMPARE(bpm->cursorPosition(), selStart + selLength);
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), results);  // recalculated from the restored text
  }

  void pasteOverASelection() {
    auto dialog = OpenTempoWindow();
    QLineEdit* bpm = Bpm(*dialog);
    QTest::keyClicks(bpm, QStringLiteral("120"));
    QGuiApplication::clipboard()->setText(QStringLiteral("12 beats"));
    bpm->setSelection(1, 2);
    QTest::keySequence(bpm, QKeySequence::Paste);
    QCOMPARE(bpm->text(), QStringLiteral("120"));
    QCOMPARE(bpm->selectedText(), QStringLiteral("20"));
    QGuiApplication::clipboard()->setText(QStringLiteral("140"));
    bpm->selectAll();
    QTest::keySequence(bpm, QKeySequence::Paste);
    QCOMPARE(bpm->text(), QStringLiteral("140"));
    QCOMPARE(Text(*dialog, IDC_STATUS), QStringLiteral(" Status: Beat lengths in ms @ 140.00 BPM"));
  }

  void backspaceRestoresTheSavedSelection() {
    auto dialog = OpenTempoWindow();
    QLineEdit* bpm = Bpm(*dialog);
    QTest::keyClicks(bpm, QStringLiteral("15"));
    QTest::keyClick(bpm, Qt::Key_Left);
    QTest::keyClick(bpm, Qt::Key_E);
    QCOMPARE(bpm->text(), QStringLiteral("1e5"));
    QTest::keyClick(bpm, Qt::Key_End);
    QTest::keyClick(bpm, Qt::Key_Backspace);
    QCOMPARE(bpm->text(), QStringLiteral("1e5"));
    QCOMPARE(bpm->cursorPosition(), 1);
    QVERIFY(!bpm->hasSelectedText());
    // Delete sends no character but still passes the filter.
    QTest::keyClick(bpm, Qt::Key_End);
    QTest::keyClick(bpm, Qt::Key_Left);
    QTest::keyClick(bpm, Qt::Key_Delete);
    QCOMPARE(bpm->text(), QStringLiteral("1e5"));
    // Deleting everything empties the box and asks for a number.
    bpm->selectAll();
    QTest::keyClick(bpm, Qt::Key_Backspace);
    QCOMPARE(bpm->text(), QString());
    QCOMPARE(Text(*dialog, IDC_STATUS), kPrompt);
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
    QTest::addRow("double 120") << "120" << IDC_DOUBLE << "240.00"
                                << " Status: Beat lengths in ms @ 240.00 BPM" << 2;
    QTest::addRow("halve 120.25") << "120.25" << IDC_HALVE << "60.13"
                                  << " Status: Beat lengths in ms @ 60.13 BPM" << 2;
    QTest::addRow("halve 0.01 writes the same text")
        << "0.01" << IDC_HALVE << "0.01"
        << " Status: Beat lengths in ms @ 0.01 BPM" << 2;
    QTest::addRow("double empty") << "" << IDC_DOUBLE << "" << kPrompt << 1;
    QTest::addRow("halve zero") << "0" << IDC_HALVE << "0" << kPrompt << 1;
    QTest::addRow("halve negative") << "-5" << IDC_HALVE << "-5" << kPrompt << 1;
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
    Bpm(*dialog)->setText(tempo);
    QSignalSpy forwarded(dialog.get(), &QtTempoDialog::commandForwarded);
    QTest::mouseClick(Find<QPushButton>(*dialog, button), Qt::LeftButton);
    // A write into the tempo box runs its nested recalculations first.
    QCOMPARE(forwarded.size(), recalculations);
    for (int i = 0; i + 1 < recalculations; ++i) {
      QCOMPARE(forwarded[i], (QVariantList{IDC_BPM, EN_CHANGE}));
    }
    QCOMPARE(forwarded.last(), (QVariantList{button, BN_CLICKED}));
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
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("2.00"));
    QCOMPARE(QApplication::focusWidget(), Bpm(*dialog));
    // Clicking the pressed button again keeps it pressed and refocuses.
    Find<QComboBox>(*dialog, IDC_SAMPLERATE)->setFocus();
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
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(samples->isChecked());
    QCOMPARE(clicks.size(), 0);  // no click came, yet the window recalculated once
    QCOMPARE(forwarded.size(), 1);
    QCOMPARE(Text(*dialog, IDC_STATUS),
             QStringLiteral(" Status: Beat lengths in samples @ 120.00 BPM"));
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
    QSignalSpy forwarded(dialog.get(), &QtTempoDialog::commandForwarded);
    if (bySpace) {
      hertz->setFocus();
      QTest::keyClick(hertz, Qt::Key_Space);
    } else {
      QTest::mouseClick(hertz, Qt::LeftButton);
    }
    QCOMPARE(forwarded.size(), 1);
    QCOMPARE(forwarded[0], (QVariantList{IDC_UNIT_HZ, BN_CLICKED}));
    QVERIFY(hertz->isChecked());
    QCOMPARE(QApplication::focusWidget(), Bpm(*dialog));
  }

  void choosingSampleRates() {
    auto dialog = OpenTempoWindow();
    QTest::keyClicks(Bpm(*dialog), QStringLiteral("120"));
    QTest::mouseClick(Find<QPushButton>(*dialog, IDC_UNIT_SAMPLES), Qt::LeftButton);
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("20550.00"));  // none chosen: 41100
    auto* list = Find<QComboBox>(*dialog, IDC_SAMPLERATE);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), QStringLiteral("22050"));
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("11025.00"));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(Text(*dialog, IDC_NOTE_1_4), QStringLiteral("24000.00"));
    QCOMPARE(QApplication::focusWidget(), list);  // the focus stays
  }

  void enterAndEscapeDoNothing() {
    auto dialog = OpenTempoWindow();
    QLineEdit* bpm = Bpm(*dialog);
    QTest::keyClicks(bpm, QStringLiteral("120"));
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QTest::keyClick(bpm, key);
      QVERIFY(dialog->isVisible());
      QCOMPARE(bpm->text(), QStringLiteral("120"));
      auto* twice = Find<QPushButton>(*dialog, IDC_DOUBLE);
      twice->setFocus();
      QTest::keyClick(twice, key);  // a focused button is not pressed
      QCOMPARE(bpm->text(), QStringLiteral("120"));
      QVERIFY(dialog->isVisible());
    }
    // Space still presses a focused button; Tab still moves.
    auto* twice = Find<QPushButton>(*dialog, IDC_DOUBLE);
    twice->setFocus();
    QTest::keyClick(twice, Qt::Key_Space);
    QCOMPARE(bpm->text(), QStringLiteral("240.00"));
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
      QTest::keyClick(list->view(), key);
      QVERIFY(popup->isVisible());
      QVERIFY(dialog->isVisible());
    }
    QCOMPARE(list->currentIndex(), -1);
    list->hidePopup();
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
    for (int id : {IDC_BPM, IDC_SAMPLERATE, IDC_STATUS, IDC_NOTE_1_1}) {
      QVERIFY(dialog->Control(id)->toolTip().isEmpty());
    }
    QVERIFY(!dialog->testAttribute(Qt::WA_AlwaysShowToolTips));  // none while inactive
  }

  void textColours() {
    auto dialog = OpenTempoWindow();
    QTest::keyClicks(Bpm(*dialog), QStringLiteral("888"));
    Find<QComboBox>(*dialog, IDC_SAMPLERATE)->setCurrentIndex(2);
    const QRgb blue = qRgb(0, 0, 255);
    for (int id : {IDC_BPM, IDC_STATUS, IDC_NOTE_1_1, IDC_NOTE_1_256T, IDC_SAMPLERATE}) {
      QVERIFY2(HasBlueText(dialog->Control(id)->grab().toImage()),
               qPrintable(dialog->Control(id)->objectName()));
    }
    QWidget* client = dialog->findChild<QWidget*>(QStringLiteral("client"));
    const auto children = client->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (QLabel* label : children) {
      QVERIFY2(HasBlueText(label->grab().toImage()), qPrintable(label->text()));
    }
    for (int id : {IDC_UNIT_MS, IDC_UNIT_HZ, IDC_UNIT_SAMPLES, IDC_DOUBLE, IDC_HALVE}) {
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
    QVERIFY(list->view()->palette().color(QPalette::HighlightedText) != QColor(blue));
  }
};

QTEST_MAIN(TempoWindowBehaviourTest)
#include "tempo_window_behaviour_test.moc"
