// The text box as a widget: it wraps real shaped text to its width, and edits
// right-to-left text from the keyboard, the clipboard, an input method and drops as a
// plain-text editor does.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QtTest>

#include "memo.h"

using namespace zelvar;

namespace {

void Type(QWidget* Target, const QString& Text) {
  for (QChar c : Text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(Target, &press);
  }
}

}  // namespace

class TMemoTest : public QObject {
  Q_OBJECT

 private slots:
  void linesFitTheBox();
  void keysMoveAsTheTextReads();
  void deletingKeys();
  void typingUndoesAsOneStep();
  void clipboardKeysAndLineEnds();
  void everyBreakBecomesAnLf();
  void inputMethodCommits();
  void droppedTextIsInserted();
  void cursorStaysInView();
  void screenReaderReadsTheText();
  void clicksSelect();
  void cursorStaysOnItsWrappedLine();
  void glyphTextKeepsItsVisualOrder();
};

void TMemoTest::linesFitTheBox() {
  // Real shaping: every line's words as drawn fit the box, and no line could have taken
  // the next line's first word.
  TMemo memo;
  memo.resize(300, 200);
  memo.show();
  QString text;
  for (int i = 0; i < 40; ++i) {
    text += QStringLiteral("بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ 2026 لا إله ");
  }
  text += QStringLiteral("\nمستعمراااااااااااااااااااااااااااااااااااااااااااااااااااااااااات");
  memo.SetText(text);
  const qreal room = memo.viewport()->width() - 8;
  const QFontMetricsF metrics(memo.font());
  QVERIFY(memo.LineCount() > 10);
  QString joined;
  for (int i = 0; i < memo.LineCount(); ++i) {
    const QString line = memo.LineText(i);
    QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= room + 1, qPrintable(line));
    joined += line;
    if (i + 1 < memo.LineCount()) {
      const QString next = memo.LineText(i + 1);
      const QString word = next.section(u' ', 0, 0);
      if (line.endsWith(u' ') && !word.isEmpty()) {
        QVERIFY2(metrics.horizontalAdvance(line + word) > room, qPrintable(line + word));
      }
    }
  }
  QCOMPARE(joined, QString(text).remove(u'\n'));
}

