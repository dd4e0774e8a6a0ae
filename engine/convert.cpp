#include "zelvar/convert.h"

#include <utility>

#include "route.h"
#include "single_pass.h"

namespace zelvar {

namespace {

// How the stages measure: every candidate line and every kashida step measured whole in
// the font, or running sums of a font's advances. The route picks one, once.
struct MeasuredWidths {
  const TFont& Font;
  void BreakLines(const TParts& Parts, std::int32_t Width, TLines& Lines, TBreakRule Rule) const {
    zelvar::BreakLines(Parts, Width, Font, Lines, Rule);
  }
  void Justify(std::string_view Line, std::int32_t Width, std::string& Result) const {
    JustifyLine(Line, Font, Width, Result);
  }
};

struct AdditiveWidths {
  const TAdvances& Advances;
  void BreakLines(const TParts& Parts, std::int32_t Width, TLines& Lines, TBreakRule Rule) const {
    zelvar::BreakLines(Parts, Width, Advances, Lines, Rule);
  }
  void Justify(std::string_view Line, std::int32_t Width, std::string& Result) const {
    JustifyLine(Line, Advances, Width, Result);
  }
};

// The conversion as its stages state it, one array per stage.
template <class Widths>
void ConvertByStages(std::string_view Text, const Widths& widths, std::int32_t Width,
                     const TRoute& Route, std::string& Result, TConversionStages* Stages) {
  TCodes raw;
  TextToCodes(raw, Text);
  TCodes shaped;
  ApplyLigatures(raw, shaped);
  ReverseNumbers(shaped);
  TCodesStr glyphs;
  CodesToGlyphs(shaped, glyphs);
  TParts parts;
  SplitParts(shaped, glyphs, parts, Route.Breaks);
  TLines lines;
  widths.BreakLines(parts, Width, lines, Route.Breaks);

  Result.reserve(Text.size() + 2 * lines.size());
  std::string justified;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string text = LineText(lines[i], parts);
    if (Route.Justify && lines[i].Justify) {
      widths.Justify(text, Width, justified);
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

}  // namespace

void ConvertText(std::string_view Text, const TFont& Font, std::int32_t Width, bool DoJustify,
                 std::string& Result, TConversionStages* Stages, TBreakRule Breaks) {
  Result.clear();
  if (Text.empty()) return;
  // A font whose widths add up (both real fonts) takes the single pass, or, when the
  // stages are asked for (the trace), the stages with running sums; any other font the
  // stages measuring joined strings, which is what the stages literally mean and what the
  // other two routes are tested against.
  const TRoute route = RouteFor(Font, DoJustify, Breaks);
  if (route.Advances == nullptr) {
    ConvertByStages(Text, MeasuredWidths{Font}, Width, route, Result, Stages);
  } else if (Stages != nullptr) {
    ConvertByStages(Text, AdditiveWidths{*route.Advances}, Width, route, Result, Stages);
  } else {
    ConvertInSinglePass(Text, *route.Advances, Width, route.Justify, Result, route.Breaks);
  }
}

}  // namespace zelvar
