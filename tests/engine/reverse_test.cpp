// Reading glyph codes back: each behaviour of a line read on its own, the documented
// choices where the codes have several readings, bytes that cannot be read, and the
// text cut into pieces anywhere.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "char_names.h"
#include "test_fonts.h"
#include "zelvar/advance_font.h"
#include "zelvar/convert.h"
#include "zelvar/reverse.h"

namespace zelvar::testing {
namespace {

const TAdvanceFont& CaseFont() {
  static const TAdvanceFont font(MakeAdvances(10, 4, 3, 0));
  return font;
}

std::string Forward(std::string_view text, std::int32_t width = 100000, bool justify = false) {
  std::string codes;
  ConvertText(text, CaseFont(), width, justify, codes);
  return codes;
}

struct TReadCase {
  const char* What;
  std::string Text;      // converted forward on one wide line, then read back
  std::string Expected;  // what comes back
};

TEST(ReverseLine, ReadsBackWhatTheForwardConversionMade) {
  const std::vector<TReadCase> cases = {
      {"letters in all four forms", "\xC8\xED\xCA \xC8", "\xC8\xED\xCA \xC8"},
      {"lam-alef gives both letters", "\xE1\xC7 \xC8\xE1\xC7", "\xE1\xC7 \xC8\xE1\xC7"},
      {"lam-alef with hamza, madda", "\xE1\xC3\xE1\xC2\xE1\xC5", "\xE1\xC3\xE1\xC2\xE1\xC5"},
      {"three-letter ligature", "\xE1\xE3\xCC", "\xE1\xE3\xCC"},
      {"two-byte glyph strings", "\xD3\xD4\xD5\xD6 \xC2\xC3\xC5\xC4",
       "\xD3\xD4\xD5\xD6 \xC2\xC3\xC5\xC4"},
      {"vowel marks stay on their letters", "\xC8\xF3\xED\xF8\xCA\xF2", "\xC8\xF3\xED\xF8\xCA\xF2"},
      {"a number keeps its order", "\xC8 1234 \xC8", "\xC8 1234 \xC8"},
      {"full stops in a number", "3.14 \xC8 1.2.3", "3.14 \xC8 1.2.3"},
      {"a full stop after a number stays after it", "\xC8 12.", "\xC8 12."},
      {"a full stop before a number comes back after it", "\xC8 .12", "\xC8 12."},
      {"parentheses come back as typed", "(\xC8) [1]", "(\xC8) [1]"},
      {"Latin letters come back as hyphens", "abc \xC8 Z", "--- \xC8 -"},
      {"characters without an entry come back as spaces", "\xC8\x22\x1A\xC8", "\xC8  \xC8"},
      {"a typed tatweel is taken out", "\xC8\xDC\xCA", "\xC8\xCA"},
      {"Arabic question mark after an Arabic letter", "\xC8\xBF", "\xC8\xBF"},
      {"Arabic question mark after a space", "\xC8 \xBF", "\xC8 \xBF"},
      {"question mark after a number stays Latin", "\xC8 12?", "\xC8 12?"},
      {"question mark at a line start stays Latin", "? \xC8", "? \xC8"},
      // BEH before the Latin one keeps its isolated form, which only a non-Arabic next
      // character gives: the form overrules the context.
      {"the letter's form shows a Latin question mark", "\xC8?", "\xC8?"},
      {"comma and semicolon after Arabic", "\xC8, \xCA; \xC8", "\xC8\xA1 \xCA\xBA \xC8"},
      {"comma in a number stays Latin", "\xC8 1,000", "\xC8 1,000"},
      {"comma after Latin stays Latin", "a, \xC8", "-, \xC8"},
      {"hyphen and space", "\xC8 - \xCA", "\xC8 - \xCA"},
  };
  for (const TReadCase& c : cases) {
    const std::string codes = Forward(c.Text);
    TUnreadBytes unread;
    const std::string back = ReverseText(codes, {}, nullptr, &unread);
    EXPECT_EQ(back, c.Expected) << c.What << "\n  text:  " << DescribeText(c.Text)
                                << "\n  codes: " << Hex(codes) << "\n  back:  " << Hex(back);
    EXPECT_EQ(unread.Count, 0u) << c.What;
  }
}

TEST(ReverseLine, KashidasAreTakenOutOrKeptAsTatweel) {
  // SEEN MEEM: justification puts kashidas before both joining glyphs.
  const std::string text = "\xD3\xE3 \xC8\xCA\xC8 \xD3\xE3";
  const std::string codes = Forward(text, 60, true);
  ASSERT_NE(codes.find('\x60'), std::string::npos) << Hex(codes);
  const std::string plain = ReverseText(Forward(text, 60, false));
  EXPECT_EQ(ReverseText(codes), plain);
  const std::string kept = ReverseText(codes, {.KeepTatweel = true});
  EXPECT_NE(kept.find('\xDC'), std::string::npos) << Hex(kept);
  std::string withoutTatweels;
  for (char c : kept) {
    if (c != '\xDC') withoutTatweels += c;
  }
  EXPECT_EQ(withoutTatweels, plain);
  // A kashida between the two bytes of a glyph string (justification finds DAD's medial
  // glyph CA inside DAD's final glyph A2 CA) does not break the glyph string.
  EXPECT_EQ(ReverseText("\xA2\x60\x60\xCA"), "\xD6");
}

TEST(ReverseLine, UnreadBytesAreCountedKeptVisibleAndLocated) {
  struct TCase {
    std::string Codes;
    std::string Expected;
    std::uint64_t Count;
    std::uint64_t First;
  };
  const std::vector<TCase> cases = {
      {"\x48\x01\x48", "\xC8\x1A\xC8", 1, 1},
      // A lead byte whose second byte completes nothing is unread alone; the second byte
      // is read on its own.
      {"\xA1\x48", "\xC8\x1A", 1, 0},
      {"\x48\xA1", "\x1A\xC8", 1, 1},
      // Offsets count from the start of the input, across line ends of every kind.
      {"\x48\r\n\x48\n\x48\r\x01\x02", "\xC8\r\n\xC8\r\n\xC8\r\n\x1A\x1A", 2, 7},
      {"", "", 0, 0},
  };
  for (const TCase& c : cases) {
    TUnreadBytes unread;
    EXPECT_EQ(Hex(ReverseText(c.Codes, {}, nullptr, &unread)), Hex(c.Expected)) << Hex(c.Codes);
    EXPECT_EQ(unread.Count, c.Count) << Hex(c.Codes);
    if (c.Count > 0) {
      EXPECT_EQ(unread.FirstOffset, c.First) << Hex(c.Codes);
    }
  }
}

std::size_t CountLineEnds(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
       at = text.find("\r\n", at + 2)) {
    ++n;
  }
  return n;
}

struct TParagraphCase {
  const char* What;
  std::string Text;  // Windows-1256 with CR LF line breaks
  std::int32_t Width;
};

// A common line is read without its glyph strings, its text written straight from its codes
// without the forward options and measured while read with them; any other line as
// ReadGlyphLine reads it: all must give the same text. Lines of glyph strings drawn at random
// from the table, with digits, full stops, commas, semicolons, question marks, spaces,
// kashidas (also inside pairs and next to numbers), unread bytes and lone lead bytes among them.
// Every glyph string of the letter table, and often the ones that ask for more than a
// lookup: digits, full stops, commas, semicolons, question marks, spaces, kashidas, an
// unread byte, a kashida inside a pair and a lone lead byte.
const std::vector<std::string>& GlyphPool() {
  static const std::vector<std::string> glyphs = [] {
    std::vector<std::string> pool;
    for (TCode c = 1; c <= LetterCount; ++c) {
      const TLetter& l = Letter(c);
      for (const TBytes* form : {&l.Medial, &l.Final, &l.Initial, &l.Isolated}) {
        if (form->Size > 0 && (*form)[0] != 0x0D && (*form)[0] != 0x0A) {
          pool.emplace_back(form->View());
        }
      }
    }
    for (const char* extra :
         {"1", "2", ".", ",", ";", "?", " ", "`", "\x01", "\xA2`\xCA", "\xA1"}) {
      for (int k = 0; k < 8; ++k) pool.emplace_back(extra);
    }
    return pool;
  }();
  return glyphs;
}

// A random line of up to Most glyph strings from GlyphPool.
class TRandomLines {
 public:
  std::uint64_t Next(std::uint64_t bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state_ >> 33) % bound;
  }
  std::string Line(std::uint64_t most) {
    std::string line;
    const std::uint64_t count = Next(most);
    for (std::uint64_t k = 0; k < count; ++k) line += GlyphPool()[Next(GlyphPool().size())];
    return line;
  }