void TMemoTest::keysMoveAsTheTextReads() {
  TMemo memo;
  memo.show();
  memo.setFocus();
  Type(&memo, QStringLiteral("بسم الله"));
  QCOMPARE(memo.CursorPosition(), 8);
  // Right to left: the Right arrow goes back in the text, the Left arrow on.
  QTest::keyClick(&memo, Qt::Key_Right);
  QCOMPARE(memo.CursorPosition(), 7);
  QTest::keyClick(&memo, Qt::Key_Left);
  QCOMPARE(memo.CursorPosition(), 8);
  QTest::keyClick(&memo, Qt::Key_Home);
  QCOMPARE(memo.CursorPosition(), 0);
  QTest::keyClick(&memo, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(&memo, Qt::Key_Left, Qt::ShiftModifier);
  QCOMPARE(memo.SelectedText(), QStringLiteral("بس"));
  QTest::keyClick(&memo, Qt::Key_Left, Qt::ControlModifier);
  QCOMPARE(memo.CursorPosition(), 4);  // after the first word and its space
  QTest::keyClick(&memo, Qt::Key_End);
  QCOMPARE(memo.CursorPosition(), 8);
}

void TMemoTest::deletingKeys() {
  TMemo memo;
  memo.show();
  memo.setFocus();
  // A letter with two marks: Backspace takes the last mark alone, Delete the cluster.
  memo.InsertText(QStringLiteral("بَّت"));
  QTest::keyClick(&memo, Qt::Key_Right);
  QTest::keyClick(&memo, Qt::Key_Backspace);
  QCOMPARE(memo.Text(), QStringLiteral("بَت"));
  QTest::keyClick(&memo, Qt::Key_Home);
  QTest::keyClick(&memo, Qt::Key_Delete);
  QCOMPARE(memo.Text(), QStringLiteral("ت"));
  memo.SetText(QStringLiteral("كلمة أخرى"));
  memo.SetCursorPosition(9);
  QTest::keyClick(&memo, Qt::Key_Backspace, Qt::ControlModifier);
  QCOMPARE(memo.Text(), QStringLiteral("كلمة "));
}

void TMemoTest::typingUndoesAsOneStep() {
  TMemo memo;
  memo.show();
  memo.setFocus();
  QSignalSpy changes(&memo, &TMemo::Changed);
  Type(&memo, QStringLiteral("بسم الله"));
  QCOMPARE(changes.count(), 8);
  memo.InsertText(QStringLiteral(" الرحمن"));
  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(memo.Text(), QStringLiteral("بسم الله"));
  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(memo.Text(), QString());
  QVERIFY(!memo.IsUndoAvailable());
  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(&memo, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(memo.Text(), QStringLiteral("بسم الله الرحمن"));
  // A moved cursor starts a new step; opening a file forgets them all.
  QTest::keyClick(&memo, Qt::Key_Home);
  Type(&memo, QStringLiteral("و"));
  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(memo.Text(), QStringLiteral("بسم الله الرحمن"));
  memo.SetText(QStringLiteral("ملف"));
  QVERIFY(!memo.IsUndoAvailable());
  // Replacing everything (Clear, Paste, Open) is taken back to the caret and selection as
  // they were, not to everything selected, which the next letter would replace.
  memo.SetText(QStringLiteral("بسم الله"));
  for (const bool selected : {true, false}) {
    memo.SetCursorPosition(2);
    memo.SetCursorPosition(5, selected);
    memo.ReplaceAll(QString());
    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo.Text(), QStringLiteral("بسم الله"));
    QCOMPARE(memo.CursorPosition(), 5);
    QCOMPARE(memo.SelectedText(), selected ? QStringLiteral("م ا") : QString());
  }
  Type(&memo, QStringLiteral("و"));
  QCOMPARE(memo.Text(), QStringLiteral("بسم اولله"));
}

void TMemoTest::clipboardKeysAndLineEnds() {
  TMemo memo;
  memo.show();
  memo.setFocus();
  QGuiApplication::clipboard()->setText(QStringLiteral("سطر\r\nسطر آخر\rثالث\u2029رابع"));
  QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(memo.Text(), QStringLiteral("سطر\nسطر آخر\nثالث\nرابع"));
  QCOMPARE(memo.LineCount(), 4);
  QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&memo, Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(memo.Text(), QString());
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("سطر\nسطر آخر\nثالث\nرابع"));
  // With nothing that carries text on the clipboard, a paste changes nothing.
  QGuiApplication::clipboard()->setMimeData(new QMimeData);
  QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(memo.Text(), QString());
  const std::unique_ptr<QMenu> menu(memo.CreateContextMenu());
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator() && action->text().contains(QStringLiteral("Paste"))) {
      QVERIFY(!action->isEnabled());
    }
  }
}

