// The conversion kept paragraph by paragraph must give, after any edit, exactly what
// converting the whole text gives, and convert again only the paragraphs the edit touches.
#include "zelvar/incremental_conversion.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "byte_text.h"
#include "test_fonts.h"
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

// Pieces of one long paragraph: words that join and form lam-alef, numbers with a full
// stop, marks, Latin letters, runs of spaces, a word wider than most lines, and a lone CR,
// which breaks a line inside the paragraph.
const std::vector<std::string> kParagraphPieces = {
    "\xC8\xED\xCA",
    "\xC7\xE1\xE3\xC8\xC7\xD1\xDF",
    "\xE1\xC7",
    "\xE1\xC3",
    "\xE1\xC2",
    "\xC3\xED",
    "\xC4",
    "\xC6",
    "\xC9",
    "\xDA\xE1\xED",
    "\xE5",
    "1",
    "23",
    "4.5",
    ".",
    "\xF3",
    "\xF8\xF3",
    "ab",
    " ",
    " ",
    " ",
    "  ",
    "\r",
    "\xDC\xDC",
    "-",
    "\xC7\xE1\xE3\xD3\xCA\xD4\xDD\xED\xC7\xCA\xC7\xE1\xC8\xE1\xC7\xCF\xE5\xC7\xE1\xDA\xD1\xC8"
    "\xED\xC9\xC7\xE1\xE3\xCA\xCD\xCF\xC9",
};

std::string RandomParagraph(std::mt19937& Random, std::size_t Pieces) {
  std::string text;
  for (std::size_t k = 0; k < Pieces; ++k) {
    text += kParagraphPieces[Random() % kParagraphPieces.size()];
  }
  return text;
}

// What an edit does to the result must be what the conversion says it did.
void ExpectChange(const TIncrementalConversion& Live, std::string Before) {
  const TIncrementalConversion::TChange& change = Live.LastChange();
  ASSERT_LE(change.Position + change.Removed, Before.size());
  Before.replace(change.Position, change.Removed, Live.Result(change.Position, change.Added));
  EXPECT_EQ(Hex(Before), Hex(Live.Result()));
}

// Inside a long paragraph the conversion starts again at a line start before the edit and
// stops where the lines meet the old ones again: edits right at line ends, that pull a
// word back onto the line above, that join or split numbers, ligatures and the paragraph
// itself, at widths from every run a line to the whole paragraph on one line.
TEST(IncrementalConversion, RandomEditsInsideLongParagraphsGiveTheWholeConversion) {
  std::mt19937 random(2611);
  const std::int32_t widths[] = {-3, 0, 1, 9, 25, 40, 77, 130, 400, 100000};
  for (int round = 0; round < 60; ++round) {
    const TAdvanceFont advances = Font(round);
    const std::int32_t width = widths[static_cast<std::size_t>(round) % std::size(widths)];
    const bool justify = round % 3 != 0;
    std::string text = RandomParagraph(random, 150 + random() % 250);
    if (round % 4 == 3) {  // paragraphs of their own around it
      text = RandomParagraph(random, 20) + "\r\n" + text + "\r\n" + RandomParagraph(random, 30);
    }
    // Every seventh round measures strings whole, as a font whose widths do not add up:
    // its paragraphs convert whole.
    const zelvar::testing::TLiteralFont literal(advances);
    const TFont& font = round % 7 == 6 ? static_cast<const TFont&>(literal) : advances;
    TIncrementalConversion live;
    live.Convert(text, font, width, justify);
    ASSERT_EQ(Hex(live.Result()), Hex(Whole(text, font, width, justify)));
    for (int step = 0; step < 60; ++step) {
      const std::size_t position =
          step % 3 == 0 ? RandomPosition(random, text) : random() % (text.size() + 1);
      const std::size_t removed =
          random() % 3 == 0 ? 0 : random() % (std::min<std::size_t>(text.size() - position, 9) + 1);
      std::string added;
      switch (random() % 5) {
        case 0:
          break;
        case 1:
          added = kParagraphPieces[random() % kParagraphPieces.size()];
          break;
        case 2:
          added = kPieces[random() % kPieces.size()];  // line breaks and lone LFs among them
          break;
        case 3:
          added = std::string(1, "\xC7\xE1\xC8 19."[random() % 6]);
          break;
        default:
          added = RandomParagraph(random, 1 + random() % 6);
      }
      const std::string before = live.Result();
      text.replace(position, removed, added);
      SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step) + ": at " +
                   std::to_string(position) + " -" + std::to_string(removed) + " +" + Hex(added));
      live.Edit(position, removed, added);
      ASSERT_EQ(live.Text(), text);
      ASSERT_EQ(Hex(live.Result()), Hex(Whole(text, font, width, justify)));
      ExpectChange(live, before);
    }
  }
}

