#include "memo.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

#include "memo_accessible.h"
#include "paragraph_breaks.h"
#include "run_widths.h"
#include "zelvar/room_to_grow.h"

namespace zelvar {

namespace {

constexpr int kMargin = 4;
// Layouts kept for drawing: a screenful or two; more would only hold memory.
constexpr std::size_t kMostLayouts = 256;
// What an input method sees of a paragraph around the cursor: a megabyte would be
// copied at every keystroke.
constexpr qsizetype kSurroundingText = 512;

bool IsWordCharacter(QChar Character) {
  return Character.isLetterOrNumber() || Character.isMark() || Character == u'_' ||
         Character.category() == QChar::Other_Format;
}

// Ctrl+Y redoes on every desktop, also where the desktop's own binding is only
// Ctrl+Shift+Z: users of Windows programs under Wine reach for it.
bool IsRedo(const QKeyEvent* Key) {
  return Key->matches(QKeySequence::Redo) ||
         (Key->key() == Qt::Key_Y && Key->modifiers() == Qt::ControlModifier);
}

// Typed text: printable characters, and the invisible ones that shape Arabic (ZWJ, ZWNJ,
// the direction marks), with no Ctrl held.
bool IsTyped(const QKeyEvent* Event) {
  const QString typed = Event->text();
  return !typed.isEmpty() && !(Event->modifiers() & Qt::ControlModifier) &&
         std::all_of(typed.begin(), typed.end(), [](QChar c) {
           return c.isPrint() || c.category() == QChar::Other_Format || c.isSurrogate();
         });
}

QString Translated(const char* Text) {
  // Qt's own editors' words, which Qt's translations carry.
  return QCoreApplication::translate("QWidgetTextControl", Text);
}

}  // namespace

TMemo::TMemo(QWidget* Parent)
    : QAbstractScrollArea(Parent),
      lines_([this](QStringView Run, qreal At) { return widths_->Width(Run, At); },
             [this](QStringView Run, qreal Room) { return widths_->Fit(Run, Room); }) {
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAcceptDrops(true);
  viewport()->setAutoFillBackground(true);
  viewport()->setBackgroundRole(QPalette::Base);
  // The band below the view that whole lines leave (FitWholeLines) is the text's ground.
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  TMemoAccessible::Install();
  SetUpFont();
}

TMemo::~TMemo() = default;

// ---------------------------------------------------------------------------------------
// The text

void TMemo::SetText(const QString& Text) {
  Replace(0, text_.size(), Text, TMemoUndo::TKind::Other);
  undo_.Clear();
  MoveCursor(0, false);
  verticalScrollBar()->setValue(0);
}

void TMemo::InsertText(const QString& Text) { ReplaceSelection(Text, TMemoUndo::TKind::Other); }

void TMemo::ReplaceAll(const QString& Text) {
  // Recorded with the cursor and selection as they are, not as a selection of everything:
  // taking the step back puts the user where they were typing.
  Replace(0, text_.size(), Text, TMemoUndo::TKind::Other);
}

void TMemo::Replace(qsizetype Position, qsizetype Removed, const QString& Added,
                    TMemoUndo::TKind Kind) {
  if (Removed == 0 && Added.isEmpty()) return;
  // Typed, pasted, set or committed by an input method, a paragraph break is an LF here,
  // as the conversion reads every break: a line separator kept as it came would wrap as a
  // space in the box and end a paragraph in the result.
  TMemoEdit edit{Position, text_.mid(Position, Removed), WithLfBreaks(Added), cursor_, anchor_};
  undo_.Record(edit, Kind);
  ApplyEdit(edit, false);
}

void TMemo::ApplyEdit(const TMemoEdit& Edit, bool Backwards) {
  const QString& removed = Backwards ? Edit.Added : Edit.Removed;
  const QString& added = Backwards ? Edit.Removed : Edit.Added;
  const TMemoChange change{Edit.Position, removed.size(), added.size()};
  const bool selectionWas = HasSelection();
  const QRect caretWas = CursorRect();
  ReserveToGrow(text_, text_.size() - removed.size() + added.size());
  text_.replace(Edit.Position, removed.size(), added);
  lines_.Edit(text_, change);
  layouts_.clear();
  if (Backwards) {
    cursor_ = Edit.Cursor;
    anchor_ = Edit.Anchor;
  } else {
    cursor_ = anchor_ = Edit.Position + added.size();
  }
  goalX_ = -1;
  UpdateScrollRange();
  EnsureCursorVisible();
  RestartBlink();
  UpdateChangedLines(selectionWas, caretWas);
  LayOutWhileIdle();
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent update(this, static_cast<int>(Edit.Position), removed, added);
    QAccessible::updateAccessibility(&update);
  }
  emit Changed(change);
}

