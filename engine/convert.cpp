#include "convert.h"

#include <utility>

#include "direct_convert.h"

namespace zelvar {

void ConvertText(std::string_view Text, const TFont& Font, std::int32_t Width, bool DoJustify,
                 std::string& Result, TConversionStages* Stages) {
  Result.clear();
  if (Text.empty()) return;
  DoJustify = DoJustify && Font.HasKashidaGlyph();
  if (const TAdvances* advances = Font.Advances(); advances && !Stages) {
    ConvertAdditive(Text, *advances, Width, DoJustify, Result);
    return;
  }

  TCodes raw;
  TextToCodes(raw, Text);
  TCodes shaped;
  ApplyLigatures(raw, shaped);
  ReverseNumbers(shaped);
  TCodesStr glyphs;
  CodesToGlyphs(shaped, glyphs);
  TParts parts;
  SplitParts(shaped, glyphs, parts);
  TLines lines;
  BreakLines(parts, Width, Font, lines);

  Result.reserve(Text.size() + 2 * lines.size());
  std::string justified;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string text = LineText(lines[i], parts);
    if (DoJustify && lines[i].Justify) {
      JustifyLine(text, Font, Width, justified);
      Result += justified;
    } else {
      Result += text;
    }
    if (i + 1 < lines.size()) Result += "\r\n";
  }

  if (Stages) {
    Stages->RawCodes = std::move(raw);
    Stages->ShapedCodes = std::move(shaped);
    Stages->Glyphs = std::move(glyphs);
    Stages->Parts = std::move(parts);
    Stages->Lines = std::move(lines);
  }
}

}  // namespace zelvar
