// Text from outside the engine to Windows-1256 with CR LF: each case is an input, the bytes
// the engine must receive, and how many characters Windows-1256 lacked.
#include "input_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "byte_text.h"
#include "utf8_reference.h"
#include "zelvar/advance_font.h"
#include "zelvar/convert.h"
#include "zelvar/letters.h"

namespace zelvar {
namespace {

using zelvar::testing::Hex;
using zelvar::testing::ReferenceInputFromUtf8;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

struct Utf8Case {
  const char* What;
  std::string Input;  // UTF-8
  const char* Expected;
  std::size_t Unknown;
  std::size_t Dropped = 0;
};

TEST(InputFromUtf8, GivesWindows1256AndCountsWhatItLacks) {
  const std::vector<Utf8Case> cases = {
      {"empty", "", "", 0},
      {"ASCII passes through", "Ab 1.2#", "41 62 20 31 2E 32 23", 0},
      {"every Arabic letter of the code page, with TATWEEL",
       "ءآأؤإئابةتثجحخدذرزسشصضطظعغـفقكلمنهوىي",
       "C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF D0 D1 D2 D3 D4 D5 D6 D8 D9 DA DB DC DD DE "
       "DF E1 E3 E4 E5 E6 EC ED",
       0},
      {"PEH TCHEH JEH GAF KEHEH and the Urdu letters of the code page", "پچژگکٹڈڑںھہے",
       "81 8D 8E 90 98 8A 8F 9A 9F AA C0 FF", 0},
      {"the eight marks", "ًٌٍَُِّْ", "F0 F1 F2 F3 F5 F6 F8 FA", 0},
      // The fonts put the Arabic comma and semicolon at the Latin codes.
      {"Arabic comma, semicolon, question mark", "،؛؟", "2C 3B BF", 0},
      {"Arabic comma and semicolon between words", "ب، ب؛ب", "C8 2C 20 C8 3B C8", 0},
      {"ZWNJ, ZWJ, LRM, RLM, NBSP", "\u200C\u200D\u200E\u200F\u00A0", "9D 9E FD FE A0", 0},

      // Presentation forms fold into the letters they show.
      {"BEH isolated, final, initial, medial", "\uFE8F\uFE90\uFE91\uFE92", "C8 C8 C8 C8", 0},
      {"a word in contextual forms: KAF TEH BEH", "\uFEDB\uFE98\uFE8E\uFE8F", "DF CA C7 C8", 0},
      {"PEH, JEH, GAF, KEHEH isolated", "\uFB56\uFB8A\uFB92\uFB8E", "81 8E 90 98", 0},
      {"TEH MARBUTA final, ALEF MAKSURA final, HAMZA", "\uFE94\uFEF0\uFE80", "C9 EC C1", 0},
      {"LAM ALEF ligatures, isolated and final", "\uFEFB\uFEFC", "E1 C7 E1 C7", 0},
      {"LAM ALEF with MADDA, HAMZA ABOVE, HAMZA BELOW", "\uFEF5\uFEF7\uFEF9", "E1 C2 E1 C3 E1 C5",
       0},
      {"two-letter ligature: BEH MEEM isolated", "\uFC08", "C8 E3", 0},
      {"ALLAH ligature", "\uFDF2", "C7 E1 E1 E5", 0},
      {"a word ligature keeps its own spaces", "\uFDFA",
       "D5 E1 EC 20 C7 E1 E1 E5 20 DA E1 ED E5 20 E6 D3 E1 E3", 0},

      // The spacing forms of the marks give the mark alone, never a space or a tatweel in
      // the middle of the word.
      {"isolated marks", "\uFE70\uFE72\uFE74\uFE76\uFE78\uFE7A\uFE7C\uFE7E",
       "F0 F1 F2 F3 F5 F6 F8 FA", 0},
      {"medial marks and TATWEEL WITH FATHATAN", "\uFE71\uFE77\uFE79\uFE7B\uFE7D\uFE7F",
       "F0 F3 F5 F6 F8 FA", 0},
      {"SHADDA ligatures, isolated and medial", "\uFC60\uFCF3", "F3 F8 F5 F8", 0},
      {"a mark form between letters of a word", "\uFE91\uFE76\uFE98\uFE8E", "C8 F3 CA C7", 0},

      // Characters the code page lacks: one unknown byte each, whatever their UTF-8 length.
      {"BEEH, FARSI YEH", "ٻی", "1A 1A", 2},
      {"emoji between letters", "ب😀ب", "C8 1A C8", 1},
      {"CJK", "中文", "1A 1A", 2},
      {"a presentation form of a letter the code page lacks", "\uFB52", "1A", 1},
      {"RIAL SIGN: only its FARSI YEH is missing", "\uFDFC", "D1 1A C7 E1", 1},
      {"TAIL FRAGMENT has no letters", "\uFE73", "1A", 1},
      {"a byte order mark inside the text", "ب\uFEFFب", "C8 1A C8", 1},
      {"the last code points of each length", "\u07FF\uFFFF\U0010FFFF", "1A 1A 1A", 3},
      {"around the surrogates", "\uD7FF\uE000", "1A 1A", 2},

      // Numbers and the hamza and madda written as separate marks.
      {"Arabic-Indic and Persian digits", "١٢٣ ۴۵۶", "31 32 33 20 34 35 36", 0},
      {"Arabic decimal separator, thousands separator, percent", "٣٫١٤ ١٬٠ ٥٪",
       "33 2E 31 34 20 31 2C 30 20 35 25", 0},
      {"ALEF, WAW, YEH with a separate hamza or madda", "ا\u0653ا\u0654ا\u0655و\u0654ي\u0654",
       "C2 C3 C5 C4 C6", 0},
      {"a separate hamza on a letter with no such composite", "ب\u0654", "C8", 0, 1},
      {"a separate hamza at the very start", "\u0654ب", "C8", 0, 1},

      // Marks the code page lacks are left out, so that the word stays one word.
      {"SUPERSCRIPT ALEF inside a word", "ه\u0670ذا", "E5 D0 C7", 0, 1},
      {"the marks after SUKUN", "ب\u0656\u0657\u0658\u0659\u065A\u065B\u065C\u065D\u065E\u065Fب",
       "C8 C8", 0, 10},
      {"Quranic annotation marks, first and last", "ب\u06D6ب\u06EDب\u06DF", "C8 C8 C8", 0, 3},
      {"the neighbours of the dropped ranges stay", "\u0652\u06D5\u06EE", "FA 1A 1A", 2},
      {"a vowel mark and a dropped mark on one letter", "بَ\u0670", "C8 F3", 0, 1},

      // Byte order mark and line breaks.
      {"byte order mark dropped",
       "\xEF\xBB\xBF"
       "ب",
       "C8", 0},
      {"LF, CR LF, CR, CR CR LF, LF LF", "a\nb\r\nc\rd\r\r\ne\n\n",
       "61 0D 0A 62 0D 0A 63 0D 0A 64 0D 0A 0D 0A 65 0D 0A 0D 0A", 0},
      {"LF CR is two breaks", "\n\r", "0D 0A 0D 0A", 0},
      {"LINE SEPARATOR and PARAGRAPH SEPARATOR", "a\u2028b\u2029", "61 0D 0A 62 0D 0A", 0},
  };
  // Alone, and with a tail long enough for the vector steps to take the case in blocks; by
  // the fastest steps and by the portable ones.
  const std::string tail(40, 'x');
  std::string tailHex;
  for (std::size_t k = 0; k < tail.size(); ++k) tailHex += " 78";
  for (const Utf8Case& c : cases) {
    for (const bool withTail : {false, true}) {
      for (const TUtf8Steps steps : {TUtf8Steps::Fastest, TUtf8Steps::Portable}) {
        SCOPED_TRACE(std::string(c.What) + (withTail ? ", with a tail" : "") +
                     (steps == TUtf8Steps::Portable ? ", portable steps" : ""));
        const TUtf8Input result = InputFromUtf8(c.Input + (withTail ? tail : ""), true, steps);
        ASSERT_FALSE(result.Error.has_value()) << "offset " << result.Error->Offset;
        const std::string expected = std::string(c.Expected) + (withTail ? tailHex : "");
        EXPECT_EQ(Hex(result.Input.Text),
                  withTail && expected[0] == ' ' ? expected.substr(1) : expected);
        EXPECT_EQ(result.Input.UnknownCount, c.Unknown);
        EXPECT_EQ(result.Input.DroppedCount, c.Dropped);
      }
    }
  }
}

struct InvalidCase {
  const char* What;
  std::string Input;
  std::size_t Offset;
  TUtf8Fault Fault;
};

TEST(InputFromUtf8, ReportsTheFirstInvalidSequenceWithItsByteOffset) {
  using F = TUtf8Fault;
  const std::vector<InvalidCase> cases = {
      {"continuation byte alone", Bytes({0x41, 0x80}), 1, F::StrayContinuation},
      {"offset counts bytes, not characters", Bytes({0xD8, 0xA8, 0xD8, 0xA8, 0xBF}), 4,
       F::StrayContinuation},
      {"offset counts the byte order mark", Bytes({0xEF, 0xBB, 0xBF, 0x80}), 3,
       F::StrayContinuation},
      {"overlong two-byte slash", Bytes({0x41, 0xC0, 0xAF}), 1, F::Overlong},
      {"overlong C1", Bytes({0xC1, 0xBF}), 0, F::Overlong},
      {"overlong three-byte", Bytes({0xE0, 0x80, 0xAF}), 0, F::Overlong},
      {"overlong four-byte", Bytes({0xF0, 0x8F, 0xBF, 0xBF}), 0, F::Overlong},
      {"two-byte sequence at the end", Bytes({0x41, 0xD8}), 1, F::Truncated},
      {"lead byte followed by ASCII", Bytes({0xD8, 0x41}), 0, F::Truncated},
      {"three-byte sequence cut after two", Bytes({0xE2, 0x82}), 0, F::Truncated},
      {"four-byte sequence cut after three", Bytes({0x20, 0xF0, 0x9F, 0x98, 0x20}), 1,
       F::Truncated},
      {"high surrogate", Bytes({0xED, 0xA0, 0x80}), 0, F::Surrogate},
      {"low surrogate", Bytes({0xED, 0xBF, 0xBF}), 0, F::Surrogate},
      {"surrogate pair encoded as two sequences", Bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}), 0,
       F::Surrogate},
      {"U+110000", Bytes({0xF4, 0x90, 0x80, 0x80}), 0, F::BeyondUnicode},
      {"lead byte F5", Bytes({0xF5, 0x80, 0x80, 0x80}), 0, F::BeyondUnicode},
      {"byte FE", Bytes({0x41, 0xFE}), 1, F::InvalidByte},
      {"byte FF", Bytes({0xFF}), 0, F::InvalidByte},
  };
  // Alone, and inside Arabic text long enough that the checker looks at it in blocks.
  const std::string before = "\xD8\xA8 \xD8\xA8\xD8\xA8 \xD8\xA8\xD8\xA8\xD8\xA8 x";
  for (const InvalidCase& c : cases) {
    for (int k = 0; k < 4; ++k) {
      std::string prefix;
      for (int r = 0; r < k; ++r) prefix += before;
      const std::string input = prefix + c.Input + before;
      SCOPED_TRACE(std::string(c.What) + " after " + std::to_string(prefix.size()) + " bytes");
      const TUtf8Input result = InputFromUtf8(input);
      ASSERT_TRUE(result.Error.has_value());
      EXPECT_EQ(result.Error->Offset, prefix.size() + c.Offset);
      EXPECT_EQ(result.Error->Fault, c.Fault) << DescribeUtf8Fault(result.Error->Fault);
      EXPECT_TRUE(result.Input.Text.empty());
      const TUtf8Input portable = InputFromUtf8(input, true, TUtf8Steps::Portable);
      ASSERT_TRUE(portable.Error.has_value());
      EXPECT_EQ(portable.Error->Offset, result.Error->Offset);
      EXPECT_EQ(portable.Error->Fault, result.Error->Fault);
      const std::optional<TUtf8Error> found = FindUtf8Error(input);
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(found->Offset, result.Error->Offset);
      EXPECT_EQ(found->Fault, result.Error->Fault);
    }
  }
}

