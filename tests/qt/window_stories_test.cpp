// The shared window stories, played on the real Qt window.
#include "window_stories.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "qt_fixture.h"
#include "ui/tempo_template.h"

using namespace notravo;
using namespace notravo::stories;
using notravo::testing::Find;
using notravo::testing::OpenTempoWindow;
using notravo::testing::Text;

namespace {

// Any key without a case here is played as a space, so a new key constant in the stories needs its
// own case. Enter is the main key, Key_Return, not the keypad's Key_Enter.
Qt::Key QtKey(int key) {
  switch (key) {
    case kBackspace:
      return Qt::Key_Backspace;
    case kDelete:
      return Qt::Key_Delete;
    case kLeft:
      return Qt::Key_Left;
    case kEnd:
      return Qt::Key_End;
    case kEnter:
      return Qt::Key_Return;
    case kEscape:
      return Qt::Key_Escape;
    default:
      return Qt::Key_Space;
  }
}

}  // namespace

// Each story is one data row; a failed check returns from story() at once, so its later steps are
// not played, but the next row still runs.
class WindowStoriesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void story_data() {
    QTest::addColumn<int>("index");
    const auto& stories = WindowStories();
    for (int i = 0; i < static_cast<int>(stories.size()); ++i) {
      QTest::newRow(stories[static_cast<std::size_t>(i)].pszName) << i;
    }
  }
  void story() {
    QFETCH(int, index);
    // A new window for each row keeps text, focus and unit from leaking between stories; the
    // clipboard is shared and keeps the last paste.
    auto dialog = OpenTempoWindow();
    auto* bpm = Find<QLineEdit>(*dialog, IDC_BPM);
    for (const Step& step : WindowStories()[static_cast<std::size_t>(index)].steps) {
      const QString text = QString::fromStdString(step.text);
      switch (step.act) {
        case Act::Type:
          // Keys go to whatever has the focus, so earlier Click and Focus steps decide who
          // receives them.
          QTest::keyClicks(QApplication::focusWidget(), text);
          break;
        case Act::Key:
          QTest::keyClick(QApplication::focusWidget(), QtKey(step.a));
          break;
        case Act::Select:
          // Qt wants a start and a length: ends 1 and 3 become 1 and 2. Equal ends mean a bare
          // caret, placed by the next line.
          bpm->setSelection(step.a, step.b - step.a);
          if (step.a == step.b) bpm->setCursorPosition(step.a);
          break;
        case Act::Click:
          QTest::mouseClick(dialog->Control(step.nId), Qt::LeftButton);
          break;
        case Act::Choose: {
          auto* list = Find<QComboBox>(*dialog, IDC_SAMPLERATE);
          list->setCurrentIndex(step.a);
          break;
        }
        case Act::Paste:
          QGuiApplication::clipboard()->setText(text);
          QTest::keySequence(bpm, QKeySequence::Paste);
          break;
        case Act::Focus:
          dialog->Control(step.nId)->setFocus();
          break;
        case Act::ExpectText:
          QCOMPARE(Text(*dialog, step.nId), text);
          break;
        case Act::ExpectFocus:
          QCOMPARE(QApplication::focusWidget(), dialog->Control(step.nId));
          break;
        case Act::ExpectSelection: {
          // Without a selection selectionStart() is -1, so the caret stands for both ends: a caret
          // at 3 reads as 3, 3.
          const int start = bpm->hasSelectedText() ? bpm->selectionStart() : bpm->cursorPosition();
          const int end = bpm->hasSelectedText() ? bpm->selectionEnd() : bpm->cursorPosition();
          QCOMPARE(start, step.a);
          QCOMPARE(end, step.b);
          break;
        }
        case Act::ExpectChecked:
          // The other units must be unchecked too.
          for (int id : kUnitIds) {
            QCOMPARE(Find<QPushButton>(*dialog, id)->isChecked(), id == step.nId);
          }
          break;
      }
    }
    QVERIFY(dialog->isVisible());
  }
};

QTEST_MAIN(WindowStoriesTest)
#include "window_stories_test.moc"