void TMemo::UpdateChangedLines(bool SelectionWas, const QRect& CaretWas) {
  // Only what the edit changed is drawn again: its lines, and those below them where they
  // moved. A selection before or after may reach any line. (A scroll to the caret draws
  // the whole view anyway.)
  if (SelectionWas || HasSelection()) {
    viewport()->update();
    return;
  }
  const TMemoLines::TChanged changed = lines_.Changed();
  const qint64 top = std::max<qint64>(0, LineTop(changed.First));
  const qint64 bottom =
      changed.Moved ? viewport()->height()
                    : std::min<qint64>(viewport()->height(), LineTop(changed.Last) + lineHeight_);
  QRegion area = CaretWas.adjusted(-2, 0, 2, 0);
  area += CursorRect().adjusted(-2, 0, 2, 0);
  if (bottom > top) {
    area += QRect(0, static_cast<int>(top), viewport()->width(), static_cast<int>(bottom - top));
  }
  viewport()->update(area);
}

void TMemo::ReplaceSelection(const QString& Text, TMemoUndo::TKind Kind) {
  const qsizetype start = SelectionStart();
  Replace(start, SelectionEnd() - start, Text, HasSelection() ? TMemoUndo::TKind::Other : Kind);
}

void TMemo::DeleteTo(qsizetype Position, TMemoUndo::TKind Kind) {
  if (HasSelection()) {
    ReplaceSelection(QString(), TMemoUndo::TKind::Other);
    return;
  }
  const qsizetype from = std::min(cursor_, Position);
  Replace(from, std::abs(Position - cursor_), QString(), Kind);
}

void TMemo::Undo() {
  if (undo_.CanUndo()) ApplyEdit(undo_.Undo(), true);
}

void TMemo::Redo() {
  if (undo_.CanRedo()) ApplyEdit(undo_.Redo(), false);
}

// ---------------------------------------------------------------------------------------
// The cursor and the selection

void TMemo::SetCursorPosition(qsizetype Position, bool KeepAnchor) {
  MoveCursor(std::clamp<qsizetype>(Position, 0, text_.size()), KeepAnchor);
}

void TMemo::MoveCursor(qsizetype Position, bool KeepAnchor, bool KeepGoalX) {
  const bool selectionWas = HasSelection();
  cursor_ = Position;
  if (!KeepAnchor) anchor_ = Position;
  if (!KeepGoalX) goalX_ = -1;
  undo_.Seal();
  EnsureCursorVisible();
  RestartBlink();
  if (selectionWas || HasSelection()) layouts_.clear();
  viewport()->update();
  if (HasSelection()) SelectionToPrimary();
  if (QAccessible::isActive()) {
    QAccessibleTextCursorEvent moved(this, static_cast<int>(cursor_));
    QAccessible::updateAccessibility(&moved);
    if (selectionWas || HasSelection()) {
      QAccessibleTextSelectionEvent selection(this, static_cast<int>(SelectionStart()),
                                              static_cast<int>(SelectionEnd()));
      QAccessible::updateAccessibility(&selection);
    }
  }
}

QString TMemo::SelectedText() const {
  return text_.mid(SelectionStart(), SelectionEnd() - SelectionStart());
}

void TMemo::SelectAll() {
  anchor_ = 0;
  MoveCursor(text_.size(), true);
}

void TMemo::SelectionToPrimary() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard->supportsSelection() && HasSelection()) {
    clipboard->setText(SelectedText(), QClipboard::Selection);
  }
}

void TMemo::Copy() const {
  if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText());
}

void TMemo::Cut() {
  if (!HasSelection()) return;
  Copy();
  ReplaceSelection(QString(), TMemoUndo::TKind::Other);
}

void TMemo::Paste() { Insert(QGuiApplication::clipboard()->mimeData()); }

bool TMemo::CanInsert(const QMimeData* Source) const {
  return Source != nullptr && Source->hasText();
}

void TMemo::Insert(const QMimeData* Source) {
  if (!CanInsert(Source)) return;
  InsertText(Source->text());
}

// ---------------------------------------------------------------------------------------
// Wrapping and scrolling

void TMemo::SetUpFont() {
  widths_ = std::make_unique<TRunWidths>(font());
  // The height of a line that holds Arabic as well as the box's own font: the Arabic may
  // come from another font, with a taller line.
  QTextLayout sample(QStringLiteral("Ag \u0628\u0650\u0633\u0652\u0645\u0650 \u0623\u0644"),
                     font());
  sample.beginLayout();
  const QTextLine line = sample.createLine();
  sample.endLayout();
  const QFontMetricsF metrics(font());
  ascent_ = std::ceil(std::max(line.ascent(), metrics.ascent()));
  const qreal descent = std::ceil(std::max(line.descent(), metrics.descent()));
  lineHeight_ = std::max(1, static_cast<int>(ascent_ + descent + std::max(0.0, metrics.leading())));
  FitWholeLines();
  Relayout();
}

void TMemo::FitWholeLines() {
  // The view is a whole number of lines high, so that the bottom line is not cut in half
  // where the text starts; the height that no line fills is left below it.
  const int bottom = viewportMargins().bottom();
  const int room = viewport()->height() + bottom - 2 * kMargin;
  const int spare = room > lineHeight_ ? room % lineHeight_ : 0;
  if (spare != bottom) setViewportMargins(0, 0, 0, spare);
}

