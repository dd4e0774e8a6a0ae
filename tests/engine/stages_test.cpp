// The contracts of single stages that the end-to-end cases cannot pin down: which codes
// ApplyLigatures leaves, the line records of BreakLines, the kinds of SplitParts, and
// JustifyLine with fonts that cannot widen a line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "char_names.h"
#include "test_fonts.h"
#include "zelvar/advance_font.h"
#include "zelvar/convert.h"
#include "zelvar/convert_in_pieces.h"
#include "zelvar/kashida_points.h"

namespace zelvar::testing {
namespace {

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// ---- ApplyLigatures -------------------------------------------------------------------

struct LigatureCase {
  std::string Text;
  TCodes Expected;
};

class ApplyLigaturesTest : public ::testing::TestWithParam<LigatureCase> {};

TEST_P(ApplyLigaturesTest, ReplacesOnlyAcceptedSequences) {
  const LigatureCase& c = GetParam();
  TCodes raw;
  TextToCodes(raw, c.Text);
  const TCodes before = raw;
  TCodes out{99, 98};  // stale content must not survive
  ApplyLigatures(raw, out);
  EXPECT_EQ(out, c.Expected) << DescribeText(c.Text);
  EXPECT_EQ(raw, before) << "the source codes must stay as they were";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyLigaturesTest,
    ::testing::Values(
        // LAM MEEM JEEM fails and LAM MEEM is not tried in its place; MEEM JEEM fails too.
        LigatureCase{Bytes({0xE1, 0xE3, 0xCC}), {66, 67, 48}},
        LigatureCase{Bytes({0xE1, 0xE3, 0xCC, 0xCF}), {2, 51}},
        LigatureCase{Bytes({0xE1, 0xE3}), {17}},
        LigatureCase{Bytes({0xC8, 0xE1, 0xE3}), {44, 66, 67}},
        // BEH REH reads the MEEM before it, although that MEEM is now inside LAM MEEM.
        LigatureCase{Bytes({0xE1, 0xE3, 0xC8, 0xD1}), {17, 28}},
        LigatureCase{Bytes({0xE4, 0xED, 0xC6, 0xC9}), {26, 42, 45}},
        LigatureCase{Bytes({0xDD, 0xED, 0xE5}), {63, 72, 69}},
        LigatureCase{Bytes({0x0D, 0x0A, 0x0D}), {35, 113}},
        LigatureCase{Bytes({0x0A, 0x0D}), {114, 113}},
        // A character without an entry never completes a key.
        LigatureCase{Bytes({0xE1, 0x23, 0xC7}), {66, 1, 43}}, LigatureCase{{}, {}}));

// ---- BreakLines -----------------------------------------------------------------------

// Parts given by width (each glyph 1 px); -1 stands for a line-break part.
TParts MakeParts(const std::vector<int>& widths) {
  TParts parts;
  for (int w : widths) {
    if (w < 0)
      parts.push_back({kLineBreak, {}});
    else
      parts.push_back({kArabicRun, std::string(static_cast<std::size_t>(w), 'x')});
  }
  return parts;
}

struct BreakCase {
  const char* What;
  std::vector<int> Widths;
  std::int32_t Width;
  std::vector<TLine> Expected;
};

class BreakLinesTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakLinesTest, GivesTheLineRecords) {
  const BreakCase& c = GetParam();
  const TAdvanceFont font(MakeAdvances(1, 1, 1, 1));
  for (const bool additive : {true, false}) {
    TLines lines{{7, 7, true}};
    if (additive) {
      BreakLines(MakeParts(c.Widths), c.Width, *font.Advances(), lines);
    } else {
      BreakLines(MakeParts(c.Widths), c.Width, font, lines);
    }
    ASSERT_EQ(lines.size(), c.Expected.size()) << c.What;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].FirstPart, c.Expected[i].FirstPart) << c.What << ", line " << i;
      EXPECT_EQ(lines[i].LastPart, c.Expected[i].LastPart) << c.What << ", line " << i;
      EXPECT_EQ(lines[i].Justify, c.Expected[i].Justify) << c.What << ", line " << i;
    }
  }
}

