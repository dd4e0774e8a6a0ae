// Texts of long runs of one class (digits, full stops, spaces, marks, letters) through the
// stream: a digit run laid as it comes and turned on its line, a line held in a temporary
// file, must give the bytes of the whole conversion, and cost work and memory in
// proportion to the text, not to its square.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "byte_text.h"
#include "test_fonts.h"
#include "zelvar/advance_font.h"
#include "zelvar/break_rule.h"
#include "zelvar/convert.h"
#include "zelvar/convert_in_pieces.h"
#include "zelvar/incremental_conversion.h"

namespace zelvar::testing {
namespace {

// A text of short pieces, each repeated: (piece, count) pairs.
std::string Repeated(const std::vector<std::pair<std::string, std::size_t>>& parts) {
  std::string text;
  for (const auto& [piece, count] : parts) {
    for (std::size_t i = 0; i < count; ++i) text += piece;
  }
  return text;
}

struct TLongCase {
  const char* Name;
  std::string Text;
};

// Windows-1256 bytes: C8 BEH, D3 SEEN, E1 C7 LAM ALEF, F0 FATHATAN (a mark), 31.. digits.
std::vector<TLongCase> LongCases() {
  return {
      {"a digit run across every piece",
       Repeated({{"\xC8 ", 3}, {"1234567890", 300}, {" \xC8", 2}})},
      {"digits and full stops", Repeated({{"1.2.3.4", 200}, {"\xD3\xD3", 1}})},
      {"a digit, then full stops", Repeated({{"\xC8\xC8 1", 1}, {".", 2000}, {" \xC8", 1}})},
      {"a digit run that ends the text", Repeated({{"\xC8\xC8 ", 5}, {"9876", 700}})},
      {"a digit run after a letter, before one", Repeated({{"\xC8", 1}, {"42", 900}, {"\xC8", 1}})},
      {"spaces", Repeated({{"\xC8\xC8", 1}, {" ", 3000}, {"\xC8\xD3 ", 4}})},
      {"marks", Repeated({{"\xC8", 1}, {"\xF0", 3000}, {" \xC8\xC8", 3}})},
      {"one long word", Repeated({{"\xD3\xC8\xE1\xC7", 800}, {" 12 \xC8", 2}})},
      {"long words and numbers in lines",
       Repeated({{"\xC8\xD3\xC8 12.5 \xE1\xC7\xC8 ", 200}, {"\r\n", 1}, {"\xC8 77 ", 300}})},
      {"line breaks inside digits", Repeated({{"123\r\n456\r7.8", 300}})},
  };
}

// Through every limit small enough that the texts above take the long ways (a digit run
// laid as it comes, a line held in part in its file), in pieces of every few sizes, the
// stream gives the whole conversion's bytes; so does an edit in the kept conversion. At
// spaces a word wider than the line stands alone, so what stands before a long run on its
// line may be held in the file.
TEST(LongRuns, StreamAndEditGiveTheWholeConversion) {
  const TAdvanceFont font(MakeAdvances(10, 4, 3, 0));
  for (const TLongCase& c : LongCases()) {
    SCOPED_TRACE(c.Name);
    for (const TBreakRule breaks : {TBreakRule::BetweenRuns, TBreakRule::AtSpaces}) {
      SCOPED_TRACE(breaks == TBreakRule::AtSpaces ? "at spaces" : "between runs");
      for (const std::int32_t width : {-1, 40, 333, 5000, 1'000'000}) {
        for (const bool justify : {false, true}) {
          std::string whole;
          ConvertText(c.Text, font, width, justify, whole, nullptr, breaks);
          for (const TStreamLimits limits :
               {TStreamLimits{}, TStreamLimits{1, 1}, TStreamLimits{3, 64}, TStreamLimits{64, 7}}) {
            for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{300}}) {
              std::string streamed;
              ConvertTextInPieces(
                  c.Text, font, width, justify, piece,
                  [&](std::string_view part) { streamed += part; }, breaks, limits);
              ASSERT_TRUE(streamed == whole)
                  << "width " << width << ", justify " << justify << ", limits "
                  << limits.LongDigitRun << "/" << limits.LineInMemory << ", pieces of " << piece
                  << "\n  whole:    " << Hex(whole).substr(0, 300)
                  << "\n  streamed: " << Hex(streamed).substr(0, 300);
            }
          }
          TIncrementalConversion live;
          const std::size_t middle = c.Text.size() / 2;
          std::string without = c.Text;
          without.erase(middle, 10);
          live.Convert(without, font, width, justify, breaks);
          live.Edit(middle, 0, std::string_view(c.Text).substr(middle, 10));
          ASSERT_TRUE(live.Result() == whole) << "edited, width " << width;
        }
      }
    }
  }
}

