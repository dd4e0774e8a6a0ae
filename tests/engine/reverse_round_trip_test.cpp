// The round trip: every engine case and a few pages of vowelled prose, converted forward
// and read back, give the text again in its normal form (the documented losses of the
// reverse conversion), with the forward options given (whole paragraphs) and without
// them (the width's line ends kept).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "char_names.h"
#include "engine_case_file.h"
#include "input_text.h"
#include "test_fonts.h"
#include "utf8.h"
#include "windows1256.h"
#include "zelvar/advance_font.h"
#include "zelvar/code_properties.h"
#include "zelvar/convert.h"
#include "zelvar/reverse.h"

namespace zelvar::testing {
namespace {

bool IsLatinLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool InNumber(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// What reading back the codes of Text gives, from the documented losses alone: line ends
// as CR LF, Latin letters as hyphens, characters without an entry as spaces, tatweels
// taken out (unless KeepTatweel), and the full stops in front of a number after it. The
// question mark, comma and semicolon are left as typed; Plain() sets both sides to the
// Latin ones, as their choice has tests of its own.
std::string NormalForm(std::string_view text, bool keepTatweel) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (c == '\xDC') {
      if (keepTatweel) out += c;
    } else if (IsLatinLetter(c)) {
      out += '-';
    } else if (CodeOfByte(static_cast<std::uint8_t>(c)) == UnknownCode) {
      out += ' ';
    } else {
      out += c;
    }
  }
  for (std::size_t i = 0; i < out.size();) {
    std::size_t j = i;
    while (j < out.size() && InNumber(out[j])) ++j;
    const auto firstDigit =
        std::find_if(out.begin() + static_cast<std::ptrdiff_t>(i),
                     out.begin() + static_cast<std::ptrdiff_t>(j), [](char c) { return c != '.'; });
    if (firstDigit != out.begin() + static_cast<std::ptrdiff_t>(j)) {
      std::rotate(out.begin() + static_cast<std::ptrdiff_t>(i), firstDigit,
                  out.begin() + static_cast<std::ptrdiff_t>(j));
    }
    i = std::max(j, i + 1);
  }
  return out;
}

std::string Without(std::string text, std::string_view drop) {
  std::string out;
  for (char c : text) {
    if (drop.find(c) == std::string_view::npos) out += c;
  }
  return out;
}

std::string Plain(std::string text) {
  for (char& c : text) {
    if (c == '\xBF') c = '?';
    if (c == '\xA1') c = ',';
    if (c == '\xBA') c = ';';
  }
  return text;
}

// CR LF, CR and LF each end a line of glyph codes.
std::size_t LineEnds(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ++n;
    if (text[i] == '\r') ++n;
  }
  return n;
}