qreal TMemo::WrapWidth() const { return std::max(1, viewport()->width() - 2 * kMargin); }

void TMemo::SetTextDirection(Qt::LayoutDirection Direction) {
  if (Direction == textDirection_) return;
  textDirection_ = Direction;
  Relayout();
}

void TMemo::Relayout() {
  wrappedAt_ = WrapWidth();
  lines_.Layout(text_, wrappedAt_);
  layouts_.clear();
  UpdateScrollRange();
  LayOutWhileIdle();
  viewport()->update();
}

void TMemo::LayOutWhileIdle() {
  if (!lines_.AllLaidOut()) layOut_.start(0, this);
}

void TMemo::UpdateScrollRange() {
  QScrollBar* bar = verticalScrollBar();
  const qint64 height = static_cast<qint64>(lines_.Count()) * lineHeight_ + 2 * kMargin;
  bar->setRange(0, static_cast<int>(std::clamp<qint64>(height - viewport()->height(), 0,
                                                       std::numeric_limits<int>::max())));
  bar->setPageStep(viewport()->height());
  bar->setSingleStep(lineHeight_);
}

void TMemo::EnsureCursorVisible() {
  QScrollBar* bar = verticalScrollBar();
  const qint64 top = LineTop(lines_.LineOf(cursor_));
  if (top < 0) {
    bar->setValue(static_cast<int>(bar->value() + top - kMargin));
  } else if (top + lineHeight_ > viewport()->height()) {
    bar->setValue(
        static_cast<int>(bar->value() + top + lineHeight_ + kMargin - viewport()->height()));
  }
}

void TMemo::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  FitWholeLines();
  // The reading position is the first visible character, as in Qt's own editor: it stays
  // at the top, as far into its line as it was, whatever the new wrapping makes of the
  // lines above it. It is the one the user scrolled to, so that resizing back and forth
  // does not creep from line start to line start.
  const qint64 scrolledLines = (verticalScrollBar()->value() - kMargin) / lineHeight_;
  lines_.LayOutThrough(std::max<qint64>(0, scrolledLines));
  const qsizetype topLine = std::clamp<qint64>(scrolledLines, 0, lines_.Count() - 1);
  if (readingAt_ < 0 || readingAt_ > text_.size() || lines_.LineOf(readingAt_) != topLine) {
    readingAt_ = lines_.Start(topLine);
  }
  const qint64 topOffset = LineTop(topLine);
  // Keep the cursor's line in view across the new wrapping.
  const qint64 cursorTop = LineTop(lines_.LineOf(cursor_));
  const bool cursorShown = cursorTop >= 0 && cursorTop < viewport()->height();
  // Only a new width wraps the lines anew; a new height changes only the scrolling.
  const qsizetype reading = readingAt_;
  if (WrapWidth() != wrappedAt_) {
    Relayout();
    verticalScrollBar()->setValue(static_cast<int>(
        static_cast<qint64>(lines_.LineOf(reading)) * lineHeight_ + kMargin - topOffset));
  } else {
    UpdateScrollRange();
  }
  if (cursorShown) EnsureCursorVisible();
  readingAt_ = reading;
}

void TMemo::changeEvent(QEvent* Event) {
  QAbstractScrollArea::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) SetUpFont();
  if (Event->type() == QEvent::PaletteChange || Event->type() == QEvent::StyleChange) {
    layouts_.clear();
    viewport()->update();
  }
}

void TMemo::scrollContentsBy(int, int) {
  readingAt_ = -1;  // scrolled elsewhere: the reading position is taken anew at a resize
  viewport()->update();
}

// ---------------------------------------------------------------------------------------
// Drawing

QString TMemo::LineText(int Line) const {
  lines_.LayOutThrough(Line);
  return text_.mid(lines_.Start(Line), lines_.End(Line) - lines_.Start(Line));
}

QTextLayout& TMemo::LayoutOf(qsizetype Line) const {
  const qsizetype start = lines_.Start(Line);
  if (auto found = layouts_.find(start); found != layouts_.end()) return *found->second;
  if (layouts_.size() >= kMostLayouts) layouts_.clear();
  const qsizetype end = lines_.End(Line);
  QString text = text_.mid(start, end - start);
  auto layout = std::make_unique<QTextLayout>(QString(), font());
  const bool preeditHere =
      !preedit_.isEmpty() && cursor_ >= start && cursor_ <= end && lines_.LineOf(cursor_) == Line;
  if (preeditHere) {
    text.insert(cursor_ - start, preedit_);
    QTextLayout::FormatRange underline;
    underline.start = static_cast<int>(cursor_ - start);
    underline.length = static_cast<int>(preedit_.size());
    underline.format.setFontUnderline(true);
    layout->setFormats({underline});
  }
  layout->setText(text);
  QTextOption option;
  option.setTextDirection(textDirection_);
  option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(kTabStop);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  layout->beginLayout();
  QTextLine line = layout->createLine();
  line.setLineWidth(WrapWidth());
  line.setPosition(QPointF(0, 0));
  layout->endLayout();
  return *layouts_.emplace(start, std::move(layout)).first->second;
}

