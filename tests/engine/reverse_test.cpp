// Reading glyph codes back: each behaviour of a line read on its own, the documented
// choices where the codes have several readings, bytes that cannot be read, and the
// text cut into pieces anywhere.

#include <gtest/gtest.h>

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