std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// By the fastest steps and by the portable ones.
::testing::AssertionResult DecodesAsReference(const std::string& input) {
  const TUtf8Input actual = InputFromUtf8(input);
  const TUtf8Input portable = InputFromUtf8(input, true, TUtf8Steps::Portable);
  const TUtf8Input expected = ReferenceInputFromUtf8(input);
  const auto describe = [](const TUtf8Input& r) {
    if (r.Error) {
      return "fault " + std::string(DescribeUtf8Fault(r.Error->Fault)) + " at " +
             std::to_string(r.Error->Offset);
    }
    return Hex(r.Input.Text) + " with " + std::to_string(r.Input.UnknownCount) + " unknown, " +
           std::to_string(r.Input.DroppedCount) + " dropped";
  };
  // The checker finds the decoder's fault; the text cut after each LF decodes piece by
  // piece as it does whole (the command line reads large files so).
  const std::optional<TUtf8Error> found = FindUtf8Error(input);
  const TUtf8Input checked{{}, found};
  TUtf8Input pieces;
  for (std::size_t start = 0; start < input.size() && !pieces.Error;) {
    const std::size_t lf = input.find('\n', start);
    const std::size_t end = lf == std::string::npos ? input.size() : lf + 1;
    TUtf8Input piece =
        InputFromUtf8(std::string_view(input).substr(start, end - start), start == 0);
    if (piece.Error) {
      pieces = {{}, TUtf8Error{start + piece.Error->Offset, piece.Error->Fault}};
    } else {
      pieces.Input.Text += piece.Input.Text;
      pieces.Input.UnknownCount += piece.Input.UnknownCount;
      pieces.Input.DroppedCount += piece.Input.DroppedCount;
    }
    start = end;
  }
  const std::string want = describe(expected);
  if (describe(actual) == want && actual.Input.Text == expected.Input.Text &&
      describe(portable) == want && portable.Input.Text == expected.Input.Text &&
      (found ? describe(checked) == want : !expected.Error) && describe(pieces) == want) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "input " << Hex(input) << "\n  actual   " << describe(actual) << "\n  portable "
         << describe(portable) << "\n  expected " << want << "\n  checker  "
         << (found ? describe(checked) : "valid") << "\n  by pieces " << describe(pieces);
}

