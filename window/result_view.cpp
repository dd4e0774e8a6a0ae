#include "result_view.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "zelvar/room_to_grow.h"

namespace zelvar {

namespace {

// Room between the lines and the view's sides, as the text box keeps: a line's last glyph
// does not stand against the window's edge.
constexpr int kMargin = 4;

}  // namespace

TResultView::TResultView(QWidget* Parent) : QAbstractScrollArea(Parent) {
  setFrameShape(QFrame::NoFrame);
  viewport()->setAutoFillBackground(true);
  // The band below the view that whole lines leave is the view's own ground.
  setAutoFillBackground(true);
  setBackgroundRole(viewport()->backgroundRole());
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The lines are placed left to right as measured; only the scroll bars' sides follow
  // the window's direction.
  viewport()->setLayoutDirection(Qt::LeftToRight);
  horizontalScrollBar()->setLayoutDirection(Qt::LeftToRight);
  SetFont(font());
}

void TResultView::SetCaption(std::string Caption) {
  caption_ = std::move(Caption);
  KeepRoomToGrow(caption_);
  Relayout();
}

void TResultView::ReplaceCaption(std::size_t Position, std::size_t Removed,
                                 std::string_view Added) {
  if (Position > caption_.size() || Removed > caption_.size() - Position) {
    throw std::out_of_range("TResultView::ReplaceCaption beyond the caption");
  }
  ReserveToGrow(caption_, caption_.size() - Removed + Added.size());
  caption_.replace(Position, Removed, Added);
  Relayout(Position, Removed, Added.size());
}

void TResultView::SetFont(const QFont& Font) {
  QvFont measured = QvFont::FromQFont(Font, target_);
  font_ = Font;
  qvFont_.emplace(std::move(measured));
  Relayout();
}

void TResultView::SetTarget(TMeasureTarget Target) {
  if (Target == target_) return;
  target_ = Target;
  SetFont(font_);
}

bool TResultView::TargetsMeasureAlike() const {
  const TMeasureTarget other =
      target_ == TMeasureTarget::Windows ? TMeasureTarget::Wine : TMeasureTarget::Windows;
  return *QvFont::FromQFont(font_, other).Advances() == *qvFont_->Advances();
}

int TResultView::LineHeight() const {
  const QRawFont& raw = qvFont_->rawFont();
  return std::max(1, static_cast<int>(std::ceil(raw.ascent()) + std::ceil(raw.descent())));
}

std::string_view TResultView::Line(std::size_t Index) const {
  const std::size_t start = lineStarts_[Index];
  const std::size_t end =
      Index + 1 < lineStarts_.size() ? lineStarts_[Index + 1] - 2 : caption_.size();
  return std::string_view(caption_).substr(start, end - start);
}

std::size_t TResultView::LineOf(std::size_t Position) const {
  const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), Position);
  return static_cast<std::size_t>(after - lineStarts_.begin()) - 1;
}

void TResultView::ShowEdit(std::size_t Position, std::size_t Size) {
  if (!followsEdits_ || lineStarts_.empty()) return;
  const std::int64_t height = LineHeight();
  const std::int64_t first = static_cast<std::int64_t>(LineOf(Position)) * height;
  const std::int64_t last =
      static_cast<std::int64_t>(LineOf(Position + (Size > 0 ? Size - 1 : 0))) * height + height;
  QScrollBar* bar = verticalScrollBar();
  std::int64_t top = bar->value();
  // The least scrolling that shows the last changed line, then the first, which wins
  // where they do not fit together.
  if (last > top + viewport()->height()) top = last - viewport()->height();
  if (first < top) top = first;
  bar->setValue(static_cast<int>(std::clamp<std::int64_t>(top, 0, bar->maximum())));
}

void TResultView::FindLineStarts(std::size_t From, std::size_t To,
                                 std::vector<std::size_t>& Starts) const {
  Starts.push_back(From);
  const char* const begin = caption_.data();
  const char* const end = begin + caption_.size();
  const char* const stop = begin + To;
  for (const char* p = begin + From; p < stop;) {
    const void* found = std::memchr(p, '\r', static_cast<std::size_t>(stop - p));
    if (found == nullptr) break;
    const char* cr = static_cast<const char*>(found);
    if (cr + 1 < end && cr[1] == '\n') Starts.push_back(static_cast<std::size_t>(cr + 2 - begin));
    p = cr + 1;
  }
}

