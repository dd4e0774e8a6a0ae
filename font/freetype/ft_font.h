// A QV font read through FreeType alone: the same 256 glyph indexes and whole-pixel
// advances QvFont gives through Qt, for the command line, which then starts without Qt.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "font_encoding.h"
#include "measure.h"

namespace zelvar {

class FtFont final : public TFont {
 public:
  /// Face faceIndex of a font file at a pixel (em) size; nullopt and *error set to the cause
  /// (without the path) when the file cannot be read, is not a font, or has no such face.
  static std::optional<FtFont> FromFile(const std::string& path, int faceIndex, int pixelSize,
                                        std::string* error);

  /// O(length): the sum of per-byte advances.
  std::int64_t TextWidth(std::string_view text) const override;
  /// Always non-null.
  const TAdvances* Advances() const override { return &advances_; }

  TFontEncoding encoding() const { return encoding_; }
  const std::string& familyName() const { return family_; }
  int pixelSize() const { return pixelSize_; }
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
  TFontEncoding encoding_ = TFontEncoding::Windows1252;
  bool hinted_ = false;
  std::array<std::uint32_t, 256> glyphs_{};
  TFontChars chars_{};
  TAdvances advances_{};
};

}  // namespace zelvar
