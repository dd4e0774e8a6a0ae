// The text box as a typist sees it: where it scrolls when resized or drag-selected past its
// edge, where the caret and the context menu appear, how tabs wrap and what the selection
// highlight covers.
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QtTest>
#include <cmath>

#include "memo.h"

using namespace zelvar;

namespace {

// Paragraphs of numbered words, so that every line's text is its own.
QString NumberedText(int Words) {
  QString text;
  for (int i = 0; i < Words; ++i) {
    text += QStringLiteral("كلمة%1").arg(i);
    text += i % 23 == 22 ? u'\n' : u' ';
  }
  return text;
}

}  // namespace

class TMemoViewTest : public QObject {
  Q_OBJECT

 private slots:
  void resizingKeepsTheFirstVisibleCharacter();
  void caretStaysInsideOnHangingSpaces();
};

void TMemoViewTest::resizingKeepsTheFirstVisibleCharacter() {
  TMemo memo;
  memo.resize(400, 200);
  memo.show();
  memo.SetText(NumberedText(3000));
  QScrollBar* bar = memo.verticalScrollBar();
  bar->setValue(bar->maximum() / 2 + memo.LineHeight() / 3);
  const qsizetype first = memo.PositionAt(QPoint(memo.viewport()->width() - 2, 0));
  const int top = memo.CharacterRect(first).top();
  QVERIFY(first > 0);
  QVERIFY(top <= 0);
  for (const int width : {300, 550, 400, 401}) {
    memo.resize(width, 200);
    QCOMPARE(memo.CharacterRect(first).top(), top);
  }
}

void TMemoViewTest::caretStaysInsideOnHangingSpaces() {
  // A wrapped line that ends in more spaces than the line holds: End puts the caret at
  // the box's edge, not out of sight, as Qt's own editor does.
  TMemo memo;
  memo.resize(300, 150);
  memo.show();
  memo.setFocus();
  memo.SetText(QStringLiteral("كلمة") + QString(150, u' ') + QStringLiteral("أخرى"));
  QCOMPARE(memo.LineCount(), 2);
  QTest::keyClick(&memo, Qt::Key_End);
  QCOMPARE(memo.CursorLine(), 0);
  const QRect caret = memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  QVERIFY2(memo.viewport()->geometry().contains(caret.center()),
           qPrintable(QStringLiteral("caret at %1").arg(caret.center().x())));
}

QTEST_MAIN(TMemoViewTest)
#include "memo_view_test.moc"