qint64 TMemo::LineTop(qsizetype Line) const {
  return static_cast<qint64>(Line) * lineHeight_ + kMargin - verticalScrollBar()->value();
}

QPointF TMemo::LineOrigin(qsizetype Line) const {
  const QTextLine line = LayoutOf(Line).lineAt(0);
  const auto top = static_cast<qreal>(LineTop(Line));
  // Every line on the same baseline grid, whatever font its glyphs came from.
  return QPointF(kMargin, top + ascent_ - line.ascent());
}

void TMemo::paintEvent(QPaintEvent* Event) {
  QPainter painter(viewport());
  const QRect area = Event->rect();
  const qint64 scrolled = verticalScrollBar()->value();
  const qsizetype count = lines_.Count();
  lines_.LayOutThrough((scrolled + area.bottom() - kMargin) / lineHeight_);
  // The lines laid out now may be more or fewer than the estimate the scroll bar had.
  if (lines_.Count() != count) QTimer::singleShot(0, this, [this] { UpdateScrollRange(); });
  const qsizetype first = std::max<qint64>(0, (scrolled + area.top() - kMargin) / lineHeight_);
  const qsizetype last =
      std::min<qint64>(lines_.Count() - 1, (scrolled + area.bottom() - kMargin) / lineHeight_);
  // Scrolled into the text, the margins frame whole lines and show no slice of the lines
  // beyond them; at the text's own top and bottom they are room for marks that stand out
  // of their line.
  const QScrollBar* bar = verticalScrollBar();
  painter.setClipRect(viewport()->rect().adjusted(0, scrolled > bar->minimum() ? kMargin : 0, 0,
                                                  scrolled < bar->maximum() ? -kMargin : 0));
  painter.setPen(palette().color(QPalette::Text));
  QTextCharFormat selected;
  selected.setBackground(palette().brush(QPalette::Highlight));
  selected.setForeground(palette().brush(QPalette::HighlightedText));
  for (qsizetype i = first; i <= last; ++i) {
    QTextLayout& layout = LayoutOf(i);
    const QPointF origin = LineOrigin(i);
    QList<QTextLayout::FormatRange> selections;
    const qsizetype start = lines_.Start(i);
    const qsizetype end = lines_.End(i);
    if (HasSelection() && SelectionStart() <= end && SelectionEnd() >= start) {
      QTextLayout::FormatRange range;
      range.start = static_cast<int>(std::max(SelectionStart(), start) - start);
      range.length = static_cast<int>(std::min(SelectionEnd(), end) - start) - range.start;
      range.format = selected;
      if (range.length > 0) selections << range;
      DrawSelectedEnds(painter, i, selected.background());
    }
    layout.draw(&painter, origin, selections);
    // The caret's line, found among those laid out: the caret may be far below them.
    const bool caretHere =
        start <= cursor_ && (i + 1 >= lines_.Count() || cursor_ < lines_.Start(i + 1));
    if (caretHere && hasFocus() && caretShown_) {
      const qreal x = InsideBox(origin.x() + layout.lineAt(0).cursorToX(static_cast<int>(
                                                 cursor_ - start + preedit_.size())));
      painter.fillRect(QRectF(x, static_cast<qreal>(LineTop(i)), 1, lineHeight_),
                       palette().brush(QPalette::Text));
    }
  }
  if (dropAt_ >= 0) {
    const qsizetype line = lines_.LineOf(dropAt_);
    LayoutOf(line).drawCursor(&painter, LineOrigin(line),
                              static_cast<int>(dropAt_ - lines_.Start(line)), 2);
  }
}

void TMemo::DrawSelectedEnds(QPainter& Painter, qsizetype Line, const QBrush& Highlight) const {
  // What Copy takes past a line's glyphs is shown too, as in Qt's own editor: the spaces
  // that hang at a wrap, which may run past the box's edge, and a paragraph's end (an
  // empty line's too), a space wide. The paragraphs run right to left: both lie at the
  // line's left end.
  const qsizetype start = lines_.Start(Line);
  const qsizetype end = lines_.End(Line);
  const QTextLine drawn = LayoutOf(Line).lineAt(0);
  const qreal left = LineOrigin(Line).x();
  const auto top = static_cast<qreal>(LineTop(Line));
  const auto xAt = [&](qsizetype Position) {
    return InsideBox(left + drawn.cursorToX(static_cast<int>(Position - start)));
  };
  qsizetype hanging = end;
  while (hanging > start && IsBreakSpace(text_[hanging - 1])) --hanging;
  const qsizetype from = std::max(SelectionStart(), hanging);
  const qsizetype to = std::min(SelectionEnd(), end);
  if (from < to) {
    const qreal x1 = xAt(from);
    const qreal x2 = xAt(to);
    Painter.fillRect(QRectF(std::min(x1, x2), top, std::abs(x2 - x1), lineHeight_), Highlight);
  }
  const bool endsParagraph = end < text_.size() && text_[end] == u'\n';
  if (endsParagraph && SelectionStart() <= end && SelectionEnd() > end) {
    const qreal space = QFontMetricsF(font()).horizontalAdvance(u' ');
    const qreal x = xAt(end);
    Painter.fillRect(QRectF(std::max<qreal>(0, x - space), top, std::min(x, space), lineHeight_),
                     Highlight);
  }
}