constexpr bool T = true, F = false;
INSTANTIATE_TEST_SUITE_P(
    Cases, BreakLinesTest,
    ::testing::Values(
        BreakCase{"no parts", {}, 10, {{0, -1, F}}},
        BreakCase{
            "two line breaks in a row", {5, -1, -1, 5}, 100, {{0, 0, F}, {1, 1, F}, {2, 3, F}}},
        BreakCase{"ends with a line break", {5, -1}, 100, {{0, 0, F}, {1, 1, F}}},
        BreakCase{"begins with a line break", {-1, 5}, 100, {{0, -1, F}, {0, 1, F}}},
        BreakCase{"exactly the width", {5, 5}, 10, {{0, 0, T}, {1, 1, F}}},
        BreakCase{"one below the width", {5, 5}, 11, {{0, 1, F}}},
        BreakCase{"oversize in mid-line", {5, 20, 5}, 10, {{0, 0, T}, {1, 1, T}, {2, 2, F}}},
        BreakCase{"oversize first", {20, 5}, 10, {{0, -1, T}, {0, 0, T}, {1, 1, F}}},
        BreakCase{"oversize only part", {20}, 10, {{0, -1, T}, {0, 0, F}}},
        BreakCase{
            "oversize after a line break", {5, -1, 20}, 10, {{0, 0, F}, {1, 1, T}, {2, 2, F}}},
        BreakCase{"oversize before a line break",
                  {20, -1, 5},
                  10,
                  {{0, -1, T}, {0, 0, T}, {1, 0, F}, {1, 2, F}}},
        BreakCase{
            "width 0", {5, -1, 5}, 0, {{0, -1, T}, {0, 0, T}, {1, 0, F}, {1, 1, T}, {2, 2, F}}},
        BreakCase{"negative width", {5}, -7, {{0, -1, T}, {0, 0, F}}},
        BreakCase{"a line break restarts the measuring",
                  {8, -1, 8, 8},
                  10,
                  {{0, 0, F}, {1, 2, T}, {3, 3, F}}},
        BreakCase{"five runs", {45, 5, 45, 10, 20}, 100, {{0, 2, T}, {3, 4, F}}}));

// A font that is not additive: the pair "ab" kerns by 5 px. Lines must be measured on
// the joined texts, never as a sum of the parts.
class TKernedFont final : public TFont {
 public:
  std::int64_t TextWidth(std::string_view Text) const override {
    std::int64_t width = 10 * static_cast<std::int64_t>(Text.size());
    for (std::size_t i = 0; i + 1 < Text.size(); ++i) {
      if (Text[i] == 'a' && Text[i + 1] == 'b') width -= 5;
    }
    return width;
  }
};

TEST(BreakLines, MeasuresTheJoinedTexts) {
  const TParts parts{{kArabicRun, "a"}, {kOtherRun, "b"}};
  TLines lines;
  BreakLines(parts, 18, TKernedFont{}, lines);  // "ab" is 15 px, the parts alone 20
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].LastPart, 1);
  EXPECT_FALSE(lines[0].Justify);
}

// ---- SplitParts -----------------------------------------------------------------------

struct SplitCase {
  std::string Text;
  std::vector<std::pair<std::uint8_t, std::string>> Expected;  // kind, text in hex
  TBreakRule Breaks = TBreakRule::BetweenRuns;
};

class SplitPartsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPartsTest, GroupsRunsInVisualOrder) {
  const SplitCase& c = GetParam();
  TCodes raw, codes;
  TCodesStr glyphs;
  TextToCodes(raw, c.Text);
  ApplyLigatures(raw, codes);
  ReverseNumbers(codes);
  CodesToGlyphs(codes, glyphs);
  TParts parts{{kOtherRun, "stale"}};
  SplitParts(codes, glyphs, parts, c.Breaks);
  ASSERT_EQ(parts.size(), c.Expected.size()) << DescribeText(c.Text);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i].Kind, c.Expected[i].first) << DescribeText(c.Text) << ", part " << i;
    EXPECT_EQ(Hex(parts[i].Text), c.Expected[i].second) << DescribeText(c.Text) << ", part " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitPartsTest,
    ::testing::Values(
        SplitCase{{}, {}},
        // Spaces and characters without an entry make one other run.
        SplitCase{Bytes({0x20, 0x23, 0x20}), {{kOtherRun, "20 20 20"}}},
        SplitCase{Bytes({0x0D, 0x0A}), {{kLineBreak, ""}}},
        SplitCase{Bytes({0x0D}), {{kLineBreak, ""}}},
        SplitCase{Bytes({0x0D, 0x0A, 0x0D, 0x0A}), {{kLineBreak, ""}, {kLineBreak, ""}}},
        // A lone LF is text of an other run.
        SplitCase{Bytes({0xC8, 0x0A, 0xC8}),
                  {{kArabicRun, "86"}, {kOtherRun, "0A"}, {kArabicRun, "86"}}},
        SplitCase{Bytes({0xC8, 0xCA, 0x20, 0xE3, 0xE4}),
                  {{kArabicRun, "89 48"}, {kOtherRun, "20"}, {kArabicRun, "BF 65"}}},
        SplitCase{Bytes({0xC8, 0x0D, 0x0A, 0xCA}),
                  {{kArabicRun, "86"}, {kLineBreak, ""}, {kArabicRun, "8A"}}},
        // Digits and Latin letters share one run; two-byte glyphs keep their byte order.
        SplitCase{Bytes({0x31, 0x32, 0x41}), {{kOtherRun, "2D 31 32"}}},
        SplitCase{Bytes({0xD3, 0xD3}), {{kArabicRun, "A2 9D A1 53"}}},
        // Breaking at spaces: a word holds Arabic, punctuation and digits alike, spaces and
        // characters without an entry (which print as spaces) part words, a line break
        // stands alone.
        SplitCase{Bytes({0xC8, 0x2E, 0x20, 0x23, 0x31, 0x32, 0x2E, 0x35, 0x0D, 0x0A, 0x41}),
                  {{kWord, "2E 86"},
                   {kSpaces, "20 20"},
                   {kWord, "31 32 2E 35"},
                   {kLineBreak, ""},
                   {kWord, "2D"}},
                  TBreakRule::AtSpaces},
        SplitCase{Bytes({0x20, 0x20}), {{kSpaces, "20 20"}}, TBreakRule::AtSpaces}));

// ---- JustifyLine ----------------------------------------------------------------------

const std::string kBehYehTeh = Bytes({0x89, 0xC7, 0x48});

TEST(JustifyLine, KashidaWithoutWidthLeavesTheLine) {
  const TAdvanceFont font(MakeAdvances(10, 4, 0, 0));
  std::string viaTable = "stale", viaMeasuring = "stale";
  JustifyLine(kBehYehTeh, *font.Advances(), 100, viaTable);
  JustifyLine(kBehYehTeh, font, 100, viaMeasuring);
  EXPECT_EQ(Hex(viaTable), "89 C7 48");
  EXPECT_EQ(Hex(viaMeasuring), "89 C7 48");
}

// Kashidas that stop widening the line after two: the line comes back as given, not
// with the kashidas of the passes that did widen it.
class TSaturatingFont final : public TFont {
 public:
  std::int64_t TextWidth(std::string_view Text) const override {
    const auto kashidas = std::count(Text.begin(), Text.end(), static_cast<char>(KashidaGlyph));
    return 10 * static_cast<std::int64_t>(Text.size() - static_cast<std::size_t>(kashidas)) +
           3 * std::min<std::int64_t>(kashidas, 2);
  }
};

TEST(JustifyLine, LineThatStopsWideningComesBackAsGiven) {
  std::string result;
  JustifyLine(kBehYehTeh, TSaturatingFont{}, 100, result);
  EXPECT_EQ(Hex(result), "89 C7 48");
  // Where the widening does reach the width, it is kept.
  JustifyLine(kBehYehTeh, TSaturatingFont{}, 35, result);
  EXPECT_EQ(Hex(result), "89 60 C7 60 48");
}

// A font whose kashida measures 3 px alone but adds 1 px inside a line: the line gets no
// more kashidas than the 3 px each would take to reach the width, ceil(70 / 3) = 24, and
// comes back short of it instead of growing by one pass after another.
class TKashidaShrinksFont final : public TFont {
 public:
  std::int64_t TextWidth(std::string_view Text) const override {
    if (Text == "`") return 3;
    const auto kashidas = std::count(Text.begin(), Text.end(), static_cast<char>(KashidaGlyph));
    return 10 * static_cast<std::int64_t>(Text.size() - static_cast<std::size_t>(kashidas)) +
           kashidas;
  }
};

TEST(JustifyLine, NoMoreKashidasThanTheirOwnWidthsTakeToReachTheWidth) {
  std::string result;
  JustifyLine(kBehYehTeh, TKashidaShrinksFont{}, 100, result);
  EXPECT_TRUE(IsKashidaInsertion(kBehYehTeh, result)) << Hex(result);
  EXPECT_EQ(std::count(result.begin(), result.end(), static_cast<char>(KashidaGlyph)), 24);
}

