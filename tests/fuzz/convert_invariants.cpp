#include "convert_invariants.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

#include "byte_text.h"
#include "test_fonts.h"
#include "zelvar/advance_font.h"
#include "zelvar/convert_in_pieces.h"
#include "zelvar/incremental_conversion.h"

namespace zelvar::fuzz {

using zelvar::testing::Hex;
using zelvar::testing::IsKashidaInsertion;

namespace {

using zelvar::testing::MakeAdvances;

// Varied widths of 5 to 14 px, like a real proportional face.
TAdvances VariedAdvances() {
  TAdvances advances = MakeAdvances(0, 4, 4, 0);
  for (std::size_t b = 0; b < advances.size(); ++b) {
    if (b != 0x20 && b != 0x60 && !(b >= 0x6B && b <= 0x72)) {
      advances[b] = 5 + static_cast<std::int32_t>((b * 7) % 10);
    }
  }
  return advances;
}

const std::array<TAdvanceFont, FuzzFontCount>& Fonts() {
  static const std::array<TAdvanceFont, FuzzFontCount> fonts{
      TAdvanceFont(MakeAdvances(10, 4, 3, 0)),   // the case files' font
      TAdvanceFont(VariedAdvances()),            // realistic, uneven widths
      TAdvanceFont(MakeAdvances(10, 4, 0, 0)),   // a kashida that adds nothing
      TAdvanceFont(MakeAdvances(1, 1, 1, 1)),    // many glyphs per line
      TAdvanceFont(MakeAdvances(10, 0, 25, 3)),  // a kashida wider than a letter
  };
  return fonts;
}

bool HasKashidaPoint(std::string_view line) {
  return std::any_of(KashidaPoints.begin(), KashidaPoints.end(), [&](const TBytes& point) {
    return line.find(point.View()) != std::string_view::npos;
  });
}

std::vector<std::string_view> SplitLines(std::string_view result) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = result.find("\r\n", start);
    lines.push_back(result.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return lines;
    start = at + 2;
  }
}

}  // namespace

TFuzzInput DecodeFuzzInput(const std::uint8_t* Data, std::size_t Size) {
  TFuzzInput input;
  auto at = [&](std::size_t i) -> unsigned { return i < Size ? Data[i] : 0u; };
  input.Font = static_cast<int>((at(0) & 0x7F) % FuzzFontCount);
  input.Justify = (at(0) & 0x80) != 0;
  const unsigned raw = (at(1) << 8) | at(2);
  input.Width = static_cast<std::int32_t>(raw % (MaxFuzzWidth - MinFuzzWidth + 1)) + MinFuzzWidth;
  if (Size > 3) input.Text = {reinterpret_cast<const char*>(Data + 3), Size - 3};
  return input;
}

const TFont& FuzzFont(int Index) { return Fonts()[static_cast<std::size_t>(Index)]; }

std::string CheckResult(const TFuzzInput& Input, const TFont& Font, const std::string& Result,
                        const TConversionStages& Stages) {
  std::ostringstream err;
  if (Input.Text.empty()) {
    if (!Result.empty()) err << "empty text gave " << Hex(Result);
    return err.str();
  }
  const TLines& lines = Stages.Lines;
  const auto partCount = static_cast<std::int32_t>(Stages.Parts.size());
  if (lines.empty()) return "no lines";
  // The lines cover the parts in order, and the last one is never justified.
  if (lines.front().FirstPart != 0 || lines.back().LastPart != partCount - 1) {
    err << "lines do not cover parts 0 to " << partCount - 1;
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].FirstPart != lines[i - 1].LastPart + 1) err << "gap before line " << i << "; ";
  }
  if (lines.back().Justify) err << "last line flagged for justification; ";
  if (Input.Breaks == TBreakRule::AtSpaces) {
    // At spaces, the width ends a line that shows something, before a word.
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (!lines[i - 1].Justify) continue;
      const TLine& above = lines[i - 1];
      const auto first = static_cast<std::size_t>(lines[i].FirstPart);
      const bool shown =
          above.LastPart > above.FirstPart ||
          (above.LastPart == above.FirstPart &&
           Stages.Parts[static_cast<std::size_t>(above.FirstPart)].Kind != kLineBreak);
      if (!shown) err << "the width ended the empty line " << i - 1 << "; ";
      if (first >= Stages.Parts.size() || Stages.Parts[first].Kind != kWord) {
        err << "line " << i << " begins with no word after a break by width; ";
      }
    }
  }

  const auto crs = static_cast<std::size_t>(std::count(Result.begin(), Result.end(), '\r'));
  const std::vector<std::string_view> pieces = SplitLines(Result);
  if (crs != lines.size() - 1 || pieces.size() != lines.size()) {
    err << lines.size() << " lines but " << crs << " CR and " << pieces.size() - 1 << " CR LF";
    return err.str();
  }

  const std::int64_t kashida = Font.TextWidth(std::string(1, static_cast<char>(KashidaGlyph)));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string text = LineText(lines[i], Stages.Parts);
    const std::string_view got = pieces[i];
    if (!Input.Justify || !lines[i].Justify) {
      if (got != text) err << "line " << i << " changed without justification: " << Hex(got);
      continue;
    }
    if (!IsKashidaInsertion(text, got)) {
      err << "line " << i << " " << Hex(got) << " is not " << Hex(text) << " plus kashidas; ";
      continue;
    }
    const std::int64_t width = Font.TextWidth(got);
    if (got != text) {
      if (width < Input.Width) err << "line " << i << " widened only to " << width << "; ";
      if (width - kashida >= Input.Width) err << "line " << i << " overshoots: " << width << "; ";
    } else if (width < Input.Width && HasKashidaPoint(text) && kashida > 0) {
      err << "line " << i << " " << Hex(text) << " left at " << width << "; ";
    }
  }
  if (!Input.Justify) {
    const auto tatweels = std::count(Input.Text.begin(), Input.Text.end(), '\xDC');
    const auto kashidas = std::count(Result.begin(), Result.end(), static_cast<char>(KashidaGlyph));
    if (tatweels != kashidas) err << kashidas << " kashidas for " << tatweels << " tatweels; ";
  }
  return err.str();
}

