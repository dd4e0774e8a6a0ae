// The result view draws exactly what the engine measured: each line ends at the view's
// right edge and starts where the measured width says, glyphs in the order of their codes.
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QtTest>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "result_view.h"

using namespace zelvar;

namespace {

// The fixture font's glyph for byte b is a box from its origin to one pixel short of its
// advance, 4 + b % 8 pixels tall: ink shows where each glyph was placed.
struct TInk {
  int Left = -1;
  int Right = -1;
};

TInk InkBetween(const QImage& Image, int Top, int Bottom) {
  TInk ink;
  for (int x = 0; x < Image.width(); ++x) {
    for (int y = Top; y < Bottom && y < Image.height(); ++y) {
      if (qGray(Image.pixel(x, y)) < 128) {
        if (ink.Left < 0) ink.Left = x;
        ink.Right = x;
        break;
      }
    }
  }
  return ink;
}

int InkHeight(const QImage& Image, int X) {
  int height = 0;
  for (int y = 0; y < Image.height(); ++y) height += qGray(Image.pixel(X, y)) < 128 ? 1 : 0;
  return height;
}

// The first column of the line's first box that falls inside the view.
int FirstInkColumn(const QvFont& Font, const QByteArray& Line, int Left) {
  int x = Left;
  for (const char c : Line) {
    const int advance = Font.Advances()->at(static_cast<std::uint8_t>(c));
    if (advance > 1 && x + advance - 2 >= 0) return std::max(x, 0);
    x += advance;
  }
  return -1;
}

QImage Render(TResultView& View) {
  QImage image(View.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  View.render(&image);
  return image;
}

std::unique_ptr<TResultView> NewView(int Width, int Height) {
  auto view = std::make_unique<TResultView>();
  QPalette palette = view->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  view->setPalette(palette);
  QFont font(QStringLiteral("QVtFixtureAnsi"));
  font.setPixelSize(16);
  view->SetFont(font);
  view->resize(Width, Height);
  return view;
}

}  // namespace

class TResultViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void linesEndAtTheRightEdge_data();
  void linesEndAtTheRightEdge();
  void codesDrawnInTheirOrder();
  void scrollsToEveryLine();
  void scrollsToTheLeftEndOfAWideLine();
  void changedCaptionDrawsAsANewOne();
  void aLineFarWiderThanTheViewIsDrawnAsAWhole();
};

void TResultViewTest::initTestCase() {
  QVERIFY(QFontDatabase::addApplicationFont(ZELVAR_FIXTURE_FONTS "/QVtFixtureAnsi.ttf") >= 0);
}

void TResultViewTest::linesEndAtTheRightEdge_data() {
  QTest::addColumn<QByteArray>("caption");
  QTest::addColumn<int>("viewWidth");
  QTest::newRow("one line") << QByteArray("\x48\x85\x20\x86\x83\x48") << 200;
  QTest::newRow("two lines") << QByteArray("\x48\x85\x20\x86\r\n\x83\x48\x47") << 200;
  QTest::newRow("wider than the view: clipped on the left, not wrapped")
      << QByteArray("\x48\x85\x20\x86\x83\x48\x48\x85\x20\x86\x83\x48\x48\x85\x20\x86\x83\x48")
      << 60;
}

void TResultViewTest::linesEndAtTheRightEdge() {
  QFETCH(QByteArray, caption);
  QFETCH(int, viewWidth);
  const auto view = NewView(viewWidth, 100);
  view->SetCaption(caption.toStdString());
  const QImage image = Render(*view);
  const QRawFont& raw = view->MeasureFont().rawFont();
  const int lineHeight = qCeil(raw.ascent()) + qCeil(raw.descent());

  const QList<QByteArray> lines = caption.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
    const auto measured = static_cast<int>(view->MeasureFont().TextWidth(line.toStdString()));
    const TInk ink = InkBetween(image, i * lineHeight, (i + 1) * lineHeight);
    QCOMPARE(ink.Left, FirstInkColumn(view->MeasureFont(), line, viewWidth - 4 - measured));
    // A margin of 4 px, as the text box's; the last box stops a pixel short of its advance.
    QCOMPARE(ink.Right, viewWidth - 4 - 2);
  }
  // Nothing below the last line: a line too wide for the view is not wrapped.
  QCOMPARE(InkBetween(image, static_cast<int>(lines.size()) * lineHeight, image.height()).Left, -1);
}

void TResultViewTest::codesDrawnInTheirOrder() {
  // Brackets: a right-to-left layout would swap them, a bidi pass would reorder the run.
  // 28 is 7 px wide and 4 px tall, 29 is 12 px wide and 5 px tall.
  const auto view = NewView(100, 40);
  view->SetCaption("()");
  const QImage image = Render(*view);
  const int left = 100 - 4 - 7 - 12;
  QCOMPARE(InkHeight(image, left), 4);
  QCOMPARE(InkHeight(image, left + 7), 5);
}

