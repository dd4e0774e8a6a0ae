#include "focus_ring.h"

#include <QPainter>

#include "colours.h"

namespace zelvar {

namespace {

// Two pixels wide, one in from the edge: clear of a neighbour's, on the control's own ground.
constexpr int kInset = 1;
constexpr int kWidth = 2;

}  // namespace

void DrawFocusRing(QWidget& Control) {
  const QPalette& palette = Control.palette();
  const QColor colour =
      FocusColour(palette.color(Control.backgroundRole()), palette.color(QPalette::Highlight),
                  palette.color(Control.foregroundRole()));
  const QRect ring = Control.rect().adjusted(kInset, kInset, -kInset, -kInset);
  QPainter painter(&Control);
  // Four bars, not a stroked rectangle: whole pixels at any scale, no blended corners.
  painter.fillRect(ring.left(), ring.top(), ring.width(), kWidth, colour);
  painter.fillRect(ring.left(), ring.bottom() + 1 - kWidth, ring.width(), kWidth, colour);
  painter.fillRect(ring.left(), ring.top(), kWidth, ring.height(), colour);
  painter.fillRect(ring.right() + 1 - kWidth, ring.top(), kWidth, ring.height(), colour);
}

}  // namespace zelvar