 private:
  std::uint64_t state_ = 12345;
};

TEST(ReverseLine, EveryLineReadsAsTheCarefulReadingGivesIt) {
  TRandomLines random;
  for (int round = 0; round < 20000; ++round) {
    const std::string line = random.Line(12);
    TReadLine read;
    TUnreadBytes unread;
    ReadGlyphLine(line, {}, 0, read, unread);
    std::string careful;
    AppendLineText(read, {}, careful);
    ASSERT_EQ(Hex(ReverseText(line)), Hex(careful)) << Hex(line);
    // One line that no width reaches comes back as it is, line end and all.
    const TForwardLayout wide{CaseFont(), 1 << 30, false};
    ASSERT_EQ(Hex(ReverseText(line, {}, &wide)), Hex(careful)) << Hex(line);
  }
}

// The test font: letters 10 px, space 4, kashida 3. Each text is one the width breaks
// into more lines than it has paragraphs; given the options, it must come back whole.
TEST(ReverseParagraphs, TheWidthsLineEndsAreJoinedAndLineBreaksKept) {
  const std::string words = "\xC8\xED\xCA \xD3\xE3\xCA \xCA\xC8\xED \xE1\xC7\xC8 \xD3\xE3";
  const std::string oversize = "\xD3\xE3\xCA\xC8\xED\xCA\xC8\xED\xCA\xC8";  // 100 px
  // Lines with question marks wait for the lines after them, up to a limit; this one's
  // every line holds one, past that limit.
  std::string marked = "\xC8\xED\xCA\xBF";
  for (int k = 0; k < 24; ++k) marked += " \xCA\xC8\xED? \xC8\xED\xCA\xBF";
  const std::vector<TParagraphCase> cases = {
      {"a paragraph in several lines", words + " " + words, 70},
      {"two paragraphs, each in several lines", words + "\r\n" + words, 70},
      {"an oversize word first in the text", oversize + " " + words, 60},
      {"an oversize word within a paragraph", words + " " + oversize + " " + words, 60},
      {"an oversize word first in a later paragraph", words + "\r\n" + oversize + " \xC8", 60},
      {"an oversize word before a line break", words + " " + oversize + "\r\n" + words, 60},
      {"an oversize word alone, then empty lines", oversize + "\r\n\r\n\r\n" + words, 60},
      {"empty lines between, before and after paragraphs",
       "\r\n\r\n" + words + "\r\n\r\n\r\n" + words + "\r\n\r\n", 50},
      {"a number at the end of a line", "\xC8\xED\xCA\xC8 12345 \xCA\xC8\xED \xC8\xED", 80},
      {"a number at the start of a line", "\xC8\xED\xCA\xC8\xED\xCA 12.5 \xCA\xC8\xED", 70},
      {"a number and full stops across line ends", "\xC8 1.5. \xCA\xC8\xED 3.14 \xC8\xED", 40},
      {"question marks at line edges", "\xC8\xED\xCA\xBF \xC8\xED? \xCA\xC8 \xBF\xBF \xC8", 40},
      // After "1 " the rule reads the question mark as the Latin one, which would stand as a
      // run apart and so have been broken off the oversize word: the line stays whole only
      // when it is read as the Arabic one, part of the word's run.
      {"a question mark whose reading decides a break within its line", "1 \xBF" + oversize, 60},
      {"more lines with question marks than are held back", marked + "\r\n" + marked, 50},
      // The space run overflows onto a line of its own, and so does the question mark's run:
      // the Arabic letters before the spaces still decide how it reads.
      {"a line of spaces alone, then a question mark",
       "\xC8\xED\xCA\xC8\xED   \xBF\xCA\xC8\xED\xCA", 56},
      {"the same after a line with a question mark, held back",
       "\xC8\xBF\xCA\xC8\xED   \xBF\xCA\xC8\xED\xCA", 56},
      {"a width of 0 puts every run on a line of its own", words + "\r\n\xC8", 0},
      {"a negative width", words + "\r\n\r\n" + words, -20},
  };
  for (const TParagraphCase& c : cases) {
    for (bool justify : {false, true}) {
      const std::string codes = Forward(c.Text, c.Width, justify);
      const std::string where = std::string(c.What) + (justify ? ", justified" : "") +
                                "\n  text:  " + DescribeText(c.Text) + "\n  codes: " + Hex(codes);
      ASSERT_GT(CountLineEnds(codes), CountLineEnds(c.Text)) << where;
      const TForwardLayout layout{CaseFont(), c.Width, justify};
      EXPECT_EQ(Hex(ReverseText(codes, {}, &layout)), Hex(c.Text)) << where;
      // Without the options every line end stays.
      EXPECT_EQ(CountLineEnds(ReverseText(codes)), CountLineEnds(codes)) << where;
    }
  }
}