void TResultViewTest::scrollsToEveryLine() {
  // 40 lines, each its number of boxes of byte 48, in a view of a few lines.
  std::string caption;
  for (int i = 1; i <= 40; ++i)
    caption += std::string(static_cast<std::size_t>(i % 9 + 1), '\x48') + "\r\n";
  caption += "\x48";
  const auto view = NewView(200, 100);
  view->show();
  view->SetCaption(caption);
  QCOMPARE(view->LineCount(), 41);
  QScrollBar* bar = view->verticalScrollBar();
  QTRY_VERIFY(bar->isVisible());
  QCOMPARE(bar->maximum(), 41 * view->LineHeight() - view->viewport()->height());
  bar->setValue(bar->maximum());
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  view->viewport()->render(&image);
  // The last line, one box, sits at the bottom of the area; the 40th before it has five.
  const int width = view->viewport()->width();
  const int advance = view->MeasureFont().Advances()->at(0x48);
  const int bottom = image.height();
  QCOMPARE(InkBetween(image, bottom - view->LineHeight(), bottom).Left, width - 4 - advance);
  QCOMPARE(InkBetween(image, bottom - 2 * view->LineHeight(), bottom - view->LineHeight()).Left,
           width - 4 - 5 * advance);
  // A new result keeps the place the user scrolled to, as far as it still reaches.
  view->SetCaption(caption + "\r\n\x48");
  QCOMPARE(bar->value(), 41 * view->LineHeight() - view->viewport()->height());
}

void TResultViewTest::scrollsToTheLeftEndOfAWideLine() {
  const QByteArray line("\x48\x85\x20\x86\x83\x48\x48\x85\x20\x86\x83\x48\x48\x85\x20\x86\x83\x47");
  const auto view = NewView(60, 100);
  view->show();
  view->SetCaption(line.toStdString());
  QScrollBar* bar = view->horizontalScrollBar();
  QTRY_VERIFY(bar->isVisible());  // the mark that the line goes on beyond the view
  const auto measured = static_cast<int>(view->MeasureFont().TextWidth(line.toStdString()));
  QCOMPARE(bar->maximum(), measured + 2 * 4 - 60);  // with the margins on both sides
  QCOMPARE(bar->value(), bar->maximum());           // at the right end, where the line ends
  bar->setValue(0);
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  view->viewport()->render(&image);
  QCOMPARE(InkBetween(image, 0, view->LineHeight()).Left,
           FirstInkColumn(view->MeasureFont(), line, 4));
}

void TResultViewTest::changedCaptionDrawsAsANewOne() {
  // Edits that make and break CR LFs, lines wider than the view and empty lines, the
  // widest line among them: the view must show what a view given the caption whole shows,
  // at the top and scrolled to the bottom.
  const std::vector<std::string> pieces = {"\x48", "\x48\x85\x20\x86\x83",
                                           "\r\n", "\r",
                                           "\n",   "\x47\x47\x47\x47\x47\x47\x47\x47\x47\x47\x47",
                                           " "};
  std::mt19937 random(12);
  const auto text = [&](std::size_t count) {
    std::string out;
    for (std::size_t k = 0; k < count; ++k) out += pieces[random() % pieces.size()];
    return out;
  };
  std::string caption = text(60);
  const auto view = NewView(120, 90);
  view->show();
  view->SetCaption(caption);
  for (int step = 0; step < 150; ++step) {
    const std::size_t position = random() % (caption.size() + 1);
    const std::size_t removed =
        random() % (std::min<std::size_t>(caption.size() - position, 8) + 1);
    const std::string added = step % 5 == 0 ? text(random() % 40) : text(random() % 3);
    caption.replace(position, removed, added);
    view->ReplaceCaption(position, removed, added);
    QCOMPARE(QByteArray::fromStdString(view->Caption()), QByteArray::fromStdString(caption));
    const auto whole = NewView(120, 90);
    whole->show();
    whole->SetCaption(caption);
    QCOMPARE(view->LineCount(), whole->LineCount());
    for (TResultView* v : {view.get(), whole.get()}) {
      v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->maximum());
      v->verticalScrollBar()->setValue(0);
    }
    QCOMPARE(view->horizontalScrollBar()->maximum(), whole->horizontalScrollBar()->maximum());
    QCOMPARE(view->verticalScrollBar()->maximum(), whole->verticalScrollBar()->maximum());
    QCOMPARE(Render(*view), Render(*whole));
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    whole->verticalScrollBar()->setValue(whole->verticalScrollBar()->maximum());
    QCOMPARE(Render(*view), Render(*whole));
  }
}

void TResultViewTest::aLineFarWiderThanTheViewIsDrawnAsAWhole() {
  // A digit run of megabytes is one line; the view draws only what of it reaches into the
  // view, which must look as the whole line drawn there, wherever it is scrolled.
  std::string line;
  while (line.size() < 3000) line += "\x48\x85\x20\x86\x83\x47";
  const auto view = NewView(120, 60);
  view->show();
  view->SetCaption(line);
  const QvFont& font = view->MeasureFont();
  const auto width = static_cast<int>(font.TextWidth(line));
  QScrollBar* bar = view->horizontalScrollBar();
  for (const int value : {bar->maximum(), bar->maximum() - 7, bar->maximum() / 2, 13, 0}) {
    bar->setValue(value);
    QImage shown(view->viewport()->size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    view->viewport()->render(&shown);
    QImage whole(shown.size(), QImage::Format_RGB32);
    whole.fill(Qt::white);
    QPainter painter(&whole);
    painter.setPen(Qt::black);
    const int x = view->viewport()->width() - 4 - width + bar->maximum() - value;
    painter.drawGlyphRun(QPointF(),
                         font.glyphRun(line, QPointF(x, std::ceil(font.rawFont().ascent()))));
    painter.end();
    QVERIFY2(shown == whole, qPrintable(QStringLiteral("scrolled to %1").arg(value)));
  }
}

QTEST_MAIN(TResultViewTest)
#include "result_view_test.moc"