qreal TMemo::CursorX() const {
  const qsizetype line = lines_.LineOf(cursor_);
  return LineOrigin(line).x() +
         LayoutOf(line).lineAt(0).cursorToX(static_cast<int>(cursor_ - lines_.Start(line)));
}

QRect TMemo::CharacterRect(qsizetype Position) const {
  const qsizetype line = lines_.LineOf(Position);
  const QTextLine drawn = LayoutOf(line).lineAt(0);
  const qreal left = LineOrigin(line).x();
  const auto at = static_cast<int>(Position - lines_.Start(line));
  const qreal x1 = drawn.cursorToX(at);
  const qsizetype next = std::min(NextCluster(Position), lines_.End(line));
  const qreal x2 = drawn.cursorToX(static_cast<int>(next - lines_.Start(line)));
  const auto top = static_cast<qreal>(LineTop(line));
  return QRectF(left + std::min(x1, x2), top, std::abs(x2 - x1), lineHeight_).toAlignedRect();
}

qreal TMemo::InsideBox(qreal X) const {
  // Hanging spaces at a wrap can run past the box's edge; the caret among them stays at the
  // edge, as in Qt's own editor, instead of going out of sight.
  return std::clamp<qreal>(X, 1, std::max(1, viewport()->width() - 2));
}

QRect TMemo::CursorRect() const {
  const qsizetype line = lines_.LineOf(cursor_);
  return QRect(static_cast<int>(InsideBox(CursorX())) - 1, static_cast<int>(LineTop(line)), 3,
               lineHeight_);
}

qsizetype TMemo::PositionAt(const QPoint& Point) const {
  const qint64 y = static_cast<qint64>(Point.y()) + verticalScrollBar()->value() - kMargin;
  lines_.LayOutThrough(std::max<qint64>(0, y / lineHeight_));
  const qsizetype line = std::clamp<qint64>(y < 0 ? -1 : y / lineHeight_, 0, lines_.Count() - 1);
  if (y < 0) return 0;
  if (y >= static_cast<qint64>(lines_.Count()) * lineHeight_) return text_.size();
  const int offset = LayoutOf(line).lineAt(0).xToCursor(Point.x() - LineOrigin(line).x());
  return std::min(lines_.Start(line) + offset, LastOnLine(line));
}

void TMemo::RestartBlink() {
  caretShown_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (flash > 0 && hasFocus()) {
    blink_.start(flash / 2, this);
  } else {
    blink_.stop();
  }
}

void TMemo::timerEvent(QTimerEvent* Event) {
  if (Event->timerId() == tripleClick_.timerId()) {
    tripleClick_.stop();
    return;
  }
  if (Event->timerId() == layOut_.timerId()) {
    // A few milliseconds at a time, so that keys and paints come between. The lines still
    // to be laid out lie below the view (what is drawn, and all above it, is laid out when
    // drawn), so the view stays where it is.
    constexpr qsizetype kLinesAtATime = 500;
    const qsizetype count = lines_.Count();
    lines_.LayOutMore(kLinesAtATime);
    if (lines_.AllLaidOut()) layOut_.stop();
    if (lines_.Count() != count) UpdateScrollRange();
    return;
  }
  if (Event->timerId() == autoScroll_.timerId()) {
    if (selecting_) {
      SelectToPointer();
    } else {
      autoScroll_.stop();
    }
    return;
  }
  if (Event->timerId() != blink_.timerId()) {
    QAbstractScrollArea::timerEvent(Event);
    return;
  }
  caretShown_ = !caretShown_;
  viewport()->update(CursorRect().adjusted(-2, 0, 2, 0));
}

void TMemo::focusInEvent(QFocusEvent* Event) {
  QAbstractScrollArea::focusInEvent(Event);
  RestartBlink();
  viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent* Event) {
  QAbstractScrollArea::focusOutEvent(Event);
  blink_.stop();
  viewport()->update();
}

// ---------------------------------------------------------------------------------------
// Where the keys move the cursor

qsizetype TMemo::NextCluster(qsizetype Position) const {
  if (Position >= text_.size()) return text_.size();
  // A letter with its vowel marks is one step; a short look ahead is enough for any
  // cluster, and a megabyte paragraph is not scanned.
  const qsizetype from = Position;
  const qsizetype to = std::min(text_.size(), Position + 64);
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme,
                               QStringView(text_).mid(from, to - from).toString());
  const qsizetype next = clusters.toNextBoundary();
  return next > 0 ? from + next : to;
}

