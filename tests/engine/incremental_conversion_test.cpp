// The conversion kept paragraph by paragraph must give, after any edit, exactly what
// converting the whole text gives, and convert again only the paragraphs the edit touches.
#include "zelvar/incremental_conversion.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "byte_text.h"
#include "zelvar/advance_font.h"
#include "zelvar/convert.h"

namespace zelvar {
namespace {

using zelvar::testing::Hex;

TAdvanceFont Font(int Seed) {
  TAdvances advances{};
  for (std::size_t b = 0; b < advances.size(); ++b) {
    advances[b] = 3 + static_cast<std::int32_t>((b * 7 + static_cast<std::size_t>(Seed)) % 9);
  }
  advances[0x60] = 2;  // the kashida
  return TAdvanceFont(advances);
}

std::string Whole(std::string_view Text, const TFont& Font, std::int32_t Width, bool Justify) {
  std::string result;
  ConvertText(Text, Font, Width, Justify, result);
  return result;
}

// Pieces that shape, join, form ligatures, reverse as numbers, and break lines and
// paragraphs; a lone CR or LF too, which an edit may pair with its neighbour.
const std::vector<std::string> kPieces = {
    "\xC8",
    "\xC7",
    "\xE1",
    "\xE4",
    "\xE3",
    "\xED",
    "\xE1\xC7",
    "\xC7\xE1\xE1\xE5",
    " ",
    "  ",
    "1",
    "23",
    ".",
    "\xF3",
    "\xF8",
    "\xDA",
    "\xE6",
    "ab",
    "\r\n",
    "\r\n\r\n",
    "\r",
    "\n",
    "\xC8\xED\xCA \xC7\xE1\xE3\xC8\xC7\xD1\xDF",
};

std::string RandomText(std::mt19937& Random, std::size_t Pieces) {
  std::string text;
  for (std::size_t k = 0; k < Pieces; ++k) text += kPieces[Random() % kPieces.size()];
  return text;
}

// A position where edits are most likely to go wrong half of the time: at, inside or
// next to a line break, or at an end of the text.
std::size_t RandomPosition(std::mt19937& Random, const std::string& Text) {
  if (Text.empty() || Random() % 2 == 0) return Random() % (Text.size() + 1);
  std::vector<std::size_t> edges = {0, Text.size()};
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\r' || Text[i] == '\n') {
      edges.push_back(i);
      edges.push_back(i + 1);
    }
  }
  return edges[Random() % edges.size()];
}

TEST(IncrementalConversion, RandomEditsGiveTheWholeConversion) {
  std::mt19937 random(1105);
  for (int round = 0; round < 300; ++round) {
    const TAdvanceFont font = Font(round);
    const std::int32_t width = 20 + static_cast<std::int32_t>(random() % 120);
    const bool justify = random() % 4 != 0;
    std::string text = RandomText(random, random() % 60);
    TIncrementalConversion live;
    live.Convert(text, font, width, justify);
    ASSERT_EQ(Hex(live.Result()), Hex(Whole(text, font, width, justify)));
    for (int step = 0; step < 40; ++step) {
      const std::size_t position = RandomPosition(random, text);
      const std::size_t removed =
          random() % 3 == 0 ? 0
                            : random() % (std::min<std::size_t>(text.size() - position, 12) + 1);
      std::string added;
      switch (random() % 4) {
        case 0:
          break;  // a deletion
        case 1:
          added = kPieces[random() % kPieces.size()];  // a keystroke
          break;
        case 2:
          added = std::string(1 + random() % 3, '\r') + "\n";  // a paste of line breaks
          break;
        default:
          added = RandomText(random, 1 + random() % 8);  // a paste
      }
      text.replace(position, removed, added);
      SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step) + ": at " +
                   std::to_string(position) + " -" + std::to_string(removed) + " +" + Hex(added) +
                   " gives " + Hex(text));
      if (random() % 2 == 0) {
        live.Edit(position, removed, added);
      } else {
        live.Convert(text, font, width, justify);  // the edit found by comparing the texts
      }
      ASSERT_EQ(live.Text(), text);
      ASSERT_EQ(Hex(live.Result()), Hex(Whole(text, font, width, justify)));
    }
  }
}

TEST(IncrementalConversion, AnEditConvertsOnlyTheParagraphsItTouches) {
  const TAdvanceFont font = Font(0);
  std::string text;
  for (int k = 0; k < 100; ++k) text += "\xC8\xC7\xE1 \xE1\xC7\xE3 \xDA\xE1\xED\r\n";
  TIncrementalConversion live;
  live.Convert(text, font, 60, true);
  EXPECT_EQ(live.Converted(), 100u);

  const std::size_t middle = 50 * 13 + 4;  // inside the 51st paragraph
  const struct {
    const char* What;
    std::size_t Position, Removed;
    std::string Added;
    std::size_t Converted;
  } edits[] = {
      {"a letter typed inside a paragraph", middle, 0, "\xC8", 2},
      {"a letter deleted inside a paragraph", middle, 1, "", 2},
      {"a line break typed: the paragraph in two", middle, 0, "\r\n", 3},
      {"that line break deleted again", middle, 2, "", 2},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.What);
    text.replace(edit.Position, edit.Removed, edit.Added);
    live.Convert(text, font, 60, true);
    EXPECT_LE(live.Converted(), edit.Converted);
    EXPECT_EQ(Hex(live.Result()), Hex(Whole(text, font, 60, true)));
  }
  live.Convert(text, font, 61, true);  // another width: everything again
  EXPECT_EQ(live.Converted(), 100u);
  EXPECT_EQ(Hex(live.Result()), Hex(Whole(text, font, 61, true)));
}

}  // namespace
}  // namespace zelvar
