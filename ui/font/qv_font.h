// A QV font as Qt reaches it: a table of 256 glyph indexes and whole-pixel advances, so
// that what the engine measures is exactly what the result view draws.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <QFont>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include "measure.h"

namespace zelvar {

class QvFont final : public TFont {
 public:
  /// How the font's byte codes reach its glyphs: as their Windows-1252 characters, or as
  /// U+F000 + byte through a symbol cmap.
  enum class Encoding { Windows1252, Symbol };

  /// An installed family at a pixel (em) size; nullopt when no installed family has exactly
  /// this name (case-insensitive, no substitution).
  static std::optional<QvFont> FromFamily(const QString& family, int pixelSize);
  /// The first family of a font file, registered as an application font; nullopt and
  /// *error set when the file is missing or not a font.
  static std::optional<QvFont> FromFile(const QString& path, int pixelSize, QString* error);
  /// A QFont as the platform matches it (substitution allowed), at its pixel size.
  static QvFont FromQFont(const QFont& font);

  /// O(length): the sum of per-byte advances.
  std::int64_t TextWidth(std::string_view text) const override;
  /// Always non-null.
  const TAdvances* Advances() const override { return &advances_; }

  Encoding encoding() const { return encoding_; }
  QString familyName() const;
  int pixelSize() const { return pixelSize_; }
  const QRawFont& rawFont() const { return raw_; }
  /// 0 when the font has no glyph for the byte.
  quint32 glyphIndex(std::uint8_t byte) const { return glyphs_[byte]; }
  /// The Unicode character that reaches the byte's glyph in this font.
  char16_t charOf(std::uint8_t byte) const { return chars_[byte]; }
  /// Each byte as charOf(byte): for text output and the clipboard.
  QString toUnicode(std::string_view bytes) const;
  /// A converted result as text of this font: each line's glyph codes as toUnicode gives
  /// them, the lines joined by lineBreak. The CR LF between lines is no glyph: a symbol
  /// font would otherwise turn it into private-use characters no editor breaks a line at.
  QString toText(std::string_view result, QStringView lineBreak) const;
  /// Whether the advances are the font's own hinted ones (it carries a hinting program).
  bool hinted() const { return hinted_; }
  /// Glyphs of one line placed left to right at exactly the measured advances, starting at
  /// origin (on the baseline).
  QGlyphRun glyphRun(std::string_view line, QPointF origin) const;

 private:
  // Loads the font at pixelSize with the given hinting; called again with full hinting
  // once the font is known to carry a hinting program of its own.
  using Loader = std::function<QRawFont(QFont::HintingPreference)>;
  QvFont(const Loader& load, int pixelSize);

  QRawFont raw_;
  int pixelSize_ = 0;
  Encoding encoding_ = Encoding::Windows1252;
  bool hinted_ = false;
  std::array<quint32, 256> glyphs_{};
  std::array<char16_t, 256> chars_{};
  TAdvances advances_{};
};

/// Points to pixels as the original platform did: MulDiv(points, dpi, 72), rounding half
/// away from zero. 12 pt at 96 dpi is 16 px.
int PointsToPixels(int points, int dpi);

/// Registers every *.ttf and *.otf of Zelvar's bundled font folder as an application font and
/// returns the families registered. The folder is ../share/zelvar/fonts next to the
/// executable, or the source tree's fonts/ when running from the build tree.
QStringList RegisterBundledFonts();

}  // namespace zelvar