qsizetype TMemo::PreviousCluster(qsizetype Position) const {
  if (Position <= 0) return 0;
  const qsizetype from = std::max<qsizetype>(0, Position - 64);
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme,
                               QStringView(text_).mid(from, Position - from).toString());
  clusters.toEnd();
  const qsizetype previous = clusters.toPreviousBoundary();
  return previous >= 0 ? from + previous : from;
}

qsizetype TMemo::NextWord(qsizetype Position) const {
  qsizetype at = Position;
  while (at < text_.size() && IsWordCharacter(text_[at])) ++at;
  while (at < text_.size() && !IsWordCharacter(text_[at])) ++at;
  return at == Position ? std::min(text_.size(), at + 1) : at;
}

qsizetype TMemo::PreviousWord(qsizetype Position) const {
  qsizetype at = Position;
  while (at > 0 && !IsWordCharacter(text_[at - 1])) --at;
  while (at > 0 && IsWordCharacter(text_[at - 1])) --at;
  return at;
}

qsizetype TMemo::LastOnLine(qsizetype Line) const {
  const qsizetype end = lines_.End(Line);
  if (Line + 1 >= lines_.Count() || lines_.Start(Line + 1) != end) return end;
  return IsBreakSpace(text_[end - 1]) ? end - 1
                                      : std::max(lines_.Start(Line), PreviousCluster(end));
}

qsizetype TMemo::LineMove(qsizetype Lines) const {
  const qsizetype line = lines_.LineOf(cursor_) + Lines;
  if (line < 0) return 0;
  lines_.LayOutThrough(line);
  if (line >= lines_.Count()) return text_.size();
  const qreal x = goalX_ >= 0 ? goalX_ : CursorX();
  const int offset = LayoutOf(line).lineAt(0).xToCursor(x - LineOrigin(line).x());
  return std::min(lines_.Start(line) + offset, LastOnLine(line));
}

enum class TMemo::TMove {
  Back,
  On,
  WordBack,
  WordOn,
  Up,
  Down,
  LineStart,
  LineEnd,
  Top,
  Bottom,
  PageUp,
  PageDown
};

std::function<void()> TMemo::MoveCommand(const QKeyEvent* Event) {
  // The paragraphs run right to left: the Right arrow goes back in the text, the Left
  // arrow on, as the letters are read.
  using K = QKeySequence;
  struct TKeys {
    K::StandardKey Move;
    K::StandardKey Select;
    TMove Where;
  };
  static const TKeys kMoves[] = {
      {K::MoveToNextChar, K::SelectNextChar, TMove::Back},
      {K::MoveToPreviousChar, K::SelectPreviousChar, TMove::On},
      {K::MoveToNextWord, K::SelectNextWord, TMove::WordBack},
      {K::MoveToPreviousWord, K::SelectPreviousWord, TMove::WordOn},
      {K::MoveToPreviousLine, K::SelectPreviousLine, TMove::Up},
      {K::MoveToNextLine, K::SelectNextLine, TMove::Down},
      {K::MoveToStartOfLine, K::SelectStartOfLine, TMove::LineStart},
      {K::MoveToEndOfLine, K::SelectEndOfLine, TMove::LineEnd},
      {K::MoveToStartOfDocument, K::SelectStartOfDocument, TMove::Top},
      {K::MoveToEndOfDocument, K::SelectEndOfDocument, TMove::Bottom},
      {K::MoveToPreviousPage, K::SelectPreviousPage, TMove::PageUp},
      {K::MoveToNextPage, K::SelectNextPage, TMove::PageDown},
  };
  for (const TKeys& keys : kMoves) {
    const bool select = Event->matches(keys.Select);
    if (select || Event->matches(keys.Move)) {
      return [this, where = keys.Where, select] { Move(where, select); };
    }
  }
  return {};
}

void TMemo::Move(TMove Where, bool Select) {
  const qsizetype line = lines_.LineOf(cursor_);
  const qsizetype page = std::max(1, viewport()->height() / lineHeight_ - 1);
  qsizetype to = cursor_;
  bool keepGoal = false;
  switch (Where) {
    case TMove::Back:
      to = PreviousCluster(cursor_);
      break;
    case TMove::On:
      to = NextCluster(cursor_);
      break;
    case TMove::WordBack:
      to = PreviousWord(cursor_);
      break;
    case TMove::WordOn:
      to = NextWord(cursor_);
      break;
    case TMove::LineStart:
      to = lines_.Start(line);
      break;
    case TMove::LineEnd:
      to = LastOnLine(line);
      break;
    case TMove::Top:
      to = 0;
      break;
    case TMove::Bottom:
      to = text_.size();
      break;
    case TMove::Up:
    case TMove::Down:
    case TMove::PageUp:
    case TMove::PageDown: {
      if (goalX_ < 0) goalX_ = CursorX();
      const qsizetype by = Where == TMove::Up       ? -1
                           : Where == TMove::Down   ? 1
                           : Where == TMove::PageUp ? -page
                                                    : page;
      to = LineMove(by);
      keepGoal = true;
      break;
    }
  }
  // A selection that is not extended collapses to its side in the direction of travel.
  if (!Select && HasSelection() && (Where == TMove::Back || Where == TMove::On)) {
    to = Where == TMove::Back ? SelectionStart() : SelectionEnd();
  }
  MoveCursor(to, Select, keepGoal);
}