// A keystroke in a long paragraph converts a few lines, not the paragraph: the count of
// bytes that went through the conversion stays near the edit, wherever in the paragraph.
TEST(IncrementalConversion, AKeystrokeInALongParagraphConvertsOnlyLinesNearIt) {
  const TAdvanceFont font = Font(4);
  std::mt19937 random(77);
  std::string text;
  while (text.size() < 200000) {
    text += RandomParagraph(random, 1);
    if (text.back() == '\r') text.back() = ' ';  // one paragraph of many lines
  }
  for (const bool justify : {false, true}) {
    TIncrementalConversion live;
    live.Convert(text, font, 300, justify);
    ASSERT_EQ(live.ConvertedBytes(), text.size());
    const struct {
      const char* What;
      std::size_t Position, Removed;
      std::string Added;
    } edits[] = {
        {"a letter typed in the middle", 100003, 0, "\xC8"},
        {"the letter deleted again", 100003, 1, ""},
        {"a word pasted near the start", 41, 0, "\xC7\xE1\xE3\xC8\xC7\xD1\xDF "},
        {"a space deleted near the end", text.find(' ', 190000), 1, ""},
        {"the paragraph split in two", 150011, 0, "\r\n"},
        {"and joined again", 150011, 2, ""},
    };
    for (const auto& edit : edits) {
      SCOPED_TRACE(edit.What);
      text.replace(edit.Position, edit.Removed, edit.Added);
      const std::string before = live.Result();
      live.Edit(edit.Position, edit.Removed, edit.Added);
      EXPECT_LT(live.ConvertedBytes(), 4000u);
      EXPECT_LT(live.LastChange().Removed + live.LastChange().Added, 6000u);
      ASSERT_EQ(Hex(live.Result()), Hex(Whole(text, font, 300, justify)));
      ExpectChange(live, before);
    }
  }
}

// An edit inside a digit run, which turns around whole, or that makes two runs one, still
// gives the whole conversion, however long the run.
TEST(IncrementalConversion, EditsInsideALongNumber) {
  const TAdvanceFont font = Font(2);
  std::string text;
  for (int k = 0; k < 40; ++k) text += "\xC8\xED\xCA \xC7\xE1\xE3 ";
  const std::size_t number = text.size();
  text += std::string(3000, '7') + " ";
  for (int k = 0; k < 40; ++k) text += "\xC8\xED\xCA \xC7\xE1\xE3 ";
  for (const std::int32_t width : {1, 60, 500}) {
    std::string edited = text;
    TIncrementalConversion live;
    live.Convert(edited, font, width, true);
    const struct {
      std::size_t Position, Removed;
      std::string Added;
    } edits[] = {
        {number + 1500, 0, "."}, {number + 1500, 1, "\xC8"}, {number + 1500, 1, ""},
        {number - 1, 1, ""},     {number + 2999, 1, "4"},    {number + 10, 0, " "},
    };
    for (const auto& edit : edits) {
      edited.replace(edit.Position, edit.Removed, edit.Added);
      live.Edit(edit.Position, edit.Removed, edit.Added);
      ASSERT_EQ(Hex(live.Result()), Hex(Whole(edited, font, width, true)))
          << "width " << width << " at " << edit.Position;
    }
  }
}

}  // namespace
}  // namespace zelvar