namespace {

std::string CheckConversionWith(const TFuzzInput& Input) {
  const TFont& additive = FuzzFont(Input.Font);
  const zelvar::testing::TLiteralFont literal(additive);
  std::string viaTable, viaMeasuring, direct;
  TConversionStages stages;
  // Three ways to the same bytes: the stages with running sums, the stages measuring
  // joined strings, and the single-pass conversion that additive fonts take without stages.
  ConvertText(Input.Text, additive, Input.Width, Input.Justify, viaTable, &stages, Input.Breaks);
  ConvertText(Input.Text, literal, Input.Width, Input.Justify, viaMeasuring, nullptr, Input.Breaks);
  ConvertText(Input.Text, additive, Input.Width, Input.Justify, direct, nullptr, Input.Breaks);
  // The text as a stream in pieces of a size taken from the text itself, cut anywhere:
  // in a word, in a ligature's key, in a digit run, between CR and LF. A measured font
  // is converted a paragraph at a time.
  const std::size_t pieceSize = 1 + Input.Text.size() % 7;
  std::string inPieces, paragraphs;
  ConvertTextInPieces(
      Input.Text, additive, Input.Width, Input.Justify, pieceSize,
      [&](std::string_view piece) { inPieces += piece; }, Input.Breaks);
  ConvertTextInPieces(
      Input.Text, literal, Input.Width, Input.Justify, pieceSize,
      [&](std::string_view piece) { paragraphs += piece; }, Input.Breaks);
  // The kept conversion of the text without its middle third, the third then typed back
  // in: the conversion starts again at a line start before it and joins the old lines after.
  const std::size_t cut = Input.Text.size() / 3;
  const std::size_t cutSize = Input.Text.size() / 3;
  std::string without(Input.Text);
  without.erase(cut, cutSize);
  TIncrementalConversion live;
  live.Convert(without, additive, Input.Width, Input.Justify, Input.Breaks);
  live.Edit(cut, 0, Input.Text.substr(cut, cutSize));
  const std::string edited = live.Result();
  std::string err;
  if (viaTable != viaMeasuring || direct != viaTable || inPieces != viaTable ||
      paragraphs != viaTable || edited != viaTable) {
    err = "the measuring paths differ:\n  table:     " + Hex(viaTable) +
          "\n  measuring: " + Hex(viaMeasuring) + "\n  direct:    " + Hex(direct) +
          "\n  in pieces: " + Hex(inPieces) + "\n  paragraphs: " + Hex(paragraphs) +
          "\n  edited:    " + Hex(edited) + "\n";
  }
  err += CheckResult(Input, additive, viaTable, stages);
  if (!err.empty()) {
    std::ostringstream head;
    head << "font " << Input.Font << ", width " << Input.Width << ", justify " << Input.Justify
         << (Input.Breaks == TBreakRule::AtSpaces ? ", at spaces" : "") << ", text "
         << Hex(Input.Text) << ": ";
    err = head.str() + err;
  }
  return err;
}

}  // namespace

std::string CheckConversion(const TFuzzInput& Input) {
  std::string err;
  for (const TBreakRule rule : {TBreakRule::BetweenRuns, TBreakRule::AtSpaces}) {
    TFuzzInput input = Input;
    input.Breaks = rule;
    err += CheckConversionWith(input);
  }
  return err;
}

}  // namespace zelvar::fuzz
