#include "font_size_combo_box.h"

#include <cfenv>
#include <cmath>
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

// A bitmap strike's em height in pixels, in points at the screen's resolution: the
// product in 32-bit integers, the quotient in 80-bit extended, rounded half to even.
long long StrikePoints(std::int32_t EmPixels, std::int32_t PixelsPerInch) {
  if (PixelsPerInch <= 0) throw std::runtime_error("The screen reports no resolution.");
  const auto product = static_cast<std::int32_t>(static_cast<std::int64_t>(EmPixels) * 72);
  const long double size =
      static_cast<long double>(product) / static_cast<long double>(PixelsPerInch);
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const long double rounded = std::nearbyint(size);
  std::fesetround(mode);
  return static_cast<long long>(rounded);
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
  source_.EnumFontFamilies(FontName, EnumSizesProc, this);

  // Selecting the entry that matches the text is no pick by the user: the click handler
  // runs once, after it, and not for the selection itself.
  const auto onClick = OnClick;
  OnClick = nullptr;
  SetItemIndex(IndexOf(Text()));
  OnClick = onClick;
  if (OnClick) OnClick(this);
}

std::int32_t EnumSizesProc(const TLogFont* LogFont, const TTextMetric* TextMetric,
                           std::uint32_t FontType, void* Data) {
  auto* box = static_cast<TFontSizeComboBox*>(Data);
  if (FontType & TRUETYPE_FONTTYPE) {
    for (const char* size : kOutlineSizes) box->Add(QString::fromLatin1(size));
    return 0;  // a scalable family lists its sizes once
  }
  const long long size =
      StrikePoints(LogFont->lfHeight - TextMetric->tmInternalLeading, box->PixelsPerInch);
  const QString text = QString::number(size);
  for (int i = 0; i < box->Count(); ++i) {
    bool ok = false;
    const long long entry = box->Item(i).toLongLong(&ok);
    if (!ok)
      throw std::runtime_error("'" + box->Item(i).toStdString() +
                               "' is not a valid integer value.");
    if (entry == size) return 1;
    if (entry > size) {
      box->Insert(i, text);
      return 1;
    }
  }
  box->Add(text);
  return 1;
}

}  // namespace zelvar
