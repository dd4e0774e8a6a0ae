// Invariants of the letter table and the kashida points that the shaping and
// justification rules rely on; a mistyped row breaks one of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "zelvar/justify.h"
#include "zelvar/letters.h"

namespace zelvar {
namespace {

// Copies entry c's key into a std::string so that keys can go into a std::set and be compared with
// string literals.
std::string Key(TCode c) { return std::string(Letter(c).Key.View()); }

TEST(LetterTable, KeysAreDistinctAndOneCharacterKeysAreFound) {
  // Fails at compile time if the table's size changes, so that the fixed counts and entry ranges
  // in these tests get checked again along with it.
  static_assert(LetterCount == 166);
  std::set<std::string> keys;
  int singles = 0;
  for (TCode c = 1; c <= LetterCount; ++c) {
    // insert's second is false when the key is already in the set, so the later of two entries
    // sharing a key is the one named.
    EXPECT_TRUE(keys.insert(Key(c)).second) << "duplicate key at entry " << c;
    const TBytes& key = Letter(c).Key;
    ASSERT_GE(key.Size, 1) << c;
    if (key.Size == 1) {
      ++singles;
      // A one-byte key must read back through CodeOfByte as its own entry. Of the 166 entries, 132
      // have one-byte keys, which leaves the 34 longer keys counted in the next test.
      EXPECT_EQ(CodeOfByte(key[0]), c) << "entry " << c;
    }
  }
  EXPECT_EQ(singles, 132);
}

TEST(LetterTable, MultiCharacterEntriesAreTwoToThirtyFive) {
  for (TCode c = 1; c <= LetterCount; ++c) {
    const std::uint8_t size = Letter(c).Key.Size;
    // Entries 2 to 4 have three-byte keys and 5 to 35 have two-byte keys; entry 1 and 36 onward
    // have one byte. For example, c = 35 expects 2 and c = 36 expects 1, giving 3 + 31 = 34 longer
    // keys.
    const int expected = c >= 2 && c <= 4 ? 3 : c >= 5 && c <= 35 ? 2 : 1;
    EXPECT_EQ(size, expected) << "entry " << c;
    // Matching a key against codes equals matching it against the text only when every
    // character of the key has an entry of its own.
    for (std::size_t k = 0; size > 1 && k < size; ++k) {
      EXPECT_NE(CodeOfByte(Letter(c).Key[k]), UnknownCode) << "entry " << c << " char " << k;
    }
  }
}

TEST(LetterTable, LineBreakPairIsOnlyEntryThirtyFive) {
  const TBytes crlf{0x0D, 0x0A};
  // Only entry 35 has the key CR LF; a lone CR and a lone LF have entries 113 and 114 of their
  // own.
  for (TCode c = 1; c <= LetterCount; ++c) EXPECT_EQ(Letter(c).Key == crlf, c == 35) << c;
  EXPECT_EQ(CodeOfByte(0x0D), 113);
  EXPECT_EQ(CodeOfByte(0x0A), 114);
}

TEST(LetterTable, FormsAgreeWithTheJoiningFlags) {
  for (TCode c = 1; c <= LetterCount; ++c) {
    const TLetter& l = Letter(c);
    for (const TBytes* form : {&l.Medial, &l.Final, &l.Initial, &l.Isolated}) {
      EXPECT_TRUE(form->Size == 1 || form->Size == 2) << "entry " << c;
    }
    // A letter flagged not to join the next needs Medial equal to Final, and Initial equal to
    // Isolated.
    if (l.NoJoinNext) {
      EXPECT_EQ(l.Medial, l.Final) << "entry " << c;
      EXPECT_EQ(l.Initial, l.Isolated) << "entry " << c;
    }
    if (l.Key.Size > 1 && l.Before == 'n') {
      EXPECT_EQ(l.Medial, l.Initial) << "entry " << c;
      EXPECT_EQ(l.Final, l.Isolated) << "entry " << c;
    }
    // An entry not flagged Arabic must join on neither side.
    if (!l.Arabic) {
      EXPECT_TRUE(l.NoJoinNext && l.NoJoinPrev) << "entry " << c;
    }
    for (char cond : {l.Before, l.After}) {
      EXPECT_TRUE(cond == 'y' || cond == 'n' || cond == 'i') << "entry " << c;
    }
  }
}

TEST(LetterTable, TatweelIsTheKashidaGlyphAndNoPointHoldsIt) {
  // Byte 0xDC must be entry 112, and each of its four forms is the single kashida glyph byte.
  const TLetter& tatweel = Letter(CodeOfByte(0xDC));
  EXPECT_EQ(CodeOfByte(0xDC), 112);
  const TBytes kashida{KashidaGlyph};
  for (const TBytes* form :
       {&tatweel.Medial, &tatweel.Final, &tatweel.Initial, &tatweel.Isolated}) {
    EXPECT_EQ(*form, kashida);
  }
  for (const TBytes& point : KashidaPoints) {
    EXPECT_EQ(point.View().find(static_cast<char>(KashidaGlyph)), std::string_view::npos);
  }
}

// Every kashida point is the Medial or Initial glyph of a letter that joins onward.
TEST(LetterTable, KashidaPointsAreJoiningForms) {
  std::set<std::string> points;
  for (const TBytes& point : KashidaPoints) {
    EXPECT_TRUE(points.insert(std::string(point.View())).second) << "repeated point";
    bool found = false;
    // Searches only from entry 36 onward, so entries 1 to 35 never supply a point.
    for (TCode c = 36; c <= LetterCount; ++c) {
      const TLetter& l = Letter(c);
      found = found || (!l.NoJoinNext && (l.Medial == point || l.Initial == point));
    }
    EXPECT_TRUE(found) << "point " << std::string(point.View());
  }
}

TEST(LetterTable, CharactersWithoutAnEntryGetTheSpaceCode) {
  for (int byte : {0x09, 0x22, 0x23, 0x26, 0x3C, 0x3E, 0xA1, 0xBA, 0x81, 0x8D, 0x8E, 0x90, 0x98}) {
    EXPECT_EQ(CodeOfByte(static_cast<std::uint8_t>(byte)), UnknownCode) << std::hex << byte;
  }
  // UnknownCode is the entry keyed by a space, so a space and every byte without an entry read as
  // the same code.
  EXPECT_EQ(Key(UnknownCode), " ");
  EXPECT_EQ(CodeOfByte(0x20), UnknownCode);
}

}  // namespace
}  // namespace zelvar
