// The conversion spread over threads in blocks of paragraphs writes exactly what one
// stream writes: for texts of long and short paragraphs, with and without a last line
// break, in any pieces, blocks down to a byte and paragraphs longer than a block.

#include "parallel_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_fonts.h"
#include "zelvar/advance_font.h"
#include "zelvar/convert.h"
#include "zelvar/convert_in_pieces.h"

namespace zelvar::testing {
namespace {

// Windows-1256 words: letters that join, a lam-alef ligature, digits, a Latin word.
std::string Paragraph(std::size_t words, std::size_t seed) {
  const std::vector<std::string> kWords = {
      "\xC8\xD3\xC8", "\xC8\xE1\xC7\xC8", "12", "\xE3\xCD\xE3\xCF", "abc", "\xDA\xE1\xED"};
  std::string text;
  for (std::size_t i = 0; i < words; ++i) {
    if (i > 0) text += ' ';
    text += kWords[(i * 7 + seed) % kWords.size()];
  }
  return text;
}

std::vector<std::string> Texts() {
  std::string many;  // short paragraphs and empty ones
  for (std::size_t p = 0; p < 40; ++p) many += Paragraph(p % 9, p) + "\r\n" + (p % 5 ? "" : "\r\n");
  return {
      "", "\r\n", many, many + Paragraph(5, 1),  // no line break at the end
      // A paragraph far longer than a block between short ones.
      Paragraph(3, 0) + "\r\n" + Paragraph(400, 2) + "\r\n" + Paragraph(4, 3) + "\r\n",
      Paragraph(300, 4),  // one paragraph, the whole text
  };
}

struct TWay {
  unsigned Threads;
  TBlockLimits Limits;
};

TEST(ParallelStream, WritesWhatOneStreamWrites) {
  const TAdvanceFont additive(MakeAdvances(9, 4, 2, 0));
  const TLiteralFont literal(additive);
  // A kashida too narrow for the letters: lines that would take too many are left short.
  const TAdvanceFont narrowKashida(MakeAdvances(1000, 1000, 1, 0));
  const struct {
    const TFont* Font;
    std::int32_t Width;
  } fonts[] = {{&additive, 120}, {&literal, 120}, {&narrowKashida, 12000}};
  const TWay ways[] = {
      {0, {}},
      {1, {.Block = 1, .LongestBlock = 1000, .InFlightPerThread = 1, .Alone = 0}},
      {3, {.Block = 1, .LongestBlock = 1000, .InFlightPerThread = 2, .Alone = 0}},
      {2, {.Block = 50, .LongestBlock = 200, .InFlightPerThread = 2, .Alone = 0}},
      {2, {.Block = 300, .LongestBlock = 300, .InFlightPerThread = 3, .Alone = 0}},
      // The threads start halfway.
      {2, {.Block = 20, .LongestBlock = 1000, .InFlightPerThread = 2, .Alone = 100}},
  };
  std::size_t leftShort = 0;
  for (const std::string& text : Texts()) {
    for (const auto& [font, width] : fonts) {
      for (const bool justify : {false, true}) {
        for (const TBreakRule breaks : {TBreakRule::BetweenRuns, TBreakRule::AtSpaces}) {
          std::string expected;
          TConvertStream one(
              *font, width, justify, [&](std::string_view r) { expected += r; }, breaks);
          one.Add(text);
          one.Finish();
          leftShort += one.LeftShort();
          for (const TWay& way : ways) {
            for (const std::size_t piece : {std::size_t{1}, std::size_t{13}, text.size() + 1}) {
              SCOPED_TRACE(::testing::Message()
                           << "text of " << text.size() << " bytes, justify " << justify
                           << ", font "
                           << (font == &additive  ? "additive"
                               : font == &literal ? "literal"
                                                  : "narrow kashida")
                           << ", threads " << way.Threads << ", block " << way.Limits.Block
                           << ", longest " << way.Limits.LongestBlock << ", alone "
                           << way.Limits.Alone << ", pieces of " << piece);
              std::string result;
              TParallelStream stream(
                  *font, width, justify, [&](std::string_view r) { result += r; }, breaks,
                  way.Threads, way.Limits);
              for (std::size_t at = 0; at < text.size(); at += piece) {
                stream.Add(std::string_view(text).substr(at, piece));
              }
              stream.Finish();
              ASSERT_TRUE(result == expected);
              EXPECT_EQ(stream.LeftShort(), one.LeftShort());
            }
          }
        }
      }
    }
  }
  EXPECT_GT(leftShort, 0u);  // the long paragraphs' lines were left short, and counted
}

}  // namespace
}  // namespace zelvar::testing