// The fast paths of InputFromUtf8 (ASCII and the two-byte characters that are one fixed
// byte, eight bytes at a step, or thirty-two in the vector steps; the marks and characters
// that the code page lacks and the line ends beside them) must give what the general path
// gives: every two-byte character, at every place of a step and across the end of one,
// before each composing mark and the other characters that the fast path leaves alone.
TEST(InputFromUtf8, EveryTwoByteCharacterDecodesAsThePlainDecoder) {
  const std::vector<std::string> followers = {"",   Utf8(0x0653), Utf8(0x0654), Utf8(0x0655), "x",
                                              "\n", "\r\n",       Utf8(0xFEFB), Bytes({0xD9})};
  const std::string plain = Utf8(0x0628) + " " + Utf8(0x064A) + "ab" + Utf8(0x0627) + "c";
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFG";
  for (char32_t c = 0x80; c < 0x800; ++c) {
    for (std::size_t shift = 0; shift < 33; ++shift) {
      const std::string prefix = letters.substr(0, shift);
      for (const std::string& follower : followers) {
        ASSERT_TRUE(DecodesAsReference(prefix + Utf8(c) + follower + Utf8(c) + "bc" + plain +
                                       plain + plain));
      }
    }
  }
}

// A lone CR or LF writes two bytes for one: runs of them, of any length, then text long
// enough for the eight-byte steps, need more room than the text's own length (a fuzzer
// found the steps writing past it).
TEST(InputFromUtf8, LineEndsThatWriteMoreThanTheyRead) {
  const std::string plain = "ab " + Utf8(0x0628) + Utf8(0x064A) + "cdefgh " + Utf8(0x0627) + "xy";
  for (const char* lineEnd : {"\r", "\n", "\r\n"}) {
    for (std::size_t count = 1; count < 48; ++count) {
      std::string input;
      for (std::size_t k = 0; k < count; ++k) input += lineEnd;
      ASSERT_TRUE(DecodesAsReference(input + plain + plain)) << count;
      ASSERT_TRUE(DecodesAsReference(plain + input + plain)) << count;
    }
  }
}

