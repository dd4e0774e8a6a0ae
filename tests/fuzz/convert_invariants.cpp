#include "convert_invariants.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <vector>

#include "advance_limits.h"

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

std::int64_t KashidaPointsIn(std::string_view line) {
  return std::count_if(KashidaPoints.begin(), KashidaPoints.end(), [&](const TBytes& point) {
    return line.find(point.View()) != std::string_view::npos;
  });
}

// A line that reaching the width would give more kashidas than typesetting uses, or one
// too long to justify, is left as it is.
bool BeyondJustifying(std::string_view line, std::int64_t missing, std::int64_t kashida) {
  const std::int64_t needed = (missing + kashida - 1) / kashida;
  return line.size() > LongestJustifiedLine ||
         needed > MostKashidasPerPoint * KashidaPointsIn(line);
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
    } else if (width < Input.Width && KashidaPointsIn(text) > 0 && kashida > 0 &&
               !BeyondJustifying(text, Input.Width - width, kashida)) {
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

namespace {

std::int32_t ScaledWidth(std::int64_t width, unsigned scale) {
  constexpr std::array<std::int64_t, 4> kScales = {1, 1'000, 1'000'000, 1'000'000'000};
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(width * kScales[scale & 3], std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()));
}

// Records of a repeat byte, a length byte and the piece, from Data on.
std::string BuildLongText(const std::uint8_t* Data, std::size_t Size, std::size_t MaxText) {
  std::string text;
  std::size_t at = 0;
  while (at + 2 <= Size && text.size() < MaxText) {
    const std::size_t repeat = 64 * (std::size_t{Data[at]} + 1);
    const std::size_t length = std::min<std::size_t>(Data[at + 1], Size - at - 2);
    const std::string_view piece(reinterpret_cast<const char*>(Data + at + 2), length);
    at += 2 + length;
    for (std::size_t i = 0; i < repeat && !piece.empty() && text.size() < MaxText; ++i) {
      text += piece;
    }
  }
  if (text.size() > MaxText) text.resize(MaxText);
  return text;
}

std::string Head(const std::string& text) { return Hex(text.substr(0, 200)); }

constexpr std::size_t kSmallLimitsText = 32 << 10;

}  // namespace

TLongFuzzInput DecodeLongFuzzInput(const std::uint8_t* Data, std::size_t Size,
                                   std::size_t MaxText) {
  const TFuzzInput base = DecodeFuzzInput(Data, std::min<std::size_t>(Size, 3));
  TLongFuzzInput input;
  input.Font = base.Font;
  input.Justify = base.Justify;
  const unsigned control = Size > 3 ? Data[3] : 0u;
  input.Width = ScaledWidth(base.Width, control);
  input.Limits.LongDigitRun = std::size_t{1} << ((control >> 2) & 7);
  input.Limits.LineInMemory = std::size_t{1} << (2 * ((control >> 5) & 7));
  if (Size > 4) input.Text = BuildLongText(Data + 4, Size - 4, MaxText);
  return input;
}

