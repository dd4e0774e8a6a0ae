/*
 * A raised framed panel that lays out its registered children: top and bottom ones stack inward
 * from the bevelled edges at their own heights, client ones fill what is left, and right-anchored
 * ones keep their distance from the right edge. Each registration, bounds change and resize reruns
 * the arrangement.
 */
#include "panel.h"

#include <algorithm>

namespace zelvar {

TPanel::TPanel(QWidget* Parent, const QRect& Bounds) : QFrame(Parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setGeometry(Bounds);
}

void TPanel::AlignTop(QWidget* Child) {
  aligned_.push_back({Child, TAlign::Top});
  ArrangeChildren();
}

void TPanel::AlignBottom(QWidget* Child) {
  aligned_.push_back({Child, TAlign::Bottom});
  ArrangeChildren();
}

void TPanel::AlignClient(QWidget* Child) {
  aligned_.push_back({Child, TAlign::Client});
  ArrangeChildren();
}

void TPanel::AnchorRight(QWidget* Child) {
  // The gap is taken from the current width at the time of the call, and anchoring the same child
  // again only updates it. For example, width 300 and a child whose right edge is at 276 give a
  // gap of 23.
  const int gap = width() - Child->geometry().right() - 1;
  for (TAnchored& a : anchored_) {
    if (a.Child == Child) {
      a.RightGap = gap;
      return;
    }
  }
  anchored_.push_back({Child, gap});
}

void TPanel::SetBounds(int Left, int Top, int Width, int Height) {
  setGeometry(Left, Top, std::max(Width, 0), std::max(Height, 0));
  ArrangeChildren();
}

namespace {

void Place(QWidget* Child, int Left, int Top, int Width, int Height) {
  // Child panels go through SetBounds so that their own children are arranged again too.
  if (auto* panel = dynamic_cast<TPanel*>(Child)) {
    panel->SetBounds(Left, Top, Width, Height);
  } else {
    Child->setGeometry(Left, Top, std::max(Width, 0), std::max(Height, 0));
  }
}

}  // namespace

void TPanel::ArrangeChildren() {
  // The bevel insets the area given to aligned children by its width on every side.
  const int bevel = lineWidth();
  QRect area = rect().adjusted(bevel, bevel, -bevel, -bevel);
  for (const TAligned& a : aligned_) {
    const int h = a.Child->height();
    if (a.Align == TAlign::Top) {
      Place(a.Child, area.left(), area.top(), area.width(), h);
      area.setTop(area.top() + h);
    } else if (a.Align == TAlign::Bottom) {
      Place(a.Child, area.left(), area.bottom() + 1 - h, area.width(), h);
      area.setBottom(area.bottom() - h);
    }
  }
  // Client children are placed only after every top and bottom child, whatever the order they were
  // added in, so they get the remaining area.
  for (const TAligned& a : aligned_) {
    if (a.Align == TAlign::Client)
      Place(a.Child, area.left(), area.top(), area.width(), area.height());
  }
  for (const TAnchored& a : anchored_) {
    a.Child->move(width() - a.RightGap - a.Child->width(), a.Child->y());
  }
}

void TPanel::resizeEvent(QResizeEvent* Event) {
  QFrame::resizeEvent(Event);
  ArrangeChildren();
}

}  // namespace zelvar
