// A file cut after line ends into parts that threads read, decode and convert side by side
// is written exactly as one stream writes the whole: for every kind of line end, a byte
// order mark, characters that are dropped or unknown, a paragraph longer than a part, and
// a line end that straddles the windows the cut is searched in; and not at all when any
// part holds invalid UTF-8.

#include "file_in_parts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "input_chunks.h"
#include "input_text.h"
#include "test_files.h"
#include "test_folder.h"
#include "test_fonts.h"
#include "zelvar/advance_font.h"
#include "zelvar/convert_in_pieces.h"

namespace zelvar::testing {
namespace {

// UTF-8 words: letters that join, a lam-alef ligature, digits, a Latin word, a mark that
// Windows-1256 lacks (dropped) and a character it lacks (unknown).
std::string Paragraph(std::size_t words, std::size_t seed) {
  const std::vector<std::string> kWords = {
      "\xD8\xA8\xD8\xB3\xD8\xA8",
      "\xD9\x84\xD8\xA7\xD9\x85",
      "12",
      "abc",
      "\xD8\xA8\xD9\xB0\xD8\xB3",
      "\xE4\xB8\x80",
  };
  std::string text;
  for (std::size_t i = 0; i < words; ++i) {
    if (i > 0) text += ' ';
    text += kWords[(i * 7 + seed) % kWords.size()];
  }
  return text;
}

std::string Paragraphs(const std::string& lineEnd) {
  std::string text;
  for (std::size_t p = 0; p < 300; ++p) text += Paragraph(p % 23, p) + lineEnd;
  return text;
}

struct TWhole {
  std::string Result;
  std::size_t Unknown = 0, Dropped = 0, LeftShort = 0;
};

TWhole ConvertWhole(const std::string& bytes, bool utf8, const TFont& font, bool justify) {
  const TInputText text = utf8 ? InputFromUtf8(bytes).Input : InputFromWindows1256(bytes);
  TWhole whole;
  whole.Unknown = text.UnknownCount;
  whole.Dropped = text.DroppedCount;
  TConvertStream stream(
      font, 120, justify, [&](std::string_view r) { whole.Result += r; }, TBreakRule::BetweenRuns);
  stream.Add(text.Text);
  stream.Finish();
  whole.LeftShort = stream.LeftShort();
  return whole;
}

class FileInParts : public ::testing::Test {
 protected:
  std::filesystem::path dir_ = FreshTestFolder("zelvar-parts");

