#include "ft_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "font_tables.h"
#include "freetype_library.h"
#include "ft_open_face.h"

namespace zelvar {
namespace {

struct LibraryDeleter {
  void operator()(FT_Library library) const { FreeType()->DoneFreeType(library); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FreeType()->DoneFace(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// One sfnt table's bytes; empty when the font has no such table (or is no sfnt at all).
std::vector<char> Table(FT_Face face, const char (&tag)[5]) {
  std::vector<char> bytes;
  if (!FT_IS_SFNT(face)) return bytes;
  const FT_ULong t = FT_MAKE_TAG(tag[0], tag[1], tag[2], tag[3]);
  FT_ULong length = 0;
  if (FreeType()->LoadSfntTable(face, t, 0, nullptr, &length) != 0 || length == 0) return bytes;
  bytes.resize(length);
  if (FreeType()->LoadSfntTable(face, t, 0, reinterpret_cast<FT_Byte*>(bytes.data()), &length) !=
      0) {
    bytes.clear();
  }
  return bytes;
}

std::string_view View(const std::vector<char>& bytes) { return {bytes.data(), bytes.size()}; }

// A bitmap-only font has its own sizes; the strike nearest in height (then in width) stands
// for the size asked for, as Qt picks it for the window.
bool SelectNearestStrike(FT_Face face, int pixelSize) {
  if (face->num_fixed_sizes <= 0) return false;
  const long want = static_cast<long>(pixelSize) * 64;
  int best = 0;
  for (int i = 1; i < face->num_fixed_sizes; ++i) {
    const FT_Bitmap_Size& s = face->available_sizes[i];
    const FT_Bitmap_Size& b = face->available_sizes[best];
    const long dy = std::labs(want - s.y_ppem), bestDy = std::labs(want - b.y_ppem);
    if (dy < bestDy || (dy == bestDy && std::labs(want - s.x_ppem) < std::labs(want - b.x_ppem))) {
      best = i;
    }
  }
  return FreeType()->SelectSize(face, best) == 0;
}

// The glyph of a byte's character, found as Qt finds it for the window: a missing tab or
// no-break space is drawn as the space. Nothing else stands in for a missing glyph, not
// even a symbol cmap beside the Unicode one.
FT_UInt GlyphOf(FT_Face face, char16_t c, TFontEncoding encoding) {
  const FT_UInt glyph = FreeType()->GetCharIndex(face, c);
  if (glyph != 0 || encoding == TFontEncoding::Symbol) return glyph;
  if (c == 0x00A0 || c == 0x0009) return FreeType()->GetCharIndex(face, 0x0020);
  return 0;
}

// Whole pixels from a 26.6 value, halves away from zero for positive values as Qt's qRound.
std::int32_t RoundPixels(FT_Pos value) {
  // A hostile font's advance may not fit an int; it is clamped further once loaded.
  return static_cast<std::int32_t>(
      std::clamp(std::floor(static_cast<double>(value) / 64.0 + 0.5), -1e9, 1e9));
}

}  // namespace

std::optional<FtFont> FtFont::FromFile(const std::string& path, int faceIndex, int pixelSize,
                                       std::string* error, TMeasureTarget target) {
  auto fail = [&](const std::string& message) -> std::optional<FtFont> {
    if (error) *error = message;
    return std::nullopt;
  };
  FT_Library rawLibrary = nullptr;
  if (FreeType() == nullptr) return fail("cannot load FreeType (libfreetype.so.6)");
  if (FreeType()->InitFreeType(&rawLibrary) != 0) return fail("cannot start FreeType");
  const Library library(rawLibrary);
  std::string failure;
  FT_Face rawFace = OpenFontFace(library.get(), path, faceIndex, &failure);
  if (rawFace == nullptr) return fail(failure);
  const Face face(rawFace);

  FtFont font;
  font.pixelSize_ = pixelSize;
  font.target_ = target;
  font.family_ = face->family_name ? face->family_name : "";
  const bool scalable = FT_IS_SCALABLE(face.get());
  if (scalable
          ? FreeType()->SetCharSize(face.get(), 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0)
          : !SelectNearestStrike(face.get(), pixelSize)) {
    return fail("cannot set its size to " + std::to_string(pixelSize) + " px");
  }

  // A font with a hinting program of its own measures by its hinted whole-pixel advances.
  // Windows measures one without by its design advances; Wine's GDI loads every glyph with
  // FreeType's default flags, so FreeType's auto-hinter fits it and may move its advances
  // (not those of a font with only a symbol cmap, in which it finds no script to fit).
  font.hinted_ = CarriesHinting(View(Table(face.get(), "fpgm")), View(Table(face.get(), "prep")),
                                View(Table(face.get(), "maxp")));
  font.encoding_ = HasOnlySymbolCmap(View(Table(face.get(), "cmap"))) ? TFontEncoding::Symbol
                                                                      : TFontEncoding::Windows1252;
  font.chars_ = FontChars(font.encoding_);
  // Each byte through the font's own cmap, glyph by glyph; no glyph comes from another font.
  FreeType()->SelectCharmap(face.get(), font.encoding_ == TFontEncoding::Symbol
                                            ? FT_ENCODING_MS_SYMBOL
                                            : FT_ENCODING_UNICODE);
  const bool byDesign = scalable && !font.hinted_ && target == TMeasureTarget::Windows;
  FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;
  if (byDesign) flags |= FT_LOAD_NO_HINTING;
  if (target == TMeasureTarget::Windows) flags |= FT_LOAD_NO_AUTOHINT;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const FT_UInt glyph = GlyphOf(face.get(), font.chars_[byte], font.encoding_);
    font.glyphs_[byte] = glyph;
    if (FreeType()->LoadGlyph(face.get(), glyph, flags) != 0) continue;  // measures 0, as in Qt
    const FT_GlyphSlot slot = face->glyph;
    // Hinted advances are whole pixels already; design advances come 16.16 and are cut to
    // 26.6 before rounding, as Qt does for the window.
    font.advances_[byte] = byDesign ? RoundPixels(slot->linearHoriAdvance >> 10)
                                    : RoundPixels(slot->metrics.horiAdvance);
  }
  font.clamp_ = ClampAdvances(font.advances_, pixelSize);
  return font;
}

FtFont FtFont::FromMeasures(const TFtFontMeasures& measures) {
  FtFont font;
  font.family_ = measures.Family;
  font.pixelSize_ = measures.PixelSize;
  font.target_ = measures.Target;
  font.encoding_ = measures.Encoding;
  font.hinted_ = measures.Hinted;
  font.glyphs_ = measures.Glyphs;
  font.chars_ = FontChars(measures.Encoding);
  font.advances_ = measures.Advances;
  font.clamp_ = measures.Clamp;
  return font;
}

TFtFontMeasures FtFont::measures() const {
  return {family_, pixelSize_, target_, encoding_, hinted_, glyphs_, advances_, clamp_};
}

}  // namespace zelvar