void TMemoTest::everyBreakBecomesAnLf() {
  // A line or paragraph separator, however it comes, ends a paragraph in the box as the
  // conversion ends one in the result; what the box tells of each edit counts its LFs.
  TMemo memo;
  memo.show();
  memo.setFocus();
  QSignalSpy changes(&memo, &TMemo::Changed);
  const auto last = [&] { return changes.last().at(0).value<TMemoChange>(); };
  Type(&memo, QStringLiteral("ب\u2028ت\u2029ث"));
  QCOMPARE(memo.Text(), QStringLiteral("ب\nت\nث"));
  QCOMPARE(memo.LineCount(), 3);
  QCOMPARE(last().Added, 1);
  QGuiApplication::clipboard()->setText(QStringLiteral("\u2028ج\r\n"));
  QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(memo.Text(), QStringLiteral("ب\nت\nث\nج\n"));
  QCOMPARE(last().Position, 5);
  QCOMPARE(last().Added, 3);
  QInputMethodEvent committed;
  committed.setCommitString(QStringLiteral("\u2029"));
  QApplication::sendEvent(&memo, &committed);
  QCOMPARE(memo.Text(), QStringLiteral("ب\nت\nث\nج\n\n"));
  memo.ReplaceAll(QStringLiteral("أ\rب\r\nت"));
  QCOMPARE(memo.Text(), QStringLiteral("أ\nب\nت"));
  QCOMPARE(last().Added, 5);
  memo.SetText(QStringLiteral("\u2029\u2028\r\r\n"));
  QCOMPARE(memo.Text(), QStringLiteral("\n\n\n\n"));
  QCOMPARE(memo.LineCount(), 5);
  const TMemoChange set = last();
  QCOMPARE(set.Position, 0);
  QCOMPARE(set.Removed, 5);
  QCOMPARE(set.Added, 4);
  QVERIFY(!memo.IsUndoAvailable());
}

