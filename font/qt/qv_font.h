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

#include "advance_limits.h"
#include "font_encoding.h"
#include "installed_fonts.h"
#include "measure_target.h"
#include "screen_units.h"
#include "zelvar/advance_font.h"

namespace zelvar {

// Named as Qt names its font classes (QRawFont), its own members in Qt's lowerCamelCase;
// the members in the engine's PascalCase (TextWidth, HasKashidaGlyph, Advances) are the
// engine's font interface, which it implements and cannot rename.
class QvFont final : public TAdvanceFont {
 public:
  using Encoding = TFontEncoding;

  // Each font is measured as the target program measures it, as FtFont measures it.

  /// An installed family at a pixel (em) size; nullopt when no installed family has exactly
  /// this name (case-insensitive, no substitution).
  static std::optional<QvFont> FromFamily(const QString& family, int pixelSize,
                                          TMeasureTarget target = TMeasureTarget::Windows);
  /// The first family of a font file, registered as an application font; nullopt and
  /// *error set when the file is missing or not a font.
  static std::optional<QvFont> FromFile(const QString& path, int pixelSize, QString* error,
                                        TMeasureTarget target = TMeasureTarget::Windows);
  /// A QFont as the platform matches it (substitution allowed), at its pixel size.
  static QvFont FromQFont(const QFont& font, TMeasureTarget target = TMeasureTarget::Windows);

  /// False for a font whose kashida (60) reaches .notdef: nothing is justified in it, and
  /// the window may say why (FontWarnings).
  bool HasKashidaGlyph() const override { return glyphs_[0x60] != 0; }
  /// The advances the font claimed beyond 0..MaxAdvance(pixelSize()), clamped at load.
  const TAdvanceClamp& advanceClamp() const { return clamp_; }

  Encoding encoding() const { return encoding_; }
  QString familyName() const;
  int pixelSize() const { return pixelSize_; }
  TMeasureTarget target() const { return target_; }
  const QRawFont& rawFont() const { return raw_; }
  /// 0 when the font has no glyph for the byte.
  quint32 glyphIndex(std::uint8_t byte) const { return glyphs_[byte]; }
  /// The Unicode character that reaches the byte's glyph in this font.
  char16_t charOf(std::uint8_t byte) const { return chars_[byte]; }
  /// Each byte as charOf(byte): for text output and the clipboard.
  QString toUnicode(std::string_view bytes) const;
  /// A converted result as text of this font (FontTextUtf8), the lines joined by lineBreak.
  QString toText(std::string_view result, QStringView lineBreak) const;
  /// Whether the advances are the font's own hinted ones (it carries a hinting program).
  bool hinted() const { return hinted_; }
  /// Glyphs of one line placed left to right at exactly the measured advances, starting at
  /// origin (on the baseline).
  QGlyphRun glyphRun(std::string_view line, QPointF origin) const;

 private:
  // Loads the font at pixelSize with the given hinting; called again with full hinting
  // once the font is known to carry a hinting program of its own, or for Wine.
  using Loader = std::function<QRawFont(QFont::HintingPreference)>;
  // source, where known, is the font's file, which FreeType reads where Qt cannot measure
  // as the target does.
  QvFont(const Loader& load, int pixelSize, TMeasureTarget target,
         const std::optional<TFontFace>& source);

  QRawFont raw_;
  int pixelSize_ = 0;
  TMeasureTarget target_ = TMeasureTarget::Windows;
  Encoding encoding_ = Encoding::Windows1252;
  bool hinted_ = false;
  std::array<quint32, 256> glyphs_{};
  TFontChars chars_{};
  TAdvanceClamp clamp_{};
};

/// Registers every font of Zelvar's bundled font folder (BundledFontFiles) as an application
/// font and returns the families registered.
QStringList RegisterBundledFonts();

}  // namespace zelvar
