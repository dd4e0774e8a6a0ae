#include "font_size_combo_box.h"

#include <cstdlib>
#include <stdexcept>

namespace zelvar {

namespace {

// Sizes offered for a scalable family, in this order.
const char* const kOutlineSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                     "20", "22", "24", "26", "28", "36", "48", "72"};

// Keeps the box from repainting while its list is refilled, also when the refill fails.
class TUpdateLock {
 public:
  explicit TUpdateLock(QWidget* Widget) : widget_(Widget) { widget_->setUpdatesEnabled(false); }
  ~TUpdateLock() { widget_->setUpdatesEnabled(true); }
  TUpdateLock(const TUpdateLock&) = delete;
  TUpdateLock& operator=(const TUpdateLock&) = delete;

 private:
  QWidget* widget_;
};

// A bitmap strike's em height in pixels, in points at the screen's resolution, rounded
// half to even: a 10 px strike at 96 dpi is 7.5 points and lists as 8, a 14 px one as 10.
// The product is taken in 32 bits, as the size list always has.
long long StrikePoints(std::int32_t EmPixels, std::int32_t PixelsPerInch) {
  if (PixelsPerInch <= 0) throw std::runtime_error("The screen reports no resolution.");
  const auto product = static_cast<std::int32_t>(static_cast<std::int64_t>(EmPixels) * 72);
  const long long quotient = product / PixelsPerInch;
  const long long twiceRest = 2 * std::llabs(product % PixelsPerInch);
  if (twiceRest > PixelsPerInch || (twiceRest == PixelsPerInch && quotient % 2 != 0)) {
    return quotient + (product < 0 ? -1 : 1);
  }
  return quotient;
}

}  // namespace

TFontSizeComboBox::TFontSizeComboBox(QWidget* Parent, const TFontSizeSource* Source)
    : TComboBox(Parent), source_(Source ? *Source : SystemFontSizes()) {}

void TFontSizeComboBox::SetFontName(const QString& Name) {
  FontName = Name;
  RebuildSizes();
}

void TFontSizeComboBox::RebuildSizes() {
  const TUpdateLock lock(this);
  Clear();
  if (FontName.isEmpty()) return;
  PixelsPerInch = source_.PixelsPerInch();
  for (const TFamilyFont& font : source_.FamilyFonts(FontName)) {
    if (font.Scalable) {
      // A scalable family lists the fixed sizes once, after any strikes before it.
      for (const char* size : kOutlineSizes) Add(QString::fromLatin1(size));
      break;
    }
    AddStrike(font.EmPixels);
  }

  // Selecting the entry that matches the text is no pick by the user: the click handler
  // runs once, after it, and not for the selection itself.
  const auto onClick = OnClick;
  OnClick = nullptr;
  SetItemIndex(IndexOf(Text()));
  OnClick = onClick;
  if (OnClick) OnClick(this);
}

// A strike's size goes in ascending order, once.
void TFontSizeComboBox::AddStrike(std::int32_t EmPixels) {
  const long long size = StrikePoints(EmPixels, PixelsPerInch);
  const QString text = QString::number(size);
  for (int i = 0; i < Count(); ++i) {
    bool ok = false;
    const long long entry = Item(i).toLongLong(&ok);
    if (!ok)
      throw std::runtime_error("'" + Item(i).toStdString() + "' is not a valid integer value.");
    if (entry == size) return;
    if (entry > size) {
      Insert(i, text);
      return;
    }
  }
  Add(text);
}

}  // namespace zelvar
