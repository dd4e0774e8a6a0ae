// The banner at the top of step 1: a band of the program's colour the whole width of the
// panel, the Arabic name and what the program does at the band's start (the right in the
// window's right-to-left layout), and the emblem with the Latin name at its other end, in
// the banner picture, whose designed place is the panel's top left.
#pragma once

#include <QPixmap>

#include "panel.h"

namespace zelvar {

/// The band's colour.
QColor BannerGround();

/// The band's height, from the panel's top bevel down; the banner picture's height.
inline constexpr int kBannerHeight = 64;

/// The banner picture, Width by kBannerHeight, at DevicePixelRatio: the emblem and the
/// Latin name on a transparent ground, at the band's end for Direction (the left for
/// right to left), so that the band shows through the rest and the panel's title is seen.
QPixmap BannerPicture(int Width, qreal DevicePixelRatio, Qt::LayoutDirection Direction);

/// A panel whose top is the banner's band: the band's ground across its whole width and
/// the Arabic title at the band's start, under its children.
class TBannerPanel : public TPanel {
 public:
  using TPanel::TPanel;

 protected:
  void paintEvent(QPaintEvent* Event) override;
};

}  // namespace zelvar
