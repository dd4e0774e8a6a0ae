// Decoding only around a change must give, after any edit, exactly the bytes and counts of
// decoding the whole text: where marks compose with the letter before, an LF pairs with a
// CR, surrogates pair, and a byte order mark counts only at the start.
#include "incremental_input.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "byte_text.h"
#include "input_text.h"

namespace zelvar {
namespace {

using zelvar::testing::Hex;

const std::vector<std::u16string> kPieces = {
    u"\u0628",  // a letter
    u"\u0627",  // ALEF, which takes a hamza or madda after it
    u"\u0648",  // WAW
    u"\u064A",  // YEH
    u"\u0653",  // MADDA ABOVE
    u"\u0654",  // HAMZA ABOVE
    u"\u0655",  // HAMZA BELOW
    u"\u0670",  // SUPERSCRIPT ALEF, dropped
    u"\u06DA",  // a Quranic mark, dropped
    u"\u064E",  // FATHA, in the code page
    u" ",
    u"\r",
    u"\n",
    u"\r\n",
    u"\u2029",
    u"\uFEFF",           // a byte order mark, at the start only
    u"\uFEFB",           // LAM WITH ALEF, a presentation form of two letters
    u"\u0662",           // an Arabic-Indic digit
    u"\u060C",           // ARABIC COMMA
    u"\U0001F600",       // a surrogate pair
    {char16_t{0xD83D}},  // a lone high surrogate
    {char16_t{0xDE00}},  // a lone low surrogate
    u"\u00E9",           // a letter the code page has
    u"\u4E00",           // one it lacks
    u"abc ",
    u"\u0627\u0644\u0633\u0644\u0627\u0645 ",
    u"\u0627\u0670\u0654",  // a hamza that composes across a dropped mark
    u"\u0648\u06DA\u0654",
};

std::u16string RandomText(std::mt19937& Random, std::size_t Pieces) {
  std::u16string text;
  for (std::size_t k = 0; k < Pieces; ++k) text += kPieces[Random() % kPieces.size()];
  return text;
}

void ExpectWhole(const TIncrementalInput& Input, const std::string& Bytes,
                 std::u16string_view Text) {
  const TInputText whole = InputFromUtf16(Text);
  ASSERT_EQ(Hex(Bytes), Hex(whole.Text));
  EXPECT_EQ(Input.Size(), whole.Text.size());
  EXPECT_EQ(Input.UnknownCount(), whole.UnknownCount);
  EXPECT_EQ(Input.DroppedCount(), whole.DroppedCount);
}

TEST(IncrementalInput, RandomEditsGiveTheWholeDecoding) {
  std::mt19937 random(3003);
  for (int round = 0; round < 40; ++round) {
    std::u16string text = RandomText(random, random() % (round % 2 == 0 ? 40 : 1500));
    TIncrementalInput input;
    std::string bytes = input.Reset(text).Text;
    ExpectWhole(input, bytes, text);
    for (int step = 0; step < 80; ++step) {
      const std::size_t position =
          step % 4 == 0 ? (random() % 2 ? 0 : text.size()) : random() % (text.size() + 1);
      const std::size_t removed = random() % (std::min<std::size_t>(text.size() - position, 6) + 1);
      std::u16string added;
      if (random() % 3 != 0)
        added = RandomText(random, 1 + random() % (random() % 8 == 0 ? 400 : 3));
      // Half of the edits cut a pair, a CR LF or a letter from its mark by a single unit.
      if (random() % 2 == 0 && removed == 0 && !added.empty()) added.resize(1);
      text.replace(position, removed, added);
      SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step));
      const TIncrementalInput::TByteEdit edit =
          input.Edit(text, TTextChange{position, removed, added.size()});
      ASSERT_LE(edit.Position + edit.Removed, bytes.size());
      bytes.replace(edit.Position, edit.Removed, edit.Added);
      ExpectWhole(input, bytes, text);
    }
  }
}

// A keystroke in a long text decodes a few hundred units, not the text.
TEST(IncrementalInput, AKeystrokeDecodesOnlyUnitsNearIt) {
  std::mt19937 random(5);
  std::u16string text = RandomText(random, 40000);
  TIncrementalInput input;
  std::string bytes = input.Reset(text).Text;
  for (const std::size_t position : {std::size_t{0}, text.size() / 2, text.size()}) {
    text.insert(position, u"\u0654");  // may compose with the letter before
    const TIncrementalInput::TByteEdit edit = input.Edit(text, TTextChange{position, 0, 1});
    EXPECT_LT(edit.Removed + edit.Added.size(), 2000u) << position;
    bytes.replace(edit.Position, edit.Removed, edit.Added);
    ExpectWhole(input, bytes, text);
  }
}

}  // namespace
}  // namespace zelvar
