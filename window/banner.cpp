#include "banner.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

namespace zelvar {

namespace {

// The band, the emblem's tile, its letter, and the gold rules.
const QColor kGround(0x1f, 0x5d, 0x69);
const QColor kTile(0xf4, 0xef, 0xe1);
const QColor kLetter(0x16, 0x42, 0x4f);
const QColor kGold(0xc8, 0x91, 0x2f);
const QColor kTitle(Qt::white);
const QColor kSubtitle(0xd9, 0xec, 0xef);

const QString kArabicName = QStringLiteral("زلفار");
const QString kWhatItDoes = QStringLiteral("النص العربي لخطوط QV: موصولاً ومرتباً ومقيساً ومضبوطاً");
// From the band's edges to the text and the emblem.
constexpr int kMargin = 10;

QFont BannerFont(int Pixels, bool Bold) {
  QFont font(QApplication::font().family());
  font.setPixelSize(Pixels);
  font.setBold(Bold);
  return font;
}

}  // namespace

QColor BannerGround() { return kGround; }

QPixmap BannerPicture(int Width, qreal DevicePixelRatio, Qt::LayoutDirection Direction) {
  QPixmap picture(QSize(Width, kBannerHeight) * DevicePixelRatio);
  picture.setDevicePixelRatio(DevicePixelRatio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // The emblem and the name together, to the end of the rule under the name, at the
  // band's end.
  constexpr int kWidth = 174;
  const int left = Direction == Qt::RightToLeft ? kMargin : Width - kMargin - kWidth;
  painter.translate(left, 0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kTile);
  painter.drawRoundedRect(QRectF(0, 8, 48, 48), 9, 9);
  QPainterPath letter;
  letter.moveTo(10, 22);
  letter.lineTo(38, 22);
  letter.lineTo(12, 42);
  letter.lineTo(38, 42);
  painter.strokePath(letter, QPen(kLetter, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(kGold);
  painter.drawRoundedRect(QRectF(8, 47, 32, 3), 1.5, 1.5);
  painter.drawRoundedRect(QRectF(62, 48, 112, 3), 1.5, 1.5);
  painter.setPen(kTitle);
  painter.setFont(BannerFont(30, true));
  painter.drawText(QPointF(62, 41), QStringLiteral("Zelvar"));
  return picture;
}

void TBannerPanel::paintEvent(QPaintEvent* Event) {
  const int bevel = lineWidth();
  const QRect band(bevel, bevel, width() - 2 * bevel, kBannerHeight);
  {
    QPainter painter(this);
    painter.fillRect(band, kGround);
    // At the band's start, as the window reads: the right in right to left.
    const Qt::Alignment start =
        Qt::AlignAbsolute | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    const QRect text = band.adjusted(kMargin, 0, -kMargin, 0);
    painter.setPen(kTitle);
    painter.setFont(BannerFont(28, true));
    QTextOption option(start | Qt::AlignVCenter);
    option.setTextDirection(Qt::RightToLeft);
    painter.drawText(text.adjusted(0, 2, 0, -26), kArabicName, option);
    painter.setPen(kSubtitle);
    painter.setFont(BannerFont(12, false));
    painter.drawText(text.adjusted(0, 40, 0, -4), kWhatItDoes, option);
  }
  TPanel::paintEvent(Event);
}

}  // namespace zelvar
