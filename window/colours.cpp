#include "colours.h"

#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <cmath>

namespace zelvar {

namespace {

constexpr double kReadable = 4.5;
// A focus indicator needs 3:1 against the colours around it. The styles paint a button's
// face and bevel in shades lighter or darker than the palette's button colour (a dark
// theme's bevel is twice as bright as its ground): 7:1 against that colour leaves 3:1
// against each shade.
constexpr double kFocusVisible = 7.0;

double Linear(double Channel) {
  return Channel <= 0.04045 ? Channel / 12.92 : std::pow((Channel + 0.055) / 1.055, 2.4);
}

// Keeps the grey of a box's missing rows that of the box's palette: a colour stored in
// the rows once would stay the old theme's.
class TMissingRowsGrey final : public QObject {
 public:
  TMissingRowsGrey(QComboBox* Box, int InstalledRole)
      : QObject(Box), box_(Box), role_(InstalledRole) {
    setObjectName(QStringLiteral("MissingRowsGrey"));
    Box->installEventFilter(this);
  }

  void Apply() const {
    const QColor grey = box_->palette().color(QPalette::Disabled, QPalette::Text);
    for (int i = 0; i < box_->count(); ++i) {
      const QVariant installed = box_->itemData(i, role_);
      const bool missing = installed.isValid() && !installed.toBool();
      box_->setItemData(i, missing ? QVariant(grey) : QVariant(), Qt::ForegroundRole);
    }
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == box_ && Event->type() == QEvent::PaletteChange) Apply();
    return false;
  }

 private:
  QComboBox* box_;
  int role_;
};

double Luminance(const QColor& Color) {
  return 0.2126 * Linear(Color.redF()) + 0.7152 * Linear(Color.greenF()) +
         0.0722 * Linear(Color.blueF());
}

}  // namespace

double ContrastRatio(const QColor& A, const QColor& B) {
  const double a = Luminance(A);
  const double b = Luminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

namespace {

// Colour where it reaches Ratio against Ground; otherwise the same hue made lighter on a
// dark ground or darker on a light one, in steps, until it does; Text as the last resort.
QColor StandingOut(const QColor& Colour, const QColor& Ground, const QColor& Text, double Ratio) {
  if (ContrastRatio(Colour, Ground) >= Ratio) return Colour;
  const bool darkGround = Luminance(Ground) < 0.18;
  const int hue = Colour.hslHue();
  const int saturation = Colour.hslSaturation();
  for (int lightness = Colour.lightness(); lightness >= 0 && lightness <= 255;
       lightness += darkGround ? 4 : -4) {
    const QColor candidate = QColor::fromHsl(hue, saturation, lightness);
    if (ContrastRatio(candidate, Ground) >= Ratio) return candidate;
  }
  return Text;
}

}  // namespace

QColor InstructionColour(const QColor& Ground, const QColor& Text) {
  return StandingOut(QColor(0x80, 0x00, 0x00), Ground, Text, kReadable);
}

QColor FocusColour(const QColor& Ground, const QColor& Highlight, const QColor& Text) {
  return StandingOut(Highlight, Ground, Text, kFocusVisible);
}

QPixmap JustifyPicture(const QColor& Color) {
  QPixmap picture(20, 15);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  for (int bar = 0; bar < 6; ++bar) painter.fillRect(3, 2 + 2 * bar, 14, 1, Color);
  return picture;
}

void GreyMissingRows(QComboBox* Box, int InstalledRole) {
  // Only this file makes a child of that name.
  auto* grey = static_cast<TMissingRowsGrey*>(
      Box->findChild<QObject*>(QStringLiteral("MissingRowsGrey"), Qt::FindDirectChildrenOnly));
  if (!grey) grey = new TMissingRowsGrey(Box, InstalledRole);
  grey->Apply();
}

}  // namespace zelvar