// A font that draws the kashida as its missing-glyph box: no line is widened, neither by
// JustifyLine nor in a conversion, whichever way the font measures.
class TNoKashidaGlyphFont final : public TFont {
 public:
  explicit TNoKashidaGlyphFont(const TFont& inner) : inner_(inner) {}
  std::int64_t TextWidth(std::string_view Text) const override { return inner_.TextWidth(Text); }
  const TAdvances* Advances() const override { return inner_.Advances(); }
  bool HasKashidaGlyph() const override { return false; }

 private:
  const TFont& inner_;
};

TEST(JustifyLine, FontWithoutKashidaGlyphWidensNothing) {
  const TAdvanceFont additive(MakeAdvances(10, 4, 3, 0));
  const TLiteralFont literal(additive);
  const std::string text = Bytes({0xC8, 0xC8, 0x20, 0xC8, 0xC8, 0x20, 0xC8, 0xC8});
  for (const TFont* inner :
       {static_cast<const TFont*>(&additive), static_cast<const TFont*>(&literal)}) {
    const TNoKashidaGlyphFont font(*inner);
    std::string result;
    JustifyLine(kBehYehTeh, font, 100, result);
    EXPECT_EQ(Hex(result), "89 C7 48");
    ConvertText(text, font, 30, true, result);
    EXPECT_EQ(Hex(result), "20 85 48 0D 0A 20 85 48 0D 0A 85 48");
    std::string inPieces;
    ConvertTextInPieces(text, font, 30, true, 3, [&](std::string_view p) { inPieces += p; });
    EXPECT_EQ(Hex(inPieces), "20 85 48 0D 0A 20 85 48 0D 0A 85 48");
  }
}

// A width of millions of pixels and a part as wide: the line before it would take about
// three million kashidas, a million at each of its three points. Typesetting draws no joint
// out so far: the line stays as it is, in every route, and the stream counts it once.
// Up to the bound, each point takes its share as before.
TEST(JustifyLine, ALineNeedingMoreKashidasThanTypesettingUsesStaysAsItIs) {
  TAdvances advances = MakeAdvances(10, 4, 1, 0);
  advances[0x31] = 1'000'000;
  const TAdvanceFont additive(advances);
  const TLiteralFont literal(additive);
  const std::string text = Bytes({0xC8, 0xED, 0xCA, 0x31, 0x31, 0x31, 0x31});
  const std::string line = Bytes({0x89, 0xC7, 0x48});  // 30 px, three letters, two points
  struct Case {
    std::int32_t Width;
    std::int64_t Kashidas;  // -1: left as it is
  };
  for (const Case& c : {Case{30 + 2 * MostKashidasPerPoint, 2 * MostKashidasPerPoint},
                        Case{31 + 2 * MostKashidasPerPoint, -1}, Case{3'000'000, -1}}) {
    SCOPED_TRACE(c.Width);
    std::string viaTable, viaMeasuring;
    const TJustified table = JustifyLine(line, *additive.Advances(), c.Width, viaTable);
    const TJustified measured = JustifyLine(line, literal, c.Width, viaMeasuring);
    EXPECT_EQ(table, c.Kashidas < 0 ? TJustified::LeftShort : TJustified::Widened);
    EXPECT_EQ(measured, table);
    EXPECT_EQ(Hex(viaMeasuring), Hex(viaTable));
    const auto kashidas =
        std::count(viaTable.begin(), viaTable.end(), static_cast<char>(KashidaGlyph));
    EXPECT_EQ(kashidas, std::max<std::int64_t>(c.Kashidas, 0));
  }
  std::string whole;
  ConvertText(text, additive, 3'000'000, true, whole);
  EXPECT_EQ(Hex(whole), "89 C7 48 0D 0A 31 31 31 31");
  std::string joined;
  TConvertStream stream(additive, 3'000'000, true, [&](std::string_view part) { joined += part; });
  stream.Add(text);
  stream.Finish();
  EXPECT_TRUE(joined == whole);
  EXPECT_EQ(stream.LeftShort(), 1u);
}