// A line break where the next word would not have fitted reads as the width's line end,
// unless justification shows otherwise: a line the width ended carries kashidas.
TEST(ReverseParagraphs, KashidasTellALineBreakFromTheWidths) {
  // 74 px with its full stop, then a word of 30 px that would not have fitted in 80.
  const std::string text = "\xC8\xED\xCA \xD3\xE3.\r\n\xCA\xC8\xED";
  const std::string plain = Forward(text, 80, false);
  const TForwardLayout unjustified{CaseFont(), 80, false};
  EXPECT_EQ(Hex(ReverseText(plain, {}, &unjustified)), Hex("\xC8\xED\xCA \xD3\xE3.\xCA\xC8\xED"));
  const std::string justified = Forward(text, 80, true);
  EXPECT_EQ(justified.find('\x60'), std::string::npos) << Hex(justified);
  const TForwardLayout withKashidas{CaseFont(), 80, true};
  EXPECT_EQ(Hex(ReverseText(justified, {}, &withKashidas)), Hex(text));
}

// A font whose widths add up is measured as its lines are read, every other on the joined
// glyph strings: both must settle every line end alike, also for codes with kashidas in
// lines that line breaks end, which no forward conversion makes (the kashidas taken out
// count for nothing in a line's width either way).
TEST(ReverseParagraphs, AWidthSummedWhileReadingDecidesAsTheMeasuredOne) {
  const std::string words = "\xC8\xED\xCA \xD3\xE3\xCA \xCA\xC8\xED \xE1\xC7\xC8 \xD3\xE3";
  // Lam-alef, digit runs and question marks at the edges of lines: a line's first part
  // measured from its end, and the question-mark readings tried against the width.
  const std::string marks = "\xC8\xED\xCA\xBF \xE1\xC7? 12.5 \xCA\xC8 \xBF\xBF \xC8 3.14 ?\xE1\xC7";
  // A question mark whose reading decides whether its line is broken within.
  const std::string oversizeMark = "1 \xBF\xD3\xE3\xCA\xC8\xED\xCA\xC8\xED\xCA\xC8";
  const TLiteralFont literal(CaseFont());
  for (const TBreakRule breaks : {TBreakRule::BetweenRuns, TBreakRule::AtSpaces}) {
    for (const bool justify : {false, true}) {
      for (const std::int32_t width : {60, 70, 80}) {
        const std::string made = Forward(words + " " + words + "\r\n" + words, width, true);
        ASSERT_NE(made.find('\x60'), std::string::npos) << "justified, with kashidas";
        // The line ends doubled and tripled: line breaks after lines the width ended.
        std::string doubled;
        std::string tripled;
        for (const char c : made) {
          doubled += c == '\n' ? std::string("\n\r\n") : std::string(1, c);
          tripled += c == '\n' ? std::string("\n\r\n\r\n") : std::string(1, c);
        }
        const TForwardLayout summed{CaseFont(), width, justify, breaks};
        const TForwardLayout measured{literal, width, justify, breaks};
        for (const std::string& codes :
             {made, doubled, tripled, Forward(marks + " " + marks, width, justify),
              Forward(words + " " + oversizeMark + " " + words, width, justify)}) {
          EXPECT_EQ(Hex(ReverseText(codes, {}, &summed)), Hex(ReverseText(codes, {}, &measured)))
              << Hex(codes) << " width " << width << " justify " << justify;
        }
      }
    }
  }
}

