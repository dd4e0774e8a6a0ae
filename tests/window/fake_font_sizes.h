// A font list of the tests' own: one family ("*": every family) whose fonts are given as
// text, e.g. "10 14" (bitmap strikes by em height in pixels) or "outline".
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
      fonts_.push_back(font == QLatin1String("outline") ? TFamilyFont{true, 0}
                                                        : TFamilyFont{false, font.toInt()});
    }
  }

  std::int32_t PixelsPerInch() const override {
    ++DpiReads;
    return Dpi;
  }

  std::vector<TFamilyFont> FamilyFonts(const QString& Family) const override {
    ++Lists;
    if (family_ != QLatin1String("*") && Family.compare(family_, Qt::CaseInsensitive) != 0) {
      return {};
    }
    return fonts_;
  }

  std::int32_t Dpi;
  mutable int DpiReads = 0;
  mutable int Lists = 0;

 private:
  QString family_;
  std::vector<TFamilyFont> fonts_;
};

inline QStringList Entries(const TComboBox& Box) {
  QStringList entries;
  for (int i = 0; i < Box.Count(); ++i) entries << Box.Item(i);
  return entries;
}

inline const QStringList kOutlineSizes = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                          "20", "22", "24", "26", "28", "36", "48", "72"};

}  // namespace zelvar