// A line that never ends could never be written (its first byte is its last character's)
// and filled the memory, then would fill the disk: past LongestLine the stream gives up.
TEST(LongRuns, ALineThatNeverEndsStopsTheStream) {
  const TAdvanceFont font(MakeAdvances(10, 4, 3, 0));
  TConvertStream stream(
      font, 400, true, [](std::string_view) {}, TBreakRule::BetweenRuns,
      TStreamLimits{.LineInMemory = 1000, .LongestLine = 100'000});
  const std::string zeros(4096, '\0');
  EXPECT_THROW(for (int i = 0; i < 100; ++i) stream.Add(zeros), std::length_error);
}

// A digit run waited whole for its end and was shaped again from its start with every
// piece: a run of 4 MB in pieces of 16 KB was shaped 256 times over, half a gigabyte of
// work. It is now shaped again only while it is short.
TEST(LongRuns, ADigitRunIsShapedAgainOnlyWhileItIsShort) {
  const TAdvanceFont font(MakeAdvances(10, 4, 3, 0));
  const std::string text = Repeated({{"\xC8 ", 1}, {"1234567890", 400'000}, {" \xC8", 1}});
  constexpr std::size_t kPiece = 16 * 1024;
  std::size_t written = 0;
  TConvertStream stream(font, 400, true, [&](std::string_view part) { written += part.size(); });
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    stream.Add(std::string_view(text).substr(at, kPiece));
  }
  stream.Finish();
  EXPECT_EQ(written, text.size() + 4);  // two line ends: the run has a line of its own
  EXPECT_LE(stream.Reshaped(), 2 * TStreamLimits{}.LongDigitRun);
}

// A line of 8 MB (one run of spaces, which never breaks) went out whole, as one write of
// 8 MB held with its glyphs twice over. It goes out in parts of a megabyte or so, and is
// what the whole conversion makes of it.
TEST(LongRuns, AHugeLineGoesOutInParts) {
  const TAdvanceFont font(MakeAdvances(10, 4, 3, 0));
  const std::string text = Repeated({{"\xC8\xC8 ", 2}, {" ", 8 << 20}, {"\xD3\xC8 12", 2}});
  std::string whole;
  ConvertText(text, font, 400, true, whole);
  std::string streamed;
  std::size_t largest = 0;
  ConvertTextInPieces(text, font, 400, true, 16 * 1024, [&](std::string_view part) {
    streamed += part;
    largest = std::max(largest, part.size());
  });
  EXPECT_TRUE(streamed == whole);
  EXPECT_LE(largest, std::size_t{2} << 20);
}

// A widened line that with its kashidas passes a megabyte goes out in parts as it is put
// together, and its line end after it, as the whole conversion has them.
TEST(LongRuns, AWidenedLineOfAMegabyteGoesOutInParts) {
  // Every glyph 1 px, so that a line is as wide as it is long; a kashida 10 px.
  const TAdvanceFont font(MakeAdvances(1, 1, 10, 0));
  // Words of five glyph bytes (BEH, SEEN as two, BEH, a space) fill a line to just under a
  // megabyte; a word of 300 letters reaches the width and begins the next line. The line
  // is 300 px short: 30 kashidas, which take it past a megabyte.
  constexpr std::size_t kWords = ((std::size_t{1} << 20) - 1) / 5;
  const std::string text =
      Repeated({{"\xC8\xD3\xC8 ", kWords}, {"\xC8", 300}, {" \xC8\xD3\xC8", 3}});
  const auto width = static_cast<std::int32_t>(5 * kWords + 300);
  std::string whole;
  ConvertText(text, font, width, true, whole);
  ASSERT_EQ(whole.find("\r\n"), 5 * kWords + 30);
  TStreamLimits wholeLines;
  wholeLines.LineInMemory = std::size_t{4} << 20;  // the line is not held in a file
  std::string streamed;
  std::size_t parts = 0;
  ConvertTextInPieces(
      text, font, width, true, 64 * 1024,
      [&](std::string_view part) {
        streamed += part;
        ++parts;
      },
      TBreakRule::BetweenRuns, wholeLines);
  EXPECT_TRUE(streamed == whole);
  EXPECT_GT(parts, 1u);
}

// A line takes at most MostKashidasPerPoint kashidas for each point it holds, for any
// font and width: over widths up to a billion pixels and kashidas down to 1 px, the
// result stays within that many bytes per byte of text, besides its glyphs (at most two
// a byte) and its line ends.
TEST(LongRuns, KashidasNeverMultiplyTheText) {
  const std::string text = Repeated({{"\xC8\xD3\xC8 \xC8\xE1\xC7\xC8 12 ", 300}});
  std::size_t leftShort = 0;
  for (const std::int32_t letter : {1, 10, 1000, 1'000'000}) {
    TAdvances advances = MakeAdvances(letter, letter, 1, 0);
    const TAdvanceFont font(advances);
    for (const std::int32_t width : {50, 5000, 1'000'000, 1'000'000'000}) {
      SCOPED_TRACE(::testing::Message() << "letters " << letter << " px, width " << width);
      std::string result;
      TConvertStream stream(font, width, true, [&](std::string_view part) { result += part; });
      stream.Add(text);
      stream.Finish();
      const auto lines = static_cast<std::size_t>(std::count(result.begin(), result.end(), '\n'));
      EXPECT_LE(result.size(), (2 + MostKashidasPerPoint) * text.size() + 2 * lines);
      std::string whole;
      ConvertText(text, font, width, true, whole);
      EXPECT_TRUE(result == whole);
      leftShort += stream.LeftShort();
    }
  }
  EXPECT_GT(leftShort, 0u);  // the widest letters at the widest widths ask for millions
}

}  // namespace
}  // namespace zelvar::testing
