// The size box: an editable drop-down that lists the point sizes of one font family,
// the fixed list for a scalable family or the strikes of a bitmap family.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "combo_box.h"
#include "qv_families.h"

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

/// A whole number of points from 1 to kMaxPoints, in ASCII, Arabic-Indic or Persian
/// digits; nullopt for any other text.
std::optional<int> SizeFromText(const QString& Text);

class TFontSizeComboBox : public TComboBox {
 public:
  /// Source defaults to the installed fonts; it must outlive the box.
  explicit TFontSizeComboBox(QWidget* Parent = nullptr, const TFontSizeSource* Source = nullptr);

  /// Whether the text is a size the view can take. While the user types, a text that is
  /// not (empty, a fraction, too large) is marked in the box and raises no change; the
  /// edit finished (Enter, focus leaving) raises the change that returns the box to its
  /// first entry.
  bool SizeTextValid() const { return valid_; }

  std::int32_t PixelsPerInch = 0;
  QString FontName;

  /// Stores Name and rebuilds the list, even for the name already stored.
  void SetFontName(const QString& Name);
  void RebuildSizes();

 protected:
  void focusInEvent(QFocusEvent* Event) override;

 private:
  void AddStrike(std::int32_t EmPixels);
  void TextEdited();
  void EditFinished();
  void MarkValid(bool Valid);

  const TFontSizeSource& source_;
  bool valid_ = true;
};

}  // namespace zelvar
