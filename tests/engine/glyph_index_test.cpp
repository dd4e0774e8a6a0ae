// The letter table read backwards: its glyph strings must form a code that reads one way
// only, and the index derived from it must give back, for every glyph string, an entry
// that makes it. Checked against the rows themselves, not against the index's own rules.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "hex.h"
#include "zelvar/glyph_index.h"

namespace zelvar {
namespace {

// Every glyph string of the table and the entries that give it.
std::map<std::string, std::set<TCode>> GlyphStrings() {
  std::map<std::string, std::set<TCode>> strings;
  for (TCode c = 1; c <= LetterCount; ++c) {
    const TLetter& l = Letter(c);
    for (const TBytes* form : {&l.Medial, &l.Final, &l.Initial, &l.Isolated}) {
      strings[std::string(form->View())].insert(c);
    }
  }
  return strings;
}

TEST(GlyphIndex, GlyphStringsFormAPrefixFreeCode) {
  const auto strings = GlyphStrings();
  for (const auto& [a, entriesA] : strings) {
    EXPECT_TRUE(a.size() == 1 || a.size() == 2) << Hex(a);
    for (const auto& [b, codesB] : strings) {
      if (a != b) {
        EXPECT_NE(b.rfind(a, 0), 0u) << Hex(a) << " begins " << Hex(b);
      }
    }
    // The kashida can be inserted anywhere in a line, and the line ends cut lines.
    if (a.size() == 2) {
      for (char c : a) EXPECT_TRUE(c != '\x60' && c != '\r' && c != '\n') << Hex(a);
    }
  }
  EXPECT_TRUE(GlyphStringsArePrefixFree());
}

TEST(GlyphIndex, OnlyTheDocumentedGlyphStringsHaveSeveralEntries) {
  std::set<std::string> shared;
  for (const auto& [glyphs, codes] : GlyphStrings()) {
    if (codes.size() > 1) shared.insert(glyphs);
  }
  // CR LF and CR; the hyphen and the Latin letters; the two question marks.
  EXPECT_EQ(shared, (std::set<std::string>{"\r", "-", "?"}));
}

TEST(GlyphIndex, EveryGlyphStringReadsBackAsAnEntryThatMakesIt) {
  for (const auto& [glyphs, codes] : GlyphStrings()) {
    const auto b0 = static_cast<std::uint8_t>(glyphs[0]);
    const TCode code = glyphs.size() == 1
                           ? CodeOfGlyph(b0)
                           : CodeOfGlyphPair(b0, static_cast<std::uint8_t>(glyphs[1]));
    EXPECT_TRUE(codes.count(code)) << Hex(glyphs) << " read as " << code;
    EXPECT_EQ(IsLeadGlyphByte(b0), glyphs.size() == 2) << Hex(glyphs);
    // Where entries share a glyph string, the one whose character is that byte wins.
    if (codes.size() > 1) {
      EXPECT_EQ(Letter(code).Key.View(), glyphs);
    }
  }
  // A byte no entry gives, and a lead byte with a second byte that completes nothing.
  EXPECT_EQ(CodeOfGlyph(0x01), kUnreadCode);
  EXPECT_EQ(CodeOfGlyphPair(0xA1, 0x41), kUnreadCode);
}

}  // namespace
}  // namespace zelvar