std::function<void()> TMemo::EditCommand(const QKeyEvent* Event) {
  using K = QKeySequence;
  if (Event->matches(K::Undo)) return [this] { Undo(); };
  if (IsRedo(Event)) return [this] { Redo(); };
  if (Event->matches(K::Copy)) return [this] { Copy(); };
  if (Event->matches(K::Cut)) return [this] { Cut(); };
  if (Event->matches(K::Paste)) return [this] { Paste(); };
  if (Event->matches(K::SelectAll)) return [this] { SelectAll(); };
  if (Event->matches(K::DeleteStartOfWord)) {
    return [this] { DeleteTo(PreviousWord(cursor_), TMemoUndo::TKind::Other); };
  }
  if (Event->matches(K::DeleteEndOfWord)) {
    return [this] { DeleteTo(NextWord(cursor_), TMemoUndo::TKind::Other); };
  }
  if (Event->matches(K::Delete)) {
    return [this] { DeleteTo(NextCluster(cursor_), TMemoUndo::TKind::Deleting); };
  }
  if (Event->key() == Qt::Key_Backspace && !(Event->modifiers() & ~Qt::ShiftModifier)) {
    return [this] {
      // One character back, not a cluster: a mistyped vowel mark goes alone.
      qsizetype back = cursor_ - 1;
      if (back > 0 && text_[back].isLowSurrogate() && text_[back - 1].isHighSurrogate()) --back;
      DeleteTo(std::max<qsizetype>(0, back), TMemoUndo::TKind::Deleting);
    };
  }
  if (Event->matches(K::InsertParagraphSeparator) || Event->matches(K::InsertLineSeparator)) {
    return [this] { ReplaceSelection(QStringLiteral("\n"), TMemoUndo::TKind::Other); };
  }
  if (IsTyped(Event)) {
    return [this, typed = Event->text()] { ReplaceSelection(typed, TMemoUndo::TKind::Typing); };
  }
  return {};
}

std::function<void()> TMemo::KeyCommand(const QKeyEvent* Event) {
  if (std::function<void()> move = MoveCommand(Event)) return move;
  return EditCommand(Event);
}

void TMemo::keyPressEvent(QKeyEvent* Event) {
  if (const std::function<void()> command = KeyCommand(Event)) {
    command();
    Event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(Event);
}

bool TMemo::event(QEvent* Event) {
  // The window's shortcuts must not take the keys that edit here (Ctrl+C copies the
  // selection while the text box has the focus).
  if (Event->type() == QEvent::ShortcutOverride && KeyCommand(static_cast<QKeyEvent*>(Event))) {
    Event->accept();
    return true;
  }
  return QAbstractScrollArea::event(Event);
}

// ---------------------------------------------------------------------------------------
// Input methods

void TMemo::inputMethodEvent(QInputMethodEvent* Event) {
  if (!Event->commitString().isEmpty() || Event->replacementLength() > 0) {
    if (Event->replacementLength() > 0 && !HasSelection()) {
      const qsizetype from =
          std::clamp<qsizetype>(cursor_ + Event->replacementStart(), 0, text_.size());
      anchor_ = from;
      cursor_ = std::min(text_.size(), from + Event->replacementLength());
    }
    ReplaceSelection(Event->commitString(), TMemoUndo::TKind::Other);
  }
  if (preedit_ != Event->preeditString()) {
    preedit_ = Event->preeditString();
    layouts_.clear();
    viewport()->update();
  }
  Event->accept();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery Query) const {
  const qsizetype line = lines_.LineOf(cursor_);
  const qsizetype from = std::max(lines_.Start(line), cursor_ - kSurroundingText);
  switch (Query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImCursorRectangle:
      return CursorRect().translated(viewport()->pos());
    case Qt::ImFont:
      return font();
    case Qt::ImSurroundingText:
      return text_.mid(from, std::min(lines_.End(line), cursor_ + kSurroundingText) - from);
    case Qt::ImCursorPosition:
      return static_cast<int>(cursor_ - from);
    case Qt::ImAnchorPosition:
      return static_cast<int>(std::clamp(anchor_, from, cursor_ + kSurroundingText) - from);
    case Qt::ImCurrentSelection:
      return SelectedText();
    default:
      return QAbstractScrollArea::inputMethodQuery(Query);
  }
}

// ---------------------------------------------------------------------------------------
// The mouse

void TMemo::mousePressEvent(QMouseEvent* Event) {
  const qsizetype at = PositionAt(Event->position().toPoint());
  if (Event->button() == Qt::LeftButton && tripleClick_.isActive() &&
      (Event->position().toPoint() - doubleClickedAt_).manhattanLength() <
          QApplication::startDragDistance()) {
    tripleClick_.stop();
    const qsizetype end = text_.indexOf(u'\n', at);
    anchor_ = at == 0 ? 0 : text_.lastIndexOf(u'\n', at - 1) + 1;
    MoveCursor(end < 0 ? text_.size() : end, true);
    Event->accept();
    return;
  }
  if (Event->button() == Qt::LeftButton) {
    MoveCursor(at, Event->modifiers() & Qt::ShiftModifier);
    selecting_ = true;
    Event->accept();
    return;
  }
  if (Event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    MoveCursor(at, false);
    Insert(QGuiApplication::clipboard()->mimeData(QClipboard::Selection));
    Event->accept();
    return;
  }
  QAbstractScrollArea::mousePressEvent(Event);
}

void TMemo::mouseMoveEvent(QMouseEvent* Event) {
  if (!selecting_ || !(Event->buttons() & Qt::LeftButton)) return;
  dragAt_ = Event->position().toPoint();
  SelectToPointer();
}

void TMemo::SelectToPointer() {
  // Above or below the box, the selection takes the line just past the edge, which scrolls
  // it into view; the timer does so again while the pointer stays out there, the sooner
  // the further out it is, as in Qt's own editor.
  const int height = viewport()->height();
  const int beyond = dragAt_.y() < 0 ? -dragAt_.y() : dragAt_.y() - height;
  if (beyond <= 0) {
    autoScroll_.stop();
    MoveCursor(PositionAt(dragAt_), true);
    return;
  }
  MoveCursor(PositionAt(QPoint(dragAt_.x(), dragAt_.y() < 0 ? -1 : height + 1)), true);
  const int distance = std::max(7, beyond);
  autoScroll_.start(std::max(1, 4900 / (distance * distance)), this);
}

void TMemo::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  selecting_ = false;
  autoScroll_.stop();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  const qsizetype at = PositionAt(Event->position().toPoint());
  qsizetype start = at;
  qsizetype end = at;
  while (start > 0 && IsWordCharacter(text_[start - 1])) --start;
  while (end < text_.size() && IsWordCharacter(text_[end])) ++end;
  anchor_ = start;
  MoveCursor(end, true);
  doubleClickedAt_ = Event->position().toPoint();
  tripleClick_.start(QApplication::doubleClickInterval(), this);
}