  void Open(TInputChunks& input, const std::string& bytes, bool utf8) {
    WriteFile(dir_ / "in.txt", bytes);
    ASSERT_EQ(input.Open((dir_ / "in.txt").string(), stdin, utf8), std::nullopt);
  }
};

TEST_F(FileInParts, WritesWhatOneStreamWrites) {
  const std::string lines = Paragraphs("\n");
  const std::string head = lines.substr(0, lines.find('\n', 900) + 1);
  const struct {
    const char* Name;
    std::string Bytes;
    bool Utf8 = true;
  } texts[] = {
      {"LF", lines},
      {"CR LF", Paragraphs("\r\n")},
      {"CR alone", Paragraphs("\r")},
      {"mixed, and no line end at the end", Paragraphs("\r\n") + Paragraphs("\r") + "abc"},
      {"byte order mark", "\xEF\xBB\xBF" + lines},
      // Longer than a part: the parts after it start later, or not at all.
      {"a long paragraph", head + Paragraph(4000, 1) + "\n" + head},
      {"one paragraph", Paragraph(3000, 2)},
      {"Windows-1256",
       "\xC8\xD3\xC8 12 \xE1\xC7\r\n\r\nabc \xDA\xE1\xED\n" + std::string(9000, 'x') +
           "\r\xC8\xC8\r\n",
       false},
  };
  const TAdvanceFont font(MakeAdvances(9, 4, 2, 0));
  // A kashida too narrow for the letters: lines that would take too many are left short.
  const TAdvanceFont narrowKashida(MakeAdvances(1000, 1000, 1, 0));
  for (const auto& text : texts) {
    for (const TFont* f :
         {static_cast<const TFont*>(&font), static_cast<const TFont*>(&narrowKashida)}) {
      for (const bool justify : {false, true}) {
        const TWhole whole = ConvertWhole(text.Bytes, text.Utf8, *f, justify);
        // Threads and parts: one part each, and many parts for few threads.
        for (const auto& [threads, part] :
             {std::pair{2u, 1u << 20}, std::pair{3u, 1u << 20}, std::pair{7u, 1u << 20},
              std::pair{2u, 1000u}, std::pair{3u, 5000u}}) {
          SCOPED_TRACE(::testing::Message() << text.Name << ", justify " << justify << ", "
                                            << threads << " threads, parts of " << part);
          TInputChunks input;
          Open(input, text.Bytes, text.Utf8);
          const std::vector<std::size_t> starts = PartStarts(input, threads, {0, 1 << 20, part});
          EXPECT_LT(starts.size(), std::max<std::size_t>(threads, text.Bytes.size() / part));
          std::string result;
          const TPartsOutcome outcome =
              ConvertFileInParts(input, text.Utf8, *f, 120, justify, TBreakRule::BetweenRuns,
                                 starts, threads, [&](std::string_view r) { result += r; });
          ASSERT_TRUE(result == whole.Result);
          EXPECT_EQ(outcome.Unknown, whole.Unknown);
          EXPECT_EQ(outcome.Dropped, whole.Dropped);
          EXPECT_EQ(outcome.LeftShort, whole.LeftShort);
          EXPECT_EQ(outcome.Fault, std::nullopt);
          EXPECT_EQ(outcome.ReadFailure, std::nullopt);
        }
      }
    }
  }
  // The texts are cut where their lines end: more than one part each.
  TInputChunks input;
  Open(input, lines, true);
  EXPECT_EQ(PartStarts(input, 3, {0, 1 << 20}).size(), 2u);
  EXPECT_GT(PartStarts(input, 2, {0, 1 << 20, 1000}).size(), lines.size() / 2000);
}

TEST_F(FileInParts, OnlyFilesOfTheSizesGiven) {
  const std::string lines = Paragraphs("\n");
  TInputChunks input;
  Open(input, lines, true);
  EXPECT_EQ(PartStarts(input, 2, {0, lines.size()}).size(), 1u);
  EXPECT_TRUE(PartStarts(input, 2, {lines.size() + 1, 1 << 20}).empty());
  EXPECT_TRUE(PartStarts(input, 2, {0, lines.size() - 1}).empty());
  EXPECT_TRUE(PartStarts(input, 1, {0, 1 << 20}).empty());
}

// Nothing is written before every part is converted: a fault anywhere leaves no output,
// and the fault reported is the file's first, as a check of the whole file finds it.
TEST_F(FileInParts, FaultInAnyPartWritesNothing) {
  const std::string lines = Paragraphs("\n") + Paragraphs("\n");
  const std::size_t early = lines.find('\n', lines.size() / 10) + 1;
  const std::size_t late = lines.find('\n', lines.size() * 9 / 10) + 3;  // inside a word
  const struct {
    const char* Name;
    std::vector<std::size_t> At;
  } cases[] = {
      {"in the first part", {early}}, {"in the last part", {late}}, {"in both", {early, late}}};
  const TAdvanceFont font(MakeAdvances(9, 4, 2, 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string bytes = lines;
    for (auto at = c.At.rbegin(); at != c.At.rend(); ++at) bytes.insert(*at, "\xC3");
    TInputChunks input;
    Open(input, bytes, true);
    std::string result;
    const TPartsOutcome outcome = ConvertFileInParts(
        input, true, font, 120, true, TBreakRule::BetweenRuns,
        PartStarts(input, 2, {0, 1 << 20, 4000}), 2, [&](std::string_view r) { result += r; });
    EXPECT_EQ(result, "");
    ASSERT_TRUE(outcome.Fault);
    EXPECT_EQ(outcome.Fault->Offset, FindUtf8Error(bytes)->Offset);
    EXPECT_EQ(outcome.Fault->Fault, FindUtf8Error(bytes)->Fault);
  }
}

TEST_F(FileInParts, LineEndFoundAcrossSearchWindows) {
  const std::string a(4095, 'a');
  const struct {
    std::string Bytes;
    std::size_t From;
    std::optional<std::size_t> Cut;
  } cases[] = {
      {"ab\ncd", 0, 3},
      {"ab\r\ncd", 0, 4},
      {"ab\rcd", 0, 3},
      {"ab\r\ncd", 3, 4},  // from between CR and LF: after the LF
      {"ab\r\ncd", 4, std::nullopt},
      {"abcd\r", 0, 5},        // the end of the file
      {a + "\r\nb", 0, 4097},  // CR at the last byte searched in a window, LF after it
      {a + "\rb", 0, 4096},
      {a + "a\r\nb", 0, 4098},  // CR at the first byte of the next window
      {a + "aa\nb", 1, 4098},
      {a + a + "\nb", 0, 8191},
      {std::string(20000, 'a'), 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Bytes.size() << " bytes from " << c.From);
    TInputChunks input;
    Open(input, c.Bytes, true);
    EXPECT_EQ(input.LineEndAfter(c.From), c.Cut);
  }
}

}  // namespace
}  // namespace zelvar::testing