// Random mixtures of the pieces that each path treats apart, and of raw bytes that make
// the UTF-8 invalid at any point: the same bytes, unknown count and first fault.
TEST(InputFromUtf8, RandomTextsDecodeAsThePlainDecoder) {
  const std::vector<std::string> pieces = {
      "a",          " ",          "7",          "\r",          "\n",         "\r\n", Bytes({0}),
      Utf8(0x0627), Utf8(0x0628), Utf8(0x0648), Utf8(0x064A),  Utf8(0x064E),  // letters, FATHA
      Utf8(0x0653), Utf8(0x0654), Utf8(0x0655),                               // composing marks
      Utf8(0x0670), Utf8(0x065F), Utf8(0x06D6), Utf8(0x060C),  Utf8(0x061B),  // dropped, folded
      Utf8(0x0663), Utf8(0x06F5), Utf8(0x066B),                               // digits that fold
      Utf8(0x06CC), Utf8(0x00A0), Utf8(0x0085), Utf8(0x07FF),                 // unknown or kept
      Utf8(0xFE8F), Utf8(0xFEFB), Utf8(0xFDFA), Utf8(0xFE76),                 // presentation forms
      Utf8(0x2028), Utf8(0x2029), Utf8(0xFEFF), Utf8(0x1F600), Utf8(0x20AC),
  };
  std::mt19937 random(20240611);
  const auto below = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  for (int round = 0; round < 20000; ++round) {
    std::string input = below(8) == 0 ? "\xEF\xBB\xBF" : "";
    const std::size_t length = below(round < 19800 ? 48 : 3000);
    for (std::size_t k = 0; k < length; ++k) {
      input += pieces[below(pieces.size())];
    }
    // Now and then a raw byte, or a character cut short, anywhere.
    if (below(3) == 0) input.insert(below(input.size() + 1), 1, static_cast<char>(below(256)));
    if (below(6) == 0 && !input.empty()) input.resize(input.size() - 1);
    ASSERT_TRUE(DecodesAsReference(input));
  }
}

