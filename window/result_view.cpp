#include "result_view.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <cmath>
#include <string_view>

namespace zelvar {

TResultView::TResultView(QWidget* Parent) : QWidget(Parent) {
  setAutoFillBackground(true);
  SetFont(font());
}

void TResultView::SetCaption(std::string Caption) {
  caption_ = std::move(Caption);
  update();
}

void TResultView::SetFont(const QFont& Font) {
  QvFont measured = QvFont::FromQFont(Font);
  font_ = Font;
  qvFont_.emplace(std::move(measured));
  update();
}

void TResultView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (hasFocus()) {  // where Ctrl+C copies the result
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
  painter.setPen(palette().color(QPalette::WindowText));
  const QRawFont& raw = qvFont_->rawFont();
  const qreal ascent = std::ceil(raw.ascent());
  const qreal lineHeight = ascent + std::ceil(raw.descent());
  std::string_view rest = caption_;
  qreal baseline = ascent;
  while (true) {
    const std::size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    // Right-aligned at the measured width; a line wider than the view loses its left end.
    // The run is drawn as placed, left to right: a right-to-left layout would reorder the
    // codes and mirror the ones that Unicode calls brackets.
    const auto x = static_cast<qreal>(width() - qvFont_->TextWidth(line));
    if (!line.empty())
      painter.drawGlyphRun(QPointF(), qvFont_->glyphRun(line, QPointF(x, baseline)));
    if (end == std::string_view::npos || baseline > height()) break;
    rest.remove_prefix(end + 2);
    baseline += lineHeight;
  }
}

}  // namespace zelvar