// The same for random lines of glyph codes, most of which no conversion makes: the lines
// of a font whose widths add up, summed and often written straight from their codes, are
// joined, and their commas chosen after the line before, as those of any other font.
TEST(ReverseParagraphs, RandomLinesJoinAlikeSummedAndMeasured) {
  const TLiteralFont literal(CaseFont());
  TRandomLines random;
  for (int round = 0; round < 3000; ++round) {
    std::string codes;
    const std::uint64_t lines = 1 + random.Next(6);
    for (std::uint64_t k = 0; k < lines; ++k) {
      if (k > 0) codes += random.Next(4) == 0 ? "\r\n\r\n" : "\r\n";
      std::string line = random.Line(10);
      // Often a line of spaces alone, kashida strokes, or a comma, semicolon or question
      // mark first (lines are in visual order: what is appended is the line's first entry).
      switch (random.Next(8)) {
        case 0:
          line = std::string(1 + random.Next(3), ' ');
          break;
        case 1:
          line += ',';
          break;
        case 2:
          line += " ;";
          break;
        case 3:
          line = random.Line(5) + "``" + random.Line(5);
          break;
        case 4:
          line += '?';
          break;
        default:
          break;
      }
      codes += line;
    }
    const auto breaks = random.Next(2) == 0 ? TBreakRule::BetweenRuns : TBreakRule::AtSpaces;
    const bool justify = random.Next(2) == 0;
    const std::int32_t width = static_cast<std::int32_t>(10 * random.Next(10));
    const TForwardLayout summed{CaseFont(), width, justify, breaks};
    const TForwardLayout measured{literal, width, justify, breaks};
    ASSERT_EQ(Hex(ReverseText(codes, {}, &summed)), Hex(ReverseText(codes, {}, &measured)))
        << Hex(codes) << " width " << width << " justify " << justify << " at spaces "
        << (breaks == TBreakRule::AtSpaces);
  }
}

