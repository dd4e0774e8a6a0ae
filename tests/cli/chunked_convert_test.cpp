// Converting a large text a group of paragraphs at a time must give exactly what converting
// it whole gives: compared on many generated texts, at widths that put words alone on lines
// and at widths of 0 and below, in a font that measures by sums and one that does not.
#include "chunked_convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "advance_font.h"
#include "convert.h"

namespace zelvar {
namespace {

// Joined strings measure more than their parts: one pixel per pair of equal neighbours, so
// a wrong measuring range shows.
class PairFont final : public TFont {
 public:
  std::int64_t TextWidth(std::string_view text) const override {
    std::int64_t width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      width += 3 + static_cast<std::uint8_t>(text[i]) % 5;
      if (i > 0 && text[i] == text[i - 1]) ++width;
    }
    return width;
  }
};

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
    out += ' ';
  }
  return out;
}

// Letters that join, ligate and take kashidas, marks, digits, the full stop, spaces, an
// unknown byte, and line breaks of every sort.
std::string RandomText(std::mt19937& random, std::size_t length) {
  static const std::vector<std::string> pieces = {"\xC7",     "\xC8",
                                                  "\xE1",     "\xE3",
                                                  "\xCC",     "\xD1",
                                                  "\xE4",     "\xED",
                                                  "\xD3",     "\xDF",
                                                  "\xE5",     "\xF3",
                                                  "\xDC",     "\x31",
                                                  "\x32",     "\x2E",
                                                  " ",        " ",
                                                  "  ",       "\x1A",
                                                  "\r\n",     "\r\n",
                                                  "\r\n\r\n", "\r",
                                                  "\n",       "\xD3\xD3\xD3\xD3\xD3\xD3\xD3\xD3"};
  std::string text;
  while (text.size() < length) text += pieces[random() % pieces.size()];
  return text;
}

TEST(ConvertInChunks, GivesWhatConvertTextGivesForTheWholeText) {
  TAdvances advances{};
  std::mt19937 random(20261217);
  for (auto& a : advances) a = static_cast<std::int32_t>(random() % 16);
  const TAdvanceFont sumFont(advances);
  const PairFont pairFont;
  const std::int32_t widths[] = {-3, 0, 1, 12, 40, 90, 1000};
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomText(random, random() % 160);
    const std::int32_t width = widths[random() % std::size(widths)];
    const bool justify = random() % 2 == 0;
    const std::size_t chunk = 1 + random() % 24;
    const TFont& font = round % 2 ? static_cast<const TFont&>(pairFont) : sumFont;
    std::string whole, chunked;
    ConvertText(text, font, width, justify, whole);
    ConvertInChunks(text, font, width, justify, chunked, chunk);
    ASSERT_EQ(Hex(chunked), Hex(whole))
        << "text " << Hex(text) << "\nwidth " << width << ", justify " << justify << ", chunk "
        << chunk << ", font " << (round % 2 ? "pairs" : "sums");
  }
}

}  // namespace
}  // namespace zelvar