// Every case under both line-breaking rules: the joiner must find the line ends that each
// rule makes, whichever rule the case was written for.
TEST(ReverseRoundTrip, EveryEngineCaseComesBackInItsNormalForm) {
  ASSERT_FALSE(Cases().empty());
  for (const TCase& c : Cases()) {
    if (!c.Error.empty()) continue;
    const TAdvanceFont additive(c.Advances);
    const TLiteralFont measured(additive);
    for (const TFont* font : std::initializer_list<const TFont*>{&additive, &measured}) {
      for (const TBreakRule breaks : {TBreakRule::BetweenRuns, TBreakRule::AtSpaces}) {
        std::string codes;
        ConvertText(c.Input, *font, c.Width, c.Justify, codes, nullptr, breaks);
        const TForwardLayout layout{*font, c.Width, c.Justify, breaks};
        const std::string where = c.File + ":" + std::to_string(c.Line) + " " + c.Comment +
                                  (breaks == TBreakRule::AtSpaces ? " (at spaces)" : "") +
                                  "\n  input: " + DescribeText(c.Input) +
                                  "\n  codes: " + Hex(codes);
        if (c.Input.find('\xDC') == std::string::npos) {
          const std::string expected = Plain(NormalForm(c.Input, false));
          const std::string joined = Plain(ReverseText(codes, {}, &layout));
          if (breaks == TBreakRule::AtSpaces && joined != expected) {
            // At spaces, spaces that end a line and a line break after them give the codes
            // of the width's line end where the next word would not have fitted: the
            // reading back takes the width's (one paragraph), and must then give the same
            // codes. It never adds a line break.
            EXPECT_EQ(Hex(Without(joined, "\r\n")), Hex(Without(expected, "\r\n"))) << where;
            EXPECT_LT(LineEnds(joined), LineEnds(expected)) << where;
            std::string again;
            ConvertText(ReverseText(codes, {}, &layout), *font, c.Width, c.Justify, again, nullptr,
                        breaks);
            EXPECT_EQ(Hex(again), Hex(codes)) << where;
          } else {
            EXPECT_EQ(Hex(joined), Hex(expected)) << where;
          }
          const std::string lines = Plain(ReverseText(codes));
          EXPECT_EQ(Hex(Without(lines, "\r\n")), Hex(Without(expected, "\r\n"))) << where;
          EXPECT_EQ(LineEnds(lines), LineEnds(codes)) << where;
        } else {
          // A typed tatweel and a kashida are one code: kept as tatweels, they still part
          // digit runs as the typed one did.
          const std::string back = ReverseText(codes, {.KeepTatweel = true});
          EXPECT_EQ(Hex(Plain(Without(back, "\r\n\xDC"))),
                    Hex(Plain(Without(NormalForm(c.Input, true), "\r\n\xDC"))))
              << where;
        }
      }
    }
  }
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string ToUtf8(std::string_view windows1256) {
  std::string out;
  for (std::size_t i = 0; i < windows1256.size(); ++i) {
    if (windows1256[i] == '\r' && i + 1 < windows1256.size() && windows1256[i + 1] == '\n') {
      continue;
    }
    AppendUtf8(out, Windows1256ToUnicode(static_cast<std::uint8_t>(windows1256[i])));
  }
  return out;
}

// Varied widths of 5 to 14 px, like a real proportional face.
TAdvances VariedAdvances() {
  TAdvances advances = MakeAdvances(0, 4, 4, 0);
  for (std::size_t b = 0; b < advances.size(); ++b) {
    if (b != 0x20 && b != 0x60 && !(b >= 0x6B && b <= 0x72)) {
      advances[b] = 5 + static_cast<std::int32_t>((b * 7) % 10);
    }
  }
  return advances;
}

TEST(ReverseRoundTrip, VowelledProseComesBackExactly) {
  const std::string prose = ReadFile(ZELVAR_REVERSE_PROSE);
  ASSERT_GT(prose.size(), 4000u);
  const TUtf8Input input = InputFromUtf8(prose);
  ASSERT_FALSE(input.Error);
  ASSERT_EQ(input.Input.UnknownCount + input.Input.DroppedCount, 0u);
  const TAdvanceFont even(MakeAdvances(10, 4, 3, 0));
  const TAdvanceFont varied(VariedAdvances());
  for (const TAdvanceFont* font : {&even, &varied}) {
    for (std::int32_t width : {100000, 400, 120}) {
      for (bool justify : {false, true}) {
        for (const TBreakRule breaks : {TBreakRule::BetweenRuns, TBreakRule::AtSpaces}) {
          std::string codes;
          ConvertText(input.Input.Text, *font, width, justify, codes, nullptr, breaks);
          const TForwardLayout layout{*font, width, justify, breaks};
          TUnreadBytes unread;
          const std::string back = ToUtf8(ReverseText(codes, {}, &layout, &unread));
          EXPECT_EQ(unread.Count, 0u);
          if (back != prose) {
            const auto diff = std::mismatch(back.begin(), back.end(), prose.begin(), prose.end());
            const auto at = static_cast<std::size_t>(diff.first - back.begin());
            ADD_FAILURE() << "width " << width << ", justify " << justify << ", at spaces "
                          << (breaks == TBreakRule::AtSpaces) << ": differs at byte " << at
                          << "\n  back:  " << back.substr(at > 40 ? at - 40 : 0, 120)
                          << "\n  prose: " << prose.substr(at > 40 ? at - 40 : 0, 120);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zelvar::testing