// Codes that no conversion with these options makes: no reading of the question marks
// bears out every line end, and each line is read by the rule after the lines before it
// as they are read in the end. The second line's question marks, with nothing Arabic
// before them, read as the Latin one, whichever readings the search tried before.
TEST(ReverseParagraphs, NoReadingFitsAndEachLineTakesTheLinesBeforeAsFinallyRead) {
  const std::string codes = "\x20\x3F\x20\x20\n\x4F\x3F\x3F\n\x2D\x3F\x32\x2E\n\x60\x3F\xC9\n\x2E";
  const TForwardLayout layout{CaseFont(), 50, true};
  EXPECT_EQ(Hex(ReverseText(codes, {}, &layout)), Hex("  ? \r\n??\xCF"
                                                      "2.?-\xED?\r\n."));
}

TEST(ReverseStream, TextCutAnywhereReadsAsWhole) {
  const std::string codes =
      Forward("\xD3\xE3 \xC8\xCA\xC8 12.5 \xE1\xC7\r\n\r\n\xC8\xBF\r\n\xD6\xD6", 50, true) +
      "\x01\r";
  TUnreadBytes wholeUnread;
  const TForwardLayout layout{CaseFont(), 50, true};
  for (const TForwardLayout* given : {static_cast<const TForwardLayout*>(nullptr), &layout}) {
    const std::string whole = ReverseText(codes, {}, given, &wholeUnread);
    for (std::size_t cut = 0; cut <= codes.size(); ++cut) {
      std::string pieces;
      TReverseStream stream({}, given, [&](std::string_view piece) { pieces += piece; });
      stream.Add(std::string_view(codes).substr(0, cut));
      stream.Add(std::string_view(codes).substr(cut));
      stream.Finish();
      EXPECT_EQ(Hex(pieces), Hex(whole)) << "cut at " << cut;
      EXPECT_EQ(stream.Unread().Count, wholeUnread.Count);
      EXPECT_EQ(stream.Unread().FirstOffset, wholeUnread.FirstOffset);
    }
  }
}

}  // namespace
}  // namespace zelvar::testing
