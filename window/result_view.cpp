#include "result_view.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace zelvar {

TResultView::TResultView(QWidget* Parent) : QAbstractScrollArea(Parent) {
  setFrameShape(QFrame::NoFrame);
  viewport()->setAutoFillBackground(true);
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
  Relayout();
}

void TResultView::SetFont(const QFont& Font) {
  QvFont measured = QvFont::FromQFont(Font);
  font_ = Font;
  qvFont_.emplace(std::move(measured));
  Relayout();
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

void TResultView::Relayout() {
  // One pass of memchr and one sum of advances per line: a few milliseconds for a
  // megabyte, and only the visible lines are drawn.
  lineStarts_.clear();
  lineStarts_.push_back(0);
  const char* const begin = caption_.data();
  const char* const end = begin + caption_.size();
  for (const char* p = begin; p < end;) {
    const void* found = std::memchr(p, '\r', static_cast<std::size_t>(end - p));
    if (found == nullptr) break;
    const char* cr = static_cast<const char*>(found);
    if (cr + 1 < end && cr[1] == '\n')
      lineStarts_.push_back(static_cast<std::size_t>(cr + 2 - begin));
    p = cr + 1;
  }
  widest_ = 0;
  for (std::size_t i = 0; i < lineStarts_.size(); ++i) {
    widest_ = std::max(widest_, qvFont_->TextWidth(Line(i)));
  }
  UpdateScrollRanges();
  viewport()->update();
}

void TResultView::UpdateScrollRanges() {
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
  horizontal->setRange(
      0, static_cast<int>(std::clamp<std::int64_t>(widest_ - area.width(), 0, INT32_MAX)));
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
    const auto x = static_cast<qreal>(areaWidth - qvFont_->TextWidth(line) + fromRight);
    painter.drawGlyphRun(QPointF(),
                         qvFont_->glyphRun(line, QPointF(x, static_cast<qreal>(lineTop) + ascent)));
  }
}

}  // namespace zelvar