// Over a range of widths: a widened line has only kashidas added, reaches the width and
// overshoots it by less than one kashida; a line left alone was wide enough or had no
// kashida point. Both measuring paths agree.
TEST(JustifyLine, WidenedLinesReachTheWidthByLessThanOneKashida) {
  const TAdvanceFont additive(MakeAdvances(10, 4, 3, 0));
  const std::vector<std::string> lines{kBehYehTeh,
                                       Bytes({0x85, 0x48, 0x20, 0x85, 0x48}),
                                       Bytes({0xA2, 0xCA, 0x48}),
                                       Bytes({0xA2, 0x9D, 0xA1, 0x53}),
                                       Bytes({0x68, 0x51, 0x4F, 0x47}),
                                       {}};
  for (const std::string& line : lines) {
    const std::int64_t natural = additive.TextWidth(line);
    for (std::int32_t width = -3; width <= 130; ++width) {
      std::string viaTable, viaMeasuring;
      JustifyLine(line, *additive.Advances(), width, viaTable);
      JustifyLine(line, additive, width, viaMeasuring);
      ASSERT_EQ(Hex(viaTable), Hex(viaMeasuring)) << Hex(line) << " at " << width;
      ASSERT_TRUE(IsKashidaInsertion(line, viaTable)) << Hex(line) << " -> " << Hex(viaTable);
      const std::int64_t got = additive.TextWidth(viaTable);
      if (viaTable != line) {
        EXPECT_GE(got, width) << Hex(line) << " at " << width;
        EXPECT_LT(got - 3, width) << Hex(line) << " at " << width;
      } else {
        EXPECT_TRUE(natural >= width || line == Bytes({0x68, 0x51, 0x4F, 0x47}) || line.empty())
            << Hex(line) << " not widened to " << width;
      }
    }
  }
}

// Lines holding many of the kashida points, in an order unlike the trying order, several
// times over, among glyphs that are no point, some of them hundreds of bytes long: from one kashida
// to several per point, the counted widening puts each kashida where measuring after every one puts
// it. Fewer kashidas than points go to the first points in trying order, written where those points
// first occur.
TEST(JustifyLine, ScrambledPointsWidenAsMeasured) {
  const TAdvanceFont additive(MakeAdvances(10, 4, 3, 0));
  const TLiteralFont literal(additive);
  std::uint32_t seed = 2024;
  auto next = [&](std::uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  for (int round = 0; round < 40; ++round) {
    std::string line;
    // Now and then a line longer than the widening keeps on its stack (its bit marks,
    // its copy of the line), from a few hundred bytes to well over a thousand.
    const std::uint32_t glyphs = round % 8 == 0 ? 300 + next(1200) : 1 + next(60);
    for (std::uint32_t g = 0; g < glyphs; ++g) {
      if (next(3) == 0) {
        line += static_cast<char>(next(2) == 0 ? 0x20 : 0x42);  // no point
      } else {
        line += KashidaPoints[next(KashidaPointCount)].View();
      }
    }
    const std::int64_t natural = additive.TextWidth(line);
    for (std::int64_t kashidas = 1; kashidas <= 3 * KashidaPointCount;
         kashidas += 1 + kashidas / 8) {
      const auto width = static_cast<std::int32_t>(natural + 3 * kashidas);
      std::string viaTable, viaMeasuring;
      const TJustified table = JustifyLine(line, *additive.Advances(), width, viaTable);
      const TJustified measured = JustifyLine(line, literal, width, viaMeasuring);
      ASSERT_EQ(table, measured) << Hex(line) << " at " << width;
      ASSERT_EQ(Hex(viaTable), Hex(viaMeasuring)) << Hex(line) << " at " << width;
    }
  }
}

// The widening reads each piece in whole chunks from a copy of the line with room after it,
// on the stack up to a size and off it beyond. A point at a line's very end has the last
// piece's chunks read furthest past the line: lines across that size show a copy too small
// for them (under AddressSanitizer, as the bytes read past the line are never written out).
TEST(JustifyLine, PointAtTheEndOfLinesAroundTheStackCopy) {
  const TAdvanceFont additive(MakeAdvances(10, 4, 3, 0));
  const std::int64_t kashida = (*additive.Advances())[KashidaGlyph];
  ASSERT_GT(kashida, 0);
  for (std::size_t size = 960; size <= 1072; ++size) {
    const std::string line = std::string(size - 1, ' ') + "\x48";  // BEH Initial, a point
    for (const std::int64_t kashidas : {1, 20}) {
      const auto width = static_cast<std::int32_t>(additive.TextWidth(line) + kashida * kashidas);
      std::string result;
      ASSERT_EQ(JustifyLine(line, *additive.Advances(), width, result), TJustified::Widened)
          << size;
      ASSERT_EQ(result, std::string(size - 1, ' ') +
                            std::string(static_cast<std::size_t>(kashidas),
                                        static_cast<char>(KashidaGlyph)) +
                            "\x48")
          << size << " bytes, " << kashidas << " kashidas";
    }
  }
}

}  // namespace
}  // namespace zelvar::testing
