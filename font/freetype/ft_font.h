// A QV font read through FreeType alone: the same 256 glyph indexes and whole-pixel
// advances QvFont gives through Qt, for the command line, which then starts without Qt.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "advance_limits.h"
#include "font_encoding.h"
#include "measure_target.h"
#include "zelvar/advance_font.h"

namespace zelvar {

/// Everything a loaded font measured: enough to make the same font again without FreeType.
struct TFtFontMeasures {
  std::string Family;
  int PixelSize = 0;
  TMeasureTarget Target = TMeasureTarget::Windows;
  TFontEncoding Encoding = TFontEncoding::Windows1252;
  bool Hinted = false;
  std::array<std::uint32_t, 256> Glyphs{};
  TAdvances Advances{};  // clamped
  TAdvanceClamp Clamp{};
  bool operator==(const TFtFontMeasures&) const = default;
};

class FtFont final : public TAdvanceFont {
 public:
  /// Face faceIndex of a font file at a pixel (em) size, measured as the target program
  /// measures it; nullopt and *error set to the cause (without the path) when the file
  /// cannot be read, is not a font, or has no such face.
  static std::optional<FtFont> FromFile(const std::string& path, int faceIndex, int pixelSize,
                                        std::string* error,
                                        TMeasureTarget target = TMeasureTarget::Windows);

  /// The font FromFile made when it measured these.
  static FtFont FromMeasures(const TFtFontMeasures& measures);
  TFtFontMeasures measures() const;

  bool HasKashidaGlyph() const override { return glyphs_[0x60] != 0; }
  /// The advances the font claimed beyond 0..MaxAdvance(pixelSize()), clamped at load.
  const TAdvanceClamp& advanceClamp() const { return clamp_; }

  TFontEncoding encoding() const { return encoding_; }
  const std::string& familyName() const { return family_; }
  int pixelSize() const { return pixelSize_; }
  TMeasureTarget target() const { return target_; }
  /// Whether the advances are the font's own hinted ones (it carries a hinting program).
  bool hinted() const { return hinted_; }
  /// 0 when the font has no glyph for the byte.
  std::uint32_t glyphIndex(std::uint8_t byte) const { return glyphs_[byte]; }
  /// The Unicode character that reaches the byte's glyph in this font.
  char16_t charOf(std::uint8_t byte) const { return chars_[byte]; }
  /// A converted result as UTF-8 text of this font (FontTextUtf8).
  std::string toText(std::string_view result, std::string_view lineBreak) const {
    return FontTextUtf8(result, chars_, lineBreak);
  }

 private:
  FtFont() = default;

  std::string family_;
  int pixelSize_ = 0;
  TMeasureTarget target_ = TMeasureTarget::Windows;
  TFontEncoding encoding_ = TFontEncoding::Windows1252;
  bool hinted_ = false;
  std::array<std::uint32_t, 256> glyphs_{};
  TFontChars chars_{};
  TAdvanceClamp clamp_{};
};

}  // namespace zelvar