std::string CheckLongConversion(const TLongFuzzInput& Input, const TFont& Font) {
  std::ostringstream err;
  std::string whole;
  ConvertText(Input.Text, Font, Input.Width, Input.Justify, whole);

  // As the command line streams it.
  constexpr std::size_t kPiece = 16 * 1024;
  std::string streamed;
  std::size_t largest = 0;
  const auto start = std::chrono::steady_clock::now();
  TConvertStream stream(Font, Input.Width, Input.Justify, [&](std::string_view part) {
    streamed += part;
    largest = std::max(largest, part.size());
  });
  for (std::size_t at = 0; at < Input.Text.size(); at += kPiece) {
    stream.Add(std::string_view(Input.Text).substr(at, kPiece));
  }
  stream.Finish();
  const auto nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count();

  // Under the small limits a line is held a few bytes at a time: a start of the text
  // shows the long ways without spending the fuzzer's time on one input.
  const std::string_view head = std::string_view(Input.Text).substr(0, kSmallLimitsText);
  std::string headWhole;
  if (head.size() < Input.Text.size()) {
    ConvertText(head, Font, Input.Width, Input.Justify, headWhole);
  }
  std::string small;
  ConvertTextInPieces(
      head, Font, Input.Width, Input.Justify, 1 + Input.Text.size() % 97,
      [&](std::string_view part) { small += part; }, TBreakRule::BetweenRuns, Input.Limits);
  const std::string& smallExpected = head.size() < Input.Text.size() ? headWhole : whole;

  if (streamed != whole || small != smallExpected) {
    err << "the stream differs from the whole conversion (" << whole.size() << " bytes, streamed "
        << streamed.size() << ", in small pieces " << small.size()
        << "):\n  whole:    " << Head(whole) << "\n  streamed: " << Head(streamed)
        << "\n  small:    " << Head(small) << "\n";
  }
  const auto lines = static_cast<std::size_t>(std::count(whole.begin(), whole.end(), '\n'));
  if (whole.size() > (2 + MostKashidasPerPoint) * Input.Text.size() + 2 * lines) {
    err << whole.size() << " bytes of output for " << Input.Text.size() << " of text; ";
  }
  // A line goes out in parts of about a megabyte; the rest of a piece's lines besides.
  if (largest > (3u << 20)) err << "a part of " << largest << " bytes was held whole; ";
  const std::size_t pieces = Input.Text.size() / kPiece + 1;
  if (stream.Reshaped() > pieces * TStreamLimits{}.LongDigitRun) {
    err << stream.Reshaped() << " bytes shaped again in " << pieces << " pieces; ";
  }
  static const double kMaxNanosecondsPerByte = [] {
    const char* bound = std::getenv("ZELVAR_FUZZ_NS_PER_BYTE");
    return bound ? std::atof(bound) : 20'000.0;
  }();
  if (Input.Text.size() >= (64u << 10) &&
      static_cast<double>(nanoseconds) >
          kMaxNanosecondsPerByte * static_cast<double>(Input.Text.size())) {
    err << nanoseconds / static_cast<std::int64_t>(Input.Text.size()) << " ns per byte of text; ";
  }
  if (!err.str().empty()) {
    std::ostringstream what;
    what << "width " << Input.Width << ", justify " << Input.Justify << ", limits "
         << Input.Limits.LongDigitRun << "/" << Input.Limits.LineInMemory << ", "
         << Input.Text.size() << " bytes of text " << Head(Input.Text) << ": ";
    return what.str() + err.str();
  }
  return {};
}

TFontFuzzInput DecodeFontFuzzInput(const std::uint8_t* Data, std::size_t Size) {
  auto at = [&](std::size_t i) -> unsigned { return i < Size ? Data[i] : 0u; };
  auto word = [&](std::size_t i) { return at(i) << 8 | at(i + 1); };
  TFontFuzzInput input;
  const std::int64_t unitsPerEm = 16 + word(0) % 16369;  // 16 to 16384, as fonts may say
  const int pixels = 1 + static_cast<int>(word(2) % 30000);
  // Design units to whole pixels, as FreeType scales a linear advance and the font
  // layers round it, then clamped as they clamp it.
  auto scaled = [&](std::int64_t units) {
    return static_cast<std::int32_t>(
        std::llround(static_cast<double>(units) * pixels / static_cast<double>(unitsPerEm)));
  };
  input.Advances.fill(scaled(word(4)));
  input.Advances[KashidaGlyph] = scaled(word(6));
  const std::uint32_t width = word(8) << 16 | word(10);
  std::size_t next = 13;
  const unsigned others = at(12) & 31;
  input.Long.Justify = (at(12) & 0x80) != 0;
  for (unsigned k = 0; k < others; ++k, next += 3) {
    input.Advances[at(next)] = scaled(static_cast<std::int16_t>(word(next + 1)));
  }
  ClampAdvances(input.Advances, pixels);
  // The rest as a long text, its header's width and justification replaced by the above.
  if (Size > next) {
    const TLongFuzzInput text = DecodeLongFuzzInput(Data + next, Size - next, MaxFontFuzzText);
    input.Long.Text = text.Text;
    input.Long.Limits = text.Limits;
  }
  input.Long.Width = static_cast<std::int32_t>(width);
  return input;
}

std::string CheckFontConversion(const TFontFuzzInput& Input) {
  const TAdvanceFont font(Input.Advances);
  std::string err = CheckLongConversion(Input.Long, font);
  if (Input.Long.Text.size() <= (16u << 10)) {
    // The stages of a short text, against the invariants of every conversion.
    std::string result;
    TConversionStages stages;
    ConvertText(Input.Long.Text, font, Input.Long.Width, Input.Long.Justify, result, &stages);
    err += CheckResult({0, Input.Long.Justify, Input.Long.Width, Input.Long.Text}, font, result,
                       stages);
  }
  if (!err.empty()) {
    std::ostringstream head;
    head << "advances";
    for (std::size_t b = 0; b < Input.Advances.size(); ++b) {
      if (Input.Advances[b] != Input.Advances[0] || b == 0 || b == KashidaGlyph) {
        head << " " << std::hex << b << std::dec << "=" << Input.Advances[b];
      }
    }
    err = head.str() + ": " + err;
  }
  return err;
}

}  // namespace zelvar::fuzz
