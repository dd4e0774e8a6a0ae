// The size box: an editable drop-down that lists the point sizes of one font family,
// the fixed list for a scalable family or the strikes of a bitmap family.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "combo_box.h"

namespace zelvar {

/// One font of a family as the size list reads it: scalable, or a bitmap strike whose em
/// is EmPixels high.
struct TFamilyFont {
  bool Scalable = false;
  std::int32_t EmPixels = 0;
};

/// What the size list needs of the system: the screen's resolution and the fonts of a
/// family. Tests give their own.
class TFontSizeSource {
 public:
  virtual ~TFontSizeSource() = default;
  /// The screen's vertical resolution in logical pixels per inch.
  virtual std::int32_t PixelsPerInch() const = 0;
  /// The fonts of Family (matched ignoring case), in the order the system lists them.
  virtual std::vector<TFamilyFont> FamilyFonts(const QString& Family) const = 0;
};

/// The installed fonts, as fontconfig reports them.
const TFontSizeSource& SystemFontSizes();

class TFontSizeComboBox : public TComboBox {
 public:
  /// Source defaults to the installed fonts; it must outlive the box.
  explicit TFontSizeComboBox(QWidget* Parent = nullptr, const TFontSizeSource* Source = nullptr);

  std::int32_t PixelsPerInch = 0;
  QString FontName;

  /// Stores Name and rebuilds the list, even for the name already stored.
  void SetFontName(const QString& Name);
  void RebuildSizes();

 private:
  void AddStrike(std::int32_t EmPixels);

  const TFontSizeSource& source_;
};

}  // namespace zelvar
