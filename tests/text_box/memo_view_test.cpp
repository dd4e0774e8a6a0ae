// The text box as a typist sees it: where it scrolls when resized or drag-selected past its
// edge, where the caret and the context menu appear, how tabs wrap and what the selection
// highlight covers.
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QScrollBar>
#include <QtTest>
#include <cmath>

#include "memo.h"
#include "menu_at_caret.h"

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

// Whether Image holds a pixel of Colour in Area.
bool Shows(const QImage& Image, const QRect& Area, const QColor& Colour) {
  const QRect inside = Area.intersected(Image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (Image.pixelColor(x, y) == Colour) return true;
    }
  }
  return false;
}

void SendMouse(QWidget* Target, QEvent::Type Type, const QPoint& At, Qt::MouseButtons Buttons) {
  QMouseEvent event(Type, At, Target->mapToGlobal(At), Qt::LeftButton, Buttons, Qt::NoModifier);
  QApplication::sendEvent(Target, &event);
}

// The parts of a widget drawn again, as its paint events ask.
class TPainted : public QObject {
 public:
  explicit TPainted(QWidget* Widget) { Widget->installEventFilter(this); }
  QRegion Region;

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) Region += static_cast<QPaintEvent*>(Event)->region();
    return false;
  }
};

}  // namespace

class TMemoViewTest : public QObject {
  Q_OBJECT

 private slots:
  void resizingKeepsTheFirstVisibleCharacter();
  void caretStaysInsideOnHangingSpaces();
  void tabsWrapAsTheyAreDrawn();
  void selectionShowsWhatCopyTakes();
  void menuKeyOpensAtTheCaret();
  void dragPastTheEdgeScrollsOnItsOwn();
  void aKeystrokeDrawsAgainWhatItChanged_data();
  void aKeystrokeDrawsAgainWhatItChanged();
  void scrollBarBecomesExactWhileIdle();
  void caretFollowedByWholeLines_data();
  void caretFollowedByWholeLines();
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

void TMemoViewTest::selectionShowsWhatCopyTakes() {
  // Selected empty lines, paragraph ends and the hanging spaces of a wrapped line are all
  // taken by Copy; the highlight shows each of them.
  TMemo memo;
  memo.resize(300, 200);
  QPalette palette = memo.palette();
  const QColor highlight(255, 0, 0);
  palette.setColor(QPalette::Highlight, highlight);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  memo.setPalette(palette);
  memo.show();
  // Line 0: a word and its hanging spaces, more than the box holds, wrapped before a word
  // wider than the box; then the rest of that word, a paragraph end, an empty line and a
  // last word.
  const QString spaces(150, u' ');
  memo.SetText(QStringLiteral("كلمة") + spaces + QString(120, u'ب') + QStringLiteral("\n\nأخرى"));
  QVERIFY(memo.LineCount() >= 4);
  QCOMPARE(memo.LineText(0), QStringLiteral("كلمة") + spaces);
  memo.SelectAll();
  const QImage image = memo.viewport()->grab().toImage();
  const QRect word = memo.CharacterRect(3);  // the first word's last letter, at its left
  const qsizetype beforeEmpty = memo.Text().indexOf(u'\n');
  const QRect paragraphEnd = memo.CharacterRect(beforeEmpty - 1);
  const QRect empty = memo.CharacterRect(beforeEmpty + 1);
  QVERIFY2(Shows(image, QRect(word.left() - 20, word.center().y(), 16, 1), highlight),
           "the hanging spaces beside the word");
  QVERIFY2(Shows(image, QRect(1, word.center().y(), 8, 1), highlight),
           "the hanging spaces at the box's edge");
  QVERIFY2(Shows(image, QRect(paragraphEnd.left() - 4, paragraphEnd.center().y(), 3, 1), highlight),
           "the paragraph's end");
  QVERIFY2(Shows(image, QRect(0, empty.center().y(), image.width(), 1), highlight),
           "the empty line");
}

void TMemoViewTest::menuKeyOpensAtTheCaret() {
  TMemo memo;
  memo.resize(400, 300);
  memo.show();
  memo.setFocus();
  memo.SetText(NumberedText(100));
  memo.SetCursorPosition(3);
  // The Menu key (or Shift+F10) asks for the menu without a point of its own.
  const QPoint centre = memo.rect().center();
  QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, memo.mapToGlobal(centre));
  QApplication::sendEvent(&memo, &event);
  const QString missed = MenuMissesTheCaret(memo);
  QVERIFY2(missed.isEmpty(), qPrintable(missed));
}

void TMemoViewTest::dragPastTheEdgeScrollsOnItsOwn() {
  // Held still below the box, the pointer keeps selecting as the text scrolls under it,
  // until the button is let go.
  TMemo memo;
  memo.resize(300, 150);
  memo.show();
  memo.SetText(NumberedText(2000));
  QWidget* area = memo.viewport();
  SendMouse(area, QEvent::MouseButtonPress, QPoint(area->width() - 4, 4), Qt::LeftButton);
  SendMouse(area, QEvent::MouseMove, QPoint(area->width() / 2, area->height() + 40),
            Qt::LeftButton);
  const qsizetype reached = memo.SelectionEnd();
  QTRY_VERIFY(memo.SelectionEnd() > reached + 200);
  QCOMPARE(memo.SelectionStart(), 0);
  SendMouse(area, QEvent::MouseButtonRelease, QPoint(area->width() / 2, area->height() + 40),
            Qt::NoButton);
  const qsizetype released = memo.SelectionEnd();
  const int scrolled = memo.verticalScrollBar()->value();
  QTest::qWait(300);
  QCOMPARE(memo.SelectionEnd(), released);
  QCOMPARE(memo.verticalScrollBar()->value(), scrolled);
}