struct Utf16Case {
  const char* What;
  std::u16string Input;
  const char* Expected;
  std::size_t Unknown;
};

TEST(InputFromUtf16, ConvertsAsUtf8DoesAndCountsUnpairedSurrogates) {
  const std::vector<Utf16Case> cases = {
      {"letters, marks and a lam-alef form", u"بَ\uFEFB", "C8 F3 E1 C7", 0},
      {"byte order mark dropped", u"\uFEFFب", "C8", 0},
      {"a pair is one character", u"ب\U0001F600ب", "C8 1A C8", 1},
      {"lone high surrogate", {0x0628, 0xD800, 0x0628}, "C8 1A C8", 1},
      {"lone low surrogate", {0xDC00, 0x0628}, "1A C8", 1},
      {"high surrogate at the end", {0x0628, 0xDBFF}, "C8 1A", 1},
      {"two high surrogates, then a low one", {0xD83D, 0xD83D, 0xDE00}, "1A 1A", 2},
      {"line breaks", u"a\nb\r\nc\rd\u2029", "61 0D 0A 62 0D 0A 63 0D 0A 64 0D 0A", 0},
  };
  for (const Utf16Case& c : cases) {
    SCOPED_TRACE(c.What);
    const TInputText result = InputFromUtf16(c.Input);
    EXPECT_EQ(Hex(result.Text), c.Expected);
    EXPECT_EQ(result.UnknownCount, c.Unknown);
  }
}