void TMemo::contextMenuEvent(QContextMenuEvent* Event) {
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // From the keyboard (the Menu key, Shift+F10) the menu opens below the caret, where the
  // user is looking, not at a point the event makes up.
  const QPoint at = Event->reason() == QContextMenuEvent::Keyboard
                        ? viewport()->mapToGlobal(CursorRect().bottomLeft() + QPoint(1, 0))
                        : Event->globalPos();
  menu->popup(at);
}

QMenu* TMemo::CreateContextMenu() {
  auto* menu = new QMenu(this);
  const auto add = [&](const char* Text, QKeySequence::StandardKey Key, bool Enabled,
                       std::function<void()> Do) {
    const QString keys = QKeySequence(Key).toString(QKeySequence::NativeText);
    QAction* action =
        menu->addAction(keys.isEmpty() ? Translated(Text) : Translated(Text) + u'\t' + keys);
    action->setEnabled(Enabled);
    connect(action, &QAction::triggered, this, std::move(Do));
  };
  const bool selection = HasSelection();
  add("&Undo", QKeySequence::Undo, undo_.CanUndo(), [this] { Undo(); });
  add("&Redo", QKeySequence::Redo, undo_.CanRedo(), [this] { Redo(); });
  menu->addSeparator();
  add("Cu&t", QKeySequence::Cut, selection, [this] { Cut(); });
  add("&Copy", QKeySequence::Copy, selection, [this] { Copy(); });
  add("&Paste", QKeySequence::Paste, CanInsert(QGuiApplication::clipboard()->mimeData()),
      [this] { Paste(); });
  add("Delete", QKeySequence::UnknownKey, selection,
      [this] { ReplaceSelection(QString(), TMemoUndo::TKind::Other); });
  menu->addSeparator();
  add("Select All", QKeySequence::SelectAll, !text_.isEmpty(), [this] { SelectAll(); });
  return menu;
}

// ---------------------------------------------------------------------------------------
// Text dragged in

void TMemo::dragEnterEvent(QDragEnterEvent* Event) {
  if (!CanInsert(Event->mimeData())) {
    Event->ignore();
    return;
  }
  Event->acceptProposedAction();
}

void TMemo::dragMoveEvent(QDragMoveEvent* Event) {
  if (!CanInsert(Event->mimeData())) {
    Event->ignore();
    return;
  }
  dropAt_ = PositionAt(Event->position().toPoint());
  viewport()->update();
  Event->acceptProposedAction();
}

void TMemo::dragLeaveEvent(QDragLeaveEvent*) {
  dropAt_ = -1;
  viewport()->update();
}

void TMemo::dropEvent(QDropEvent* Event) {
  dropAt_ = -1;
  if (!CanInsert(Event->mimeData())) {
    Event->ignore();
    return;
  }
  MoveCursor(PositionAt(Event->position().toPoint()), false);
  Insert(Event->mimeData());
  Event->acceptProposedAction();
  setFocus();
}

}  // namespace zelvar