void TMemoViewTest::aKeystrokeDrawsAgainWhatItChanged_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("linesMove");
  QTest::newRow("a letter") << QStringLiteral("\u0628") << false;
  QTest::newRow("a line break") << QStringLiteral("\n") << true;
}

void TMemoViewTest::aKeystrokeDrawsAgainWhatItChanged() {
  // Short paragraphs, one line each: a letter changes its line alone, and a line break
  // moves every line below it, which are drawn again down to the view's bottom.
  QFETCH(QString, typed);
  QFETCH(bool, linesMove);
  TMemo memo;
  memo.resize(400, 300);
  memo.show();
  QVERIFY(QTest::qWaitForWindowExposed(&memo));
  QString text;
  for (int i = 0; i < 40; ++i) text += QStringLiteral("كلمة%1\n").arg(i);
  memo.SetText(text);
  memo.setFocus();
  const qsizetype at = text.indexOf(QStringLiteral("كلمة5")) + 2;
  memo.SetCursorPosition(at);
  QCoreApplication::processEvents();
  const QRect line = memo.CharacterRect(at);
  TPainted painted(memo.viewport());
  QKeyEvent key(QEvent::KeyPress, typed == u'\n' ? Qt::Key_Return : Qt::Key_unknown, Qt::NoModifier,
                typed);
  QApplication::sendEvent(&memo, &key);
  QTRY_VERIFY(!painted.Region.isEmpty());
  const QRect drawn = painted.Region.boundingRect();
  QCOMPARE(drawn.top(), line.top());
  if (linesMove) {
    QCOMPARE(drawn.bottom(), memo.viewport()->height() - 1);
  } else {
    QCOMPARE(drawn.bottom(), line.bottom());
  }
}

void TMemoViewTest::scrollBarBecomesExactWhileIdle() {
  // Text of thousands of lines wrapped anew to a new width is laid out a screenful at
  // first, the rest estimated; while the box is idle it is laid out, and the scroll bar
  // then reaches the last line exactly, as a box that counted every line shows.
  const QString text = NumberedText(20000);
  TMemo counted;
  TMemo memo;
  for (TMemo* box : {&counted, &memo}) {
    box->resize(400, 200);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    box->SetText(text);
    box->resize(300, 200);
  }
  const int lines = counted.LineCount();
  QVERIFY2(memo.LinesLaidOut() < lines / 2,
           qPrintable(QStringLiteral("%1 of %2").arg(memo.LinesLaidOut()).arg(lines)));
  const int exact = lines * memo.LineHeight() + 2 * 4 - memo.viewport()->height();
  QVERIFY(memo.verticalScrollBar()->maximum() != exact);
  QTRY_COMPARE(memo.verticalScrollBar()->maximum(), exact);
}

void TMemoViewTest::caretFollowedByWholeLines_data() {
  QTest::addColumn<int>("height");
  QTest::addColumn<int>("words");
  // Heights that whole lines fill and heights that leave room below them; texts of a few
  // lines more than the box shows and of thousands.
  for (const int height : {103, 120, 200, 211}) {
    for (const int words : {150, 6000}) {
      QTest::addRow("%d px, %d words", height, words) << height << words;
    }
  }
}

void TMemoViewTest::caretFollowedByWholeLines() {
  // Where the box scrolls to follow the caret (a paste, typing at the end, Up and Down), its
  // top line is whole: a line cut in half at the top reads as damaged text.
  QFETCH(int, height);
  QFETCH(int, words);
  TMemo memo;
  memo.resize(400, height);
  memo.show();
  QVERIFY(QTest::qWaitForWindowExposed(&memo));
  const QScrollBar* bar = memo.verticalScrollBar();
  const auto topLineWhole = [&] { return bar->value() % memo.LineHeight() == 0; };
  memo.ReplaceAll(NumberedText(words));  // as the Paste button does: the caret at the end
  QVERIFY(bar->value() > 0);
  QVERIFY2(topLineWhole(), qPrintable(QString::number(bar->value())));
  // The margin above the top line shows none of the line before it.
  const QImage shown = memo.viewport()->grab().toImage();
  const QColor ground = memo.palette().color(QPalette::Base);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      QVERIFY2(shown.pixelColor(x, y) == ground,
               qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
    }
  }
  memo.SetCursorPosition(0);
  QVERIFY2(topLineWhole(), qPrintable(QString::number(bar->value())));
  for (int i = 0; i < 7; ++i) QTest::keyClick(&memo, Qt::Key_Down);
  QVERIFY2(topLineWhole(), qPrintable(QString::number(bar->value())));
  QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(&memo, QStringLiteral("abc"));
  QVERIFY2(topLineWhole(), qPrintable(QString::number(bar->value())));
  // A new font or a new height, with the caret at the end.
  QFont font = memo.font();
  font.setPixelSize(19);
  memo.setFont(font);
  QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
  QVERIFY2(topLineWhole(), qPrintable(QString::number(bar->value())));
  memo.resize(437, height + 37);
  QVERIFY2(topLineWhole(), qPrintable(QString::number(bar->value())));
}

QTEST_MAIN(TMemoViewTest)
#include "memo_view_test.moc"