void TMemoTest::inputMethodCommits() {
  TMemo memo;
  memo.show();
  memo.setFocus();
  memo.InsertText(QStringLiteral("ب"));
  QInputMethodEvent composing(QStringLiteral("س"), {});
  QApplication::sendEvent(&memo, &composing);
  QCOMPARE(memo.Text(), QStringLiteral("ب"));  // shown, not yet text
  QInputMethodEvent committed;
  committed.setCommitString(QStringLiteral("سم"));
  QApplication::sendEvent(&memo, &committed);
  QCOMPARE(memo.Text(), QStringLiteral("بسم"));
  QCOMPARE(memo.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("بسم"));
  QCOMPARE(memo.inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
}

void TMemoTest::droppedTextIsInserted() {
  TMemo memo;
  memo.resize(300, 100);
  memo.show();
  memo.SetText(QStringLiteral("بسم"));
  QMimeData data;
  data.setText(QStringLiteral("الله "));
  // Dropped at the right end, where the first letter is.
  const QPointF at(memo.viewport()->width() - 2, 10);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(memo.viewport(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(memo.viewport(), &drop);
  QVERIFY(drop.isAccepted());
  QCOMPARE(memo.Text(), QStringLiteral("الله بسم"));
}

void TMemoTest::cursorStaysInView() {
  TMemo memo;
  memo.resize(300, 100);
  memo.show();
  memo.setFocus();
  QString text;
  for (int i = 0; i < 200; ++i) text += QStringLiteral("سطر %1\n").arg(i);
  memo.SetText(text);
  QCOMPARE(memo.verticalScrollBar()->value(), 0);
  QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(memo.CursorPosition(), text.size());
  QCOMPARE(memo.verticalScrollBar()->value(), memo.verticalScrollBar()->maximum());
  QVERIFY(memo.verticalScrollBar()->maximum() > 0);
  QTest::keyClick(&memo, Qt::Key_PageUp);
  QTest::keyClick(&memo, Qt::Key_Up);
  const qsizetype line = memo.Text().left(memo.CursorPosition()).count(u'\n');
  QVERIFY2(line < 200 && line > 150, qPrintable(QString::number(line)));
  QVERIFY(memo.verticalScrollBar()->value() < memo.verticalScrollBar()->maximum());
}

void TMemoTest::screenReaderReadsTheText() {
  TMemo memo;
  memo.resize(300, 100);
  memo.show();
  memo.SetText(QStringLiteral("بسم الله\nالرحمن"));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&memo);
  QVERIFY(accessible != nullptr);
  QCOMPARE(accessible->role(), QAccessible::EditableText);
  QVERIFY(accessible->state().multiLine);
  QAccessibleTextInterface* text = accessible->textInterface();
  QVERIFY(text != nullptr);
  QCOMPARE(text->characterCount(), 15);
  QCOMPARE(text->text(4, 8), QStringLiteral("الله"));
  text->setSelection(0, 9, 15);
  QCOMPARE(memo.SelectedText(), QStringLiteral("الرحمن"));
  QCOMPARE(text->cursorPosition(), 15);
  // The first letter is drawn at the right end of the first line; a point at its right
  // edge, where it starts, is found to be before it.
  const QRect first = text->characterRect(0);
  QVERIFY(first.width() > 0);
  QVERIFY(first.right() >
          memo.viewport()->mapToGlobal(QPoint(memo.viewport()->width() - 30, 0)).x());
  QCOMPARE(text->offsetAtPoint(QPoint(first.right(), first.center().y())), 0);
}

void TMemoTest::clicksSelect() {
  TMemo memo;
  memo.resize(300, 100);
  memo.show();
  memo.SetText(QStringLiteral("سطر أول\nبسم الله الرحمن\nسطر ثالث"));
  const QRect word = memo.CharacterRect(13);  // in الله, on the second line
  const QPoint at = word.center();
  QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QVERIFY(!memo.HasSelection());
  QTest::mouseDClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QCOMPARE(memo.SelectedText(), QStringLiteral("الله"));
  QTest::mousePress(memo.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QCOMPARE(memo.SelectedText(), QStringLiteral("بسم الله الرحمن"));
  // Shift+click takes the selection to the click. The text starts at the right edge of
  // its first letter.
  const QRect first = memo.CharacterRect(0);
  QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(first.right(), first.center().y()));
  QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::ShiftModifier, at);
  QVERIFY2(memo.SelectedText().startsWith(QStringLiteral("سطر أول\nبسم ال")),
           qPrintable(memo.SelectedText()));
}

void TMemoTest::cursorStaysOnItsWrappedLine() {
  // A wrapped line ends where the next one starts: End, Down and a click past the line's
  // end keep the cursor on the line they aim at, before its hanging space.
  TMemo memo;
  memo.resize(200, 150);
  memo.show();
  memo.setFocus();
  QString text;
  for (int i = 0; i < 12; ++i) text += QStringLiteral("كلمة قصيرة ");
  memo.SetText(text);
  QVERIFY(memo.LineCount() >= 3);
  QTest::keyClick(&memo, Qt::Key_End);
  QCOMPARE(memo.CursorLine(), 0);
  QCOMPARE(memo.CursorPosition(), memo.LineText(0).size() - 1);
  QTest::keyClick(&memo, Qt::Key_Down);
  QCOMPARE(memo.CursorLine(), 1);
  QTest::keyClick(&memo, Qt::Key_Down);
  QCOMPARE(memo.CursorLine(), 2);
  const int y = memo.CharacterRect(0).center().y();
  QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(1, y));
  QCOMPARE(memo.CursorLine(), 0);
}

void TMemoTest::glyphTextKeepsItsVisualOrder() {
  // A QV font's glyph text is in visual order: its full stop, first in the line, must stay
  // at the left end, where the right-to-left layout of Arabic would move it to the right.
  TMemo memo;
  memo.resize(300, 100);
  memo.show();
  memo.SetText(QStringLiteral(".ab"));
  const auto caretX = [&memo](qsizetype Position) {
    memo.SetCursorPosition(Position);
    return memo.inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
  };
  QVERIFY(caretX(1) < caretX(0));  // right to left: the full stop right of "ab"
  memo.SetTextDirection(Qt::LeftToRight);
  QVERIFY(caretX(0) < caretX(1));
  QVERIFY(caretX(1) < caretX(3));
  memo.SetTextDirection(Qt::RightToLeft);
  QVERIFY(caretX(1) < caretX(0));
}

QTEST_MAIN(TMemoTest)
#include "memo_test.moc"
