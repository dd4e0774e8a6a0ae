// A font enumeration of the tests' own: one family whose fonts are given as text, e.g.
// "13/3 16/2" (bitmap fonts: cell height / internal leading) or "outline".
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "font_size_combo_box.h"

namespace zelvar {

class TFakeFontSizes final : public TFontSizeSource {
 public:
  TFakeFontSizes(QString Family, const QString& Fonts, std::int32_t Resolution = 96)
      : Dpi(Resolution), family_(std::move(Family)) {
    for (const QString& font : Fonts.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      if (font == QLatin1String("outline")) {
        fonts_.push_back({0, 0, TRUETYPE_FONTTYPE});
      } else {
        const QStringList parts = font.split(QLatin1Char('/'));
        fonts_.push_back({parts[0].toInt(), parts[1].toInt(), RASTER_FONTTYPE});
      }
    }
  }

  std::int32_t PixelsPerInch() const override {
    ++DpiReads;
    return Dpi;
  }

  void EnumFontFamilies(const QString& Family, TFontEnumProc Proc, void* Data) const override {
    if (Family.compare(family_, Qt::CaseInsensitive) != 0) return;
    for (const TFont& font : fonts_) {
      const TLogFont logFont{font.Height};
      const TTextMetric metric{font.Leading};
      ++Calls;
      if (Proc(&logFont, &metric, font.Type, Data) == 0) return;
    }
  }

  std::int32_t Dpi;
  mutable int DpiReads = 0;
  mutable int Calls = 0;

 private:
  struct TFont {
    std::int32_t Height;
    std::int32_t Leading;
    std::uint32_t Type;
  };
  QString family_;
  std::vector<TFont> fonts_;
};

inline QStringList Entries(const TComboBox& Box) {
  QStringList entries;
  for (int i = 0; i < Box.Count(); ++i) entries << Box.Item(i);
  return entries;
}

inline const QStringList kOutlineSizes = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                          "20", "22", "24", "26", "28", "36", "48", "72"};

}  // namespace zelvar
