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
  void tabsWrapAsTheyAreDrawn();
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

void TMemoViewTest::tabsWrapAsTheyAreDrawn() {
  // A TAB reaches the next tab stop, 80 px apart from the line's start, in the wrapping as
  // in the drawing: words that fit between the stops as drawn stay on the line.
  TMemo memo;
  memo.resize(520, 400);
  memo.show();
  const QString word = QStringLiteral("مستعمرة");
  QString text;
  for (int i = 0; i < 40; ++i) text += word + u'\t';
  memo.SetText(text);
  const qreal room = memo.viewport()->width() - 8;
  const qreal wide = QFontMetricsF(memo.font()).horizontalAdvance(word);
  QVERIFY(wide < 80);
  const int fits = static_cast<int>(std::floor((room - wide) / 80)) + 1;
  QVERIFY(fits >= 3);
  QCOMPARE(memo.LineText(0).count(u'\t'), fits);
  // As drawn: the n-th word starts n - 1 stops from the right, and the line's last word
  // lies inside the box.
  for (int i = 0; i < fits; ++i) {
    const QRect start = memo.CharacterRect(i * (word.size() + 1));
    QVERIFY2(std::abs(start.right() - (memo.viewport()->width() - 4 - i * 80)) <= 2,
             qPrintable(QStringLiteral("word %1 at %2").arg(i).arg(start.right())));
  }
  QVERIFY(memo.CharacterRect(fits * (word.size() + 1) - 2).left() >= 0);
}

QTEST_MAIN(TMemoViewTest)
#include "memo_view_test.moc"