void TResultView::Relayout() {
  // One pass of memchr and one sum of advances per line: a few milliseconds for a
  // megabyte, and only the visible lines are drawn.
  lineStarts_.clear();
  FindLineStarts(0, caption_.size(), lineStarts_);
  widths_.resize(lineStarts_.size());
  for (std::size_t i = 0; i < lineStarts_.size(); ++i) widths_[i] = qvFont_->TextWidth(Line(i));
  widest_ = widths_.empty() ? 0 : *std::max_element(widths_.begin(), widths_.end());
  UpdateScrollRanges();
  viewport()->update();
}

void TResultView::Relayout(std::size_t Position, std::size_t Removed, std::size_t Added) {
  if (Removed == 0 && Added == 0) {
    UpdateScrollRanges();
    viewport()->update();
    return;
  }
  // Moving the line starts after the change is linear in the number of lines, as the text
  // box's own bookkeeping is: well within a frame for the largest text the window takes.
  // The lines from the one that holds the change's first byte (the CR LF before it lies
  // before the change) to the first one whose CR LF before it lies wholly after the
  // change: those after it are the same lines, moved.
  const auto first = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), Position) - 1;
  const auto last = std::lower_bound(first, lineStarts_.end(), Position + Removed + 2);
  const std::ptrdiff_t shift =
      static_cast<std::ptrdiff_t>(Added) - static_cast<std::ptrdiff_t>(Removed);
  const std::size_t from = *first;
  const std::size_t to = last == lineStarts_.end()
                             ? caption_.size()
                             : static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*last) + shift);
  std::vector<std::size_t> starts;
  // The line that follows begins at To and stays in the list.
  FindLineStarts(from, last == lineStarts_.end() ? to : to - 2, starts);
  const auto firstIndex = first - lineStarts_.begin();
  const auto lastIndex = last - lineStarts_.begin();
  for (auto moved = last; moved != lineStarts_.end(); ++moved) {
    *moved = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*moved) + shift);
  }
  lineStarts_.erase(lineStarts_.begin() + firstIndex, lineStarts_.begin() + lastIndex);
  lineStarts_.insert(lineStarts_.begin() + firstIndex, starts.begin(), starts.end());
  // The widest line is kept as Qt's editor keeps it: searched for again only where the
  // widest may have gone, which costs a pass over the widths, linear in the number of lines
  // (a fraction of a millisecond for the largest text the window takes, a file of 8 MB).
  const bool widestGone = std::find(widths_.begin() + firstIndex, widths_.begin() + lastIndex,
                                    widest_) != widths_.begin() + lastIndex;
  widths_.erase(widths_.begin() + firstIndex, widths_.begin() + lastIndex);
  widths_.insert(widths_.begin() + firstIndex, starts.size(), 0);
  std::int64_t widestNew = 0;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t line = static_cast<std::size_t>(firstIndex) + i;
    widths_[line] = qvFont_->TextWidth(Line(line));
    widestNew = std::max(widestNew, widths_[line]);
  }
  if (widestNew >= widest_) {
    widest_ = widestNew;
  } else if (widestGone) {
    widest_ = *std::max_element(widths_.begin(), widths_.end());
  }
  UpdateScrollRanges();
  viewport()->update();
}