// What the counts count, named: exactly the characters lost, each once, as they stood in
// the text. A hamza or madda that composed with the letter before is not lost.
TEST(LostInUtf16, NamesExactlyTheCharactersLost) {
  const struct {
    const char* What;
    std::u16string Input;
    std::vector<char32_t> Unknown;
    std::vector<char32_t> Dropped;
    std::size_t DroppedCount;
  } cases[] = {
      {"hamza composed into alef", u"\u0627\u0654", {}, {}, 0},
      {"madda and hamza below composed", u"\u0627\u0653 \u0627\u0655", {}, {}, 0},
      {"hamza after beh is lost", u"\u0628\u0654", {}, {0x0654}, 1},
      {"the same hamza composed once, lost once", u"\u0627\u0654\u0628\u0654", {}, {0x0654}, 1},
      {"a second hamza on a composed alef", u"\u0627\u0654\u0654", {}, {0x0654}, 1},
      {"hamza at the start of the text", u"\u0654\u0627", {}, {0x0654}, 1},
      {"hamza after a line break", u"\u0627\n\u0654", {}, {0x0654}, 1},
      {"each once, in code point order", u"\u06ED\u0670\u0628\u0670", {}, {0x0670, 0x06ED}, 3},
      {"unknown characters", u"\u6587\u0628\u4E2D\u6587", {0x4E2D, 0x6587}, {}, 0},
      {"a presentation form by itself, not its letter", u"\uFB50", {0xFB50}, {}, 0},
      {"an unpaired surrogate by its code unit", {0x0628, 0xD83D, 0x0628}, {0xD83D}, {}, 0},
      {"a pair by its character", u"\U0001F600", {0x1F600}, {}, 0},
      {"folded, not lost", u"\u060C\u0661\uFEFB", {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const TLostChars lost = LostInUtf16(c.Input);
    EXPECT_EQ(lost.Unknown, c.Unknown);
    EXPECT_EQ(lost.Dropped, c.Dropped);
    EXPECT_EQ(InputFromUtf16(c.Input).DroppedCount, c.DroppedCount);
  }
}

TEST(InputFromWindows1256, OnlyTheLineBreaksChange) {
  const struct {
    std::string Input;
    const char* Expected;
  } cases[] = {
      {Bytes({0xC8, 0x0A, 0xC8}), "C8 0D 0A C8"},
      {Bytes({0x0D}), "0D 0A"},
      {Bytes({0x0D, 0x0A}), "0D 0A"},
      {Bytes({0x0A, 0x0D}), "0D 0A 0D 0A"},
      {Bytes({0x0D, 0x0D, 0x0A, 0x0A}), "0D 0A 0D 0A 0D 0A"},
      {Bytes({0x00, 0x1A, 0x81, 0xEF, 0xBB, 0xBF, 0xFF}), "00 1A 81 EF BB BF FF"},
  };
  for (const auto& c : cases) {
    const TInputText result = InputFromWindows1256(c.Input);
    EXPECT_EQ(Hex(result.Text), c.Expected) << Hex(c.Input);
    EXPECT_EQ(result.UnknownCount, 0u);
  }
}

// Line breaks of every kind at every distance, against one pass byte by byte.
TEST(InputFromWindows1256, RandomLineBreaksAsBytewise) {
  std::mt19937 random(1256);
  for (int round = 0; round < 2000; ++round) {
    std::string input;
    const std::size_t length = random() % 200;
    for (std::size_t k = 0; k < length; ++k) {
      const std::uint32_t pick = random() % 8;
      input += pick == 0 ? '\r' : pick == 1 ? '\n' : static_cast<char>(random() % 256);
    }
    std::string expected;
    for (std::size_t i = 0; i < input.size(); ++i) {
      if (input[i] == '\r' || input[i] == '\n') {
        expected += "\r\n";
        if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') ++i;
      } else {
        expected += input[i];
      }
    }
    ASSERT_EQ(Hex(InputFromWindows1256(input).Text), Hex(expected)) << Hex(input);
  }
}

// The unknown byte must convert exactly as a character missing from the letter table: a
// space that joins nothing and breaks every ligature it stands in.
TEST(UnknownByte, ConvertsAsAnUnknownCharacter) {
  ASSERT_EQ(CodeOfByte(kUnknownByte), UnknownCode);
  TAdvances advances{};
  advances.fill(5);
  const TAdvanceFont font(advances);
  for (const std::string& around : {Bytes({0xC8, -1, 0xC8}), Bytes({0xE1, -1, 0xC7}),
                                    Bytes({0x31, -1, 0x32}), Bytes({0x0D, -1, 0x0A})}) {
    std::string withUnknown = around, withNumberSign = around;
    withUnknown[1] = static_cast<char>(kUnknownByte);
    withNumberSign[1] = '#';
    std::string expected, actual;
    ConvertText(withNumberSign, font, 1000, true, expected);
    ConvertText(withUnknown, font, 1000, true, actual);
    EXPECT_EQ(Hex(actual), Hex(expected)) << Hex(withUnknown);
  }
}

}  // namespace
}  // namespace zelvar
