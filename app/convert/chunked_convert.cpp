#include "chunked_convert.h"

#include "convert.h"

namespace zelvar {

// Why a cut at a CR LF is exact. Across a CR LF nothing joins, no ligature or digit run
// continues (CR and LF never join and are no digits), and the line break is a part of its
// own that begins a line. Line breaking measures every line from its first part, so the
// lines before the cut are those of the text before it, and the lines after it those of the
// text after it. One thing differs: the whole text tests the width once more at the line
// break itself, and when the line before it is already too wide (a word wider than the line,
// or Width 0 or less) that adds an empty line there. Such a cut is not made; the piece grows
// to a later line break instead, twice as far each time, so that the work stays linear.
//
// Small pieces are also faster than one: the engine's working arrays for a few thousand
// bytes stay in the cache and are reused, where those of a whole book are touched once each.
void ConvertInChunks(std::string_view Text, const TFont& Font, std::int32_t Width, bool DoJustify,
                     std::string& Result, std::size_t ChunkBytes) {
  if (Width <= 0 || Text.size() <= ChunkBytes || ChunkBytes == 0) {
    ConvertText(Text, Font, Width, DoJustify, Result);
    return;
  }
  Result.clear();
  Result.reserve(Text.size() + Text.size() / 4);
  std::string piece;
  TConversionStages stages;
  std::size_t start = 0;
  std::size_t length = ChunkBytes;
  for (;;) {
    const std::size_t cut =
        Text.size() - start <= length ? std::string_view::npos : Text.find("\r\n", start + length);
    ConvertText(Text.substr(start, cut - start), Font, Width, DoJustify, piece, &stages);
    if (cut != std::string_view::npos && !stages.Lines.empty()) {
      const TLine& last = stages.Lines.back();
      if (PartsWidth(stages.Parts, last.FirstPart, last.LastPart, Font) >= Width) {
        length = 2 * (cut - start);
        continue;
      }
    }
    Result += piece;
    if (cut == std::string_view::npos) return;
    Result += "\r\n";
    start = cut + 2;
    length = ChunkBytes;
  }
}

}  // namespace zelvar
