#include "ft_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "font_tables.h"

namespace zelvar {
namespace {

struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// One sfnt table's bytes; empty when the font has no such table (or is no sfnt at all).
std::vector<char> Table(FT_Face face, const char (&tag)[5]) {
  std::vector<char> bytes;
  if (!FT_IS_SFNT(face)) return bytes;
  const FT_ULong t = FT_MAKE_TAG(tag[0], tag[1], tag[2], tag[3]);
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, t, 0, nullptr, &length) != 0 || length == 0) return bytes;
  bytes.resize(length);
  if (FT_Load_Sfnt_Table(face, t, 0, reinterpret_cast<FT_Byte*>(bytes.data()), &length) != 0) {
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
  return FT_Select_Size(face, best) == 0;
}

// The glyph of a byte's character, found as Qt finds it for the window: a missing tab or
// no-break space is drawn as the space. Nothing else stands in for a missing glyph, not
// even a symbol cmap beside the Unicode one.
FT_UInt GlyphOf(FT_Face face, char16_t c, TFontEncoding encoding) {
  const FT_UInt glyph = FT_Get_Char_Index(face, c);
  if (glyph != 0 || encoding == TFontEncoding::Symbol) return glyph;
  if (c == 0x00A0 || c == 0x0009) return FT_Get_Char_Index(face, 0x0020);
  return 0;
}

// Whole pixels from a 26.6 value, halves away from zero for positive values as Qt's qRound.
std::int32_t RoundPixels(FT_Pos value) {
  return static_cast<std::int32_t>(std::floor(static_cast<double>(value) / 64.0 + 0.5));
}

}  // namespace

std::optional<FtFont> FtFont::FromFile(const std::string& path, int faceIndex, int pixelSize,
                                       std::string* error) {
  auto fail = [&](const std::string& message) -> std::optional<FtFont> {
    if (error) *error = message;
    return std::nullopt;
  };
  // FreeType's own errors do not tell a missing file from an unreadable one; the system does.
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fclose(file);
  } else {
    return fail(std::strerror(errno));
  }
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) return fail("cannot start FreeType");
  const Library library(rawLibrary);
  FT_Face rawFace = nullptr;
  const FT_Error opened = FT_New_Face(library.get(), path.c_str(), faceIndex, &rawFace);
  if (opened == FT_Err_Unknown_File_Format) return fail("not a font file");
  if (opened != 0) return fail("FreeType cannot load it (error " + std::to_string(opened) + ")");
  const Face face(rawFace);

  FtFont font;
  font.pixelSize_ = pixelSize;
  font.family_ = face->family_name ? face->family_name : "";
  const bool scalable = FT_IS_SCALABLE(face.get());
  if (scalable ? FT_Set_Char_Size(face.get(), 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0)
               : !SelectNearestStrike(face.get(), pixelSize)) {
    return fail("cannot set its size to " + std::to_string(pixelSize) + " px");
  }

  // A font with a hinting program of its own measures by its hinted whole-pixel advances.
  // One without is measured by its design advances: under full hinting FreeType's
  // auto-hinter would invent others.
  font.hinted_ = CarriesHinting(View(Table(face.get(), "fpgm")), View(Table(face.get(), "prep")),
                                View(Table(face.get(), "maxp")));
  font.encoding_ = HasOnlySymbolCmap(View(Table(face.get(), "cmap"))) ? TFontEncoding::Symbol
                                                                      : TFontEncoding::Windows1252;
  font.chars_ = FontChars(font.encoding_);
  // Each byte through the font's own cmap, glyph by glyph; no glyph comes from another font.
  FT_Select_Charmap(face.get(), font.encoding_ == TFontEncoding::Symbol ? FT_ENCODING_MS_SYMBOL
                                                                        : FT_ENCODING_UNICODE);
  const FT_Int32 flags = font.hinted_ || !scalable
                             ? FT_LOAD_DEFAULT | FT_LOAD_NO_AUTOHINT | FT_LOAD_TARGET_NORMAL |
                                   FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH
                             : FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const FT_UInt glyph = GlyphOf(face.get(), font.chars_[byte], font.encoding_);
    font.glyphs_[byte] = glyph;
    if (FT_Load_Glyph(face.get(), glyph, flags) != 0) continue;  // measures 0, as in Qt
    const FT_GlyphSlot slot = face->glyph;
    // Hinted advances are whole pixels already; design advances come 16.16 and are cut to
    // 26.6 before rounding, as Qt does for the window.
    font.advances_[byte] = font.hinted_ || !scalable ? RoundPixels(slot->metrics.horiAdvance)
                                                     : RoundPixels(slot->linearHoriAdvance >> 10);
  }
  return font;
}

std::int64_t FtFont::TextWidth(std::string_view text) const {
  std::int64_t width = 0;
  for (const char c : text) width += advances_[static_cast<std::uint8_t>(c)];
  return width;
}

}  // namespace zelvar
