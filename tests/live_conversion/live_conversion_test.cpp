// The window's conversion after any edit of its text: the result and the counts of
// converting the whole text from scratch, and the change it reports leads from the last
// result to the new one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "input_text.h"
#include "live_conversion.h"
#include "zelvar/advance_font.h"
#include "zelvar/convert.h"

namespace zelvar {
namespace {

TAdvanceFont Font(int Seed) {
  TAdvances advances{};
  for (std::size_t b = 0; b < advances.size(); ++b) {
    advances[b] = 3 + static_cast<std::int32_t>((b * 5 + static_cast<std::size_t>(Seed)) % 11);
  }
  advances[0x60] = 2;  // the kashida
  return TAdvanceFont(advances);
}

// Words, a hamza typed after its letter, marks the code page lacks, Arabic-Indic digits, a
// lam-alef form, a character outside the BMP, every kind of line break.
const std::u16string kPieces[] = {
    u"بيت ",    u"السلام", u"لا",
    u"ا\u0654", u"\u0654", u"و",
    u"\u0670",  u"\u06DA", u"١٢",
    u"3.5",     u"\uFEFB", u"\U0001F600",
    u" ",       u"  ",     u"\n",
    u"\r",      u"\r\n",   u"\u2029",
    u"abc",     u"،",      u"المستشفياتالبلادهالعربيةالمتحدة",
};

bool IsBreak(const std::u16string& Piece) {
  return Piece.find_first_of(u"\n\r\u2029") != std::u16string::npos;
}

std::u16string RandomText(std::mt19937& Random, int Pieces, bool LineBreaks) {
  std::u16string text;
  while (Pieces-- > 0) {
    std::u16string piece = kPieces[Random() % std::size(kPieces)];
    if (!LineBreaks && IsBreak(piece)) piece = u" ";
    text += piece;
  }
  return text;
}

struct TWhole {
  std::string Result;
  TInputText Input;
};

TWhole Whole(std::u16string_view Text, const TFont& Font, std::int32_t Width, bool Justify) {
  TWhole whole;
  whole.Input = InputFromUtf16(Text);
  ConvertText(whole.Input.Text, Font, Width, Justify, whole.Result);
  return whole;
}

TEST(LiveConversion, RandomEditsGiveTheWholeConversion) {
  std::mt19937 random(404);
  const std::int32_t widths[] = {1, 35, 120, 400};
  for (int round = 0; round < 24; ++round) {
    const TAdvanceFont font = Font(round);
    std::int32_t width = widths[round % 4];
    bool justify = round % 2 == 0;
    // Half of the texts are one paragraph of many lines.
    std::u16string text = RandomText(random, round % 3 == 0 ? 20 : 400, round % 2 == 0);
    TLiveConversion live;
    live.Reset(text, font, width, justify);
    ASSERT_EQ(live.Result(), Whole(text, font, width, justify).Result);
    for (int step = 0; step < 60; ++step) {
      const std::size_t position = random() % (text.size() + 1);
      const std::size_t removed = random() % (std::min<std::size_t>(text.size() - position, 5) + 1);
      std::u16string added = RandomText(random, static_cast<int>(random() % 3), random() % 4 == 0);
      // A single unit, too: half a surrogate pair, an LF after a CR, a mark after its letter.
      if (random() % 3 == 0 && !added.empty()) added.resize(1);
      text.replace(position, removed, added);
      if (step == 30) width += 7;  // a setting changed: everything again
      if (step == 45) justify = !justify;
      const std::string before = live.Result();
      const TIncrementalConversion::TChange change =
          live.Update(text, TTextChange{position, removed, added.size()}, font, width, justify);
      const TWhole whole = Whole(text, font, width, justify);
      SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step));
      ASSERT_EQ(live.Result(), whole.Result);
      EXPECT_EQ(live.Input().UnknownCount, whole.Input.UnknownCount);
      EXPECT_EQ(live.Input().DroppedCount, whole.Input.DroppedCount);
      std::string changed = before;
      changed.replace(change.Position, change.Removed, live.Result(change.Position, change.Added));
      ASSERT_EQ(changed, whole.Result);
    }
  }
}

TEST(LiveConversion, AKeystrokeInALongParagraphConvertsLittle) {
  const TAdvanceFont font = Font(1);
  std::mt19937 random(9);
  std::u16string text = RandomText(random, 30000, false);  // one paragraph of about 150,000 units
  TLiveConversion live;
  live.Reset(text, font, 399, true);
  const std::size_t middle = text.size() / 2;
  for (const std::u16string key : {u"ب", u"\u0654", u""}) {
    TTextChange change{middle, 0, key.size()};
    if (key.empty()) {
      text.erase(middle, 1);
      change.Removed = 1;
    } else {
      text.insert(middle, key);
    }
    const TIncrementalConversion::TChange changed = live.Update(text, change, font, 399, true);
    EXPECT_LT(live.Conversion().ConvertedBytes(), 4000u);
    EXPECT_LT(changed.Removed + changed.Added, 4000u);
    EXPECT_EQ(live.Result(), Whole(text, font, 399, true).Result);
  }
}

TEST(LiveConversion, AFailedUpdateAsksForAReset) {
  const TAdvanceFont font = Font(2);
  TLiveConversion live;
  EXPECT_FALSE(live.Started());
  EXPECT_THROW(live.Update(u"ب", TTextChange{0, 0, 1}, font, 100, false), std::logic_error);
  live.Reset(u"بيت", font, 100, false);
  EXPECT_TRUE(live.Started());
  // A change that does not fit the text last given is refused, and nothing is kept.
  EXPECT_THROW(live.Update(u"بيت", TTextChange{2, 5, 1}, font, 100, false), std::logic_error);
  EXPECT_FALSE(live.Started());
  live.Reset(u"بيت", font, 100, false);
  EXPECT_EQ(live.Result(), Whole(u"بيت", font, 100, false).Result);
}

}  // namespace
}  // namespace zelvar