void TResultView::UpdateScrollRanges() {
  // The view is a whole number of lines high, so that the bottom line is not cut in half;
  // the height that no line fills is left below it.
  const int bottom = viewportMargins().bottom();
  const int room = viewport()->height() + bottom;
  const int spare = room > LineHeight() ? room % LineHeight() : 0;
  if (spare != bottom) setViewportMargins(0, 0, 0, spare);
  const QSize area = viewport()->size();
  const std::int64_t height = static_cast<std::int64_t>(lineStarts_.size()) * LineHeight();
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(
      0, static_cast<int>(std::clamp<std::int64_t>(height - area.height(), 0, INT32_MAX)));
  vertical->setPageStep(area.height());
  vertical->setSingleStep(LineHeight());
  // A line wider than the view shows the horizontal bar; the view starts at the right
  // end, where the lines end, and stays there while the result changes.
  QScrollBar* horizontal = horizontalScrollBar();
  const bool atRightEnd = horizontal->value() == horizontal->maximum();
  horizontal->setRange(0, static_cast<int>(std::clamp<std::int64_t>(
                              widest_ + 2 * kMargin - area.width(), 0, INT32_MAX)));
  horizontal->setPageStep(area.width());
  horizontal->setSingleStep(std::max(1, LineHeight()));
  if (atRightEnd) horizontal->setValue(horizontal->maximum());
}

void TResultView::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  UpdateScrollRanges();
}

void TResultView::focusInEvent(QFocusEvent* Event) {
  QAbstractScrollArea::focusInEvent(Event);
  viewport()->update();
}

void TResultView::focusOutEvent(QFocusEvent* Event) {
  QAbstractScrollArea::focusOutEvent(Event);
  viewport()->update();
}

namespace {

// The bytes of a line that reach into a view Room wide, where the line starts at X and is
// Width wide, and where the first of them starts: a line far wider than the view (a digit
// run of megabytes is one line) is not placed whole at every paint. The advances add up,
// so the line is walked from its nearer end; a glyph more on each side keeps what
// overhangs its advance.
struct TShown {
  std::string_view Bytes;
  std::int64_t X;
};
TShown ShownPart(std::string_view Line, std::int64_t X, std::int64_t Width, std::int64_t Room,
                 const TAdvances& Advances) {
  if (X >= 0 && X + Width <= Room) return {Line, X};
  const auto advance = [&](std::size_t At) {
    return static_cast<std::int64_t>(Advances[static_cast<std::uint8_t>(Line[At])]);
  };
  std::size_t from = 0;
  std::size_t to = Line.size();
  std::int64_t left = X;
  if (-X <= X + Width - Room) {
    while (from + 1 < to && left + advance(from) <= 0) left += advance(from++);
    std::int64_t right = left;
    for (to = from; to < Line.size() && right < Room;) right += advance(to++);
  } else {
    std::int64_t right = X + Width;
    while (to > from + 1 && right - advance(to - 1) >= Room) right -= advance(--to);
    left = right;
    for (from = to; from > 0 && left > 0;) left -= advance(--from);
  }
  if (from > 0) left -= advance(--from);
  if (to < Line.size()) ++to;
  return {Line.substr(from, to - from), left};
}

}  // namespace

void TResultView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  if (hasFocus()) {  // where Ctrl+C copies the result
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = viewport()->rect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
  painter.setPen(palette().color(QPalette::WindowText));
  const QRawFont& raw = qvFont_->rawFont();
  const qreal ascent = std::ceil(raw.ascent());
  const int lineHeight = LineHeight();
  const int top = verticalScrollBar()->value();
  const int areaWidth = viewport()->width();
  const int areaHeight = viewport()->height();
  // Right-aligned at the measured width, moved right by what the view is scrolled away
  // from the right end. The run is drawn as placed, left to right: a right-to-left layout
  // would reorder the codes and mirror the ones that Unicode calls brackets.
  const int fromRight = horizontalScrollBar()->maximum() - horizontalScrollBar()->value();
  for (std::size_t i = static_cast<std::size_t>(top / lineHeight); i < lineStarts_.size(); ++i) {
    const std::int64_t lineTop = static_cast<std::int64_t>(i) * lineHeight - top;
    if (lineTop >= areaHeight) break;
    const std::string_view line = Line(i);
    if (line.empty()) continue;
    const TShown shown = ShownPart(line, areaWidth - kMargin + fromRight - widths_[i], widths_[i],
                                   areaWidth, *qvFont_->Advances());
    painter.drawGlyphRun(
        QPointF(), qvFont_->glyphRun(shown.Bytes, QPointF(static_cast<qreal>(shown.X),
                                                          static_cast<qreal>(lineTop) + ascent)));
  }
}

}  // namespace zelvar
