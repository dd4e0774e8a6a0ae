// One visual line of glyph codes read back into letter-table entries in logical order:
// the forward conversion's shaping and visual order undone.

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "read_line_codes.h"
#include "zelvar/code_properties.h"
#include "zelvar/justify.h"
#include "zelvar/reverse.h"

namespace zelvar {

namespace {

constexpr TCode kTatweelCode = 112;
constexpr TCode kQuestionMarkCode = 106;
constexpr std::uint8_t kQuestionMarkByte = 0x3F;
constexpr TCode kArabicQuestionMarkCode = 36;
constexpr TCode kCommaCode = 89;
constexpr TCode kSemicolonCode = 104;
constexpr std::uint8_t kArabicComma = 0xA1;
constexpr std::uint8_t kArabicSemicolon = 0xBA;
static_assert(Letter(kTatweelCode).Key == TBytes{0xDC});
static_assert(Letter(kQuestionMarkCode).Key == TBytes{0x3F});
static_assert(Letter(kArabicQuestionMarkCode).Key == TBytes{0xBF});
static_assert(Letter(kCommaCode).Key == TBytes{0x2C});
static_assert(Letter(kSemicolonCode).Key == TBytes{0x3B});
static_assert(CodeOfGlyph(kQuestionMarkByte) == kQuestionMarkCode &&
              CodeOfGlyph(KashidaGlyph) == kTatweelCode);

// Each entry's characters in one four-byte word, written whole, and in its last byte
// (which the next write covers, as no entry has more than three) their number and what
// the line then asks for (kText* bits). The comma and the semicolon are written Latin, to
// be chosen again in their context; an unread byte as kUnreadByte.
constexpr int kTextSizeShift = std::endian::native == std::endian::little ? 24 : 0;
constexpr std::uint32_t kTextSizeBits = 3;
constexpr std::uint32_t kTextFallBack = 1u << 2;  // an unread byte, or a pair held apart
constexpr std::uint32_t kTextDigit = 1u << 3;
constexpr std::uint32_t kTextQuestionMark = 1u << 4;
constexpr std::uint32_t kTextCommaOrSemicolon = 1u << 5;
constexpr std::uint32_t kTextKashida = 1u << 6;  // a kashida stroke, taken out: no characters

constexpr bool EveryKeyFitsAWord() {
  for (TCode c = 1; c <= LetterCount; ++c) {
    if (Letter(c).Key.Size > 3) return false;
  }
  return true;
}
static_assert(EveryKeyFitsAWord(), "an entry has more characters than a word holds");

// What an entry asks of the line it is read in.
constexpr std::uint32_t EntryBits(TCode code) {
  if (code == kUnreadCode) return kTextFallBack;
  return (PropertiesOf(code).Digit ? kTextDigit : 0) |
         (code == kQuestionMarkCode || code == kArabicQuestionMarkCode ? kTextQuestionMark : 0) |
         (code == kCommaCode || code == kSemicolonCode ? kTextCommaOrSemicolon : 0);
}

constexpr std::uint32_t TextWord(TBytes text, std::uint32_t bits) {
  std::array<char, 4> chars{};
  for (std::size_t k = 0; k < text.Size; ++k) chars[k] = static_cast<char>(text[k]);
  chars[3] = static_cast<char>(text.Size | bits);
  return std::bit_cast<std::uint32_t>(chars);
}

constexpr std::uint32_t EntryWord(TCode code) {
  return TextWord(code == kUnreadCode ? TBytes{kUnreadByte} : Letter(code).Key, EntryBits(code));
}

constexpr std::array<std::uint32_t, LetterCount + 1> MakeKeyTexts() {
  std::array<std::uint32_t, LetterCount + 1> table{};
  for (TCode c = 0; c <= LetterCount; ++c) table[static_cast<std::size_t>(c)] = EntryWord(c);
  return table;
}

constexpr std::array<std::uint32_t, LetterCount + 1> kKeyTexts = MakeKeyTexts();

constexpr std::array<std::uint8_t, LetterCount + 1> MakeKeySizes() {
  std::array<std::uint8_t, LetterCount + 1> sizes{};
  for (std::size_t c = 0; c < sizes.size(); ++c) {
    sizes[c] = static_cast<std::uint8_t>((kKeyTexts[c] >> kTextSizeShift) & kTextSizeBits);
  }
  return sizes;
}

constexpr std::array<std::uint8_t, LetterCount + 1> kKeySizes = MakeKeySizes();

// What each entry is to a digit run, by entry (kUnreadCode none): kInNumberPart for a
// digit or a full stop, and kDigitPart as well for a digit.
constexpr std::uint8_t kInNumberPart = 1;
constexpr std::uint8_t kDigitPart = 2;

constexpr std::array<std::uint8_t, LetterCount + 1> MakeNumberParts() {
  std::array<std::uint8_t, LetterCount + 1> parts{};
  for (TCode c = 1; c <= LetterCount; ++c) {
    const TCodeProperties& p = PropertiesOf(c);
    parts[static_cast<std::size_t>(c)] =
        static_cast<std::uint8_t>((p.InNumber ? kInNumberPart : 0) | (p.Digit ? kDigitPart : 0));
  }
  return parts;
}

constexpr std::array<std::uint8_t, LetterCount + 1> kNumberParts = MakeNumberParts();
static_assert(kUnreadCode == 0 && kNumberParts[kUnreadCode] == 0);

constexpr bool IsArabic(TCode code) { return code != kUnreadCode && PropertiesOf(code).Arabic; }
constexpr bool IsDigit(TCode code) { return code != kUnreadCode && PropertiesOf(code).Digit; }

// The forward conversion turned each digit run (a digit and the digits and full stops
// after it) around before turning the whole line, so a run shows in reading order and
// is now backwards. Full stops in front of the number's first digit were never in the
// run, but after the turn they cannot be told from full stops that followed it: they are
// all read as following it, as ordinary prose has them.
void RestoreDigitRuns(TReadLine& line) {
  const std::size_t n = line.Codes.size();
  const TCode* const codes = line.Codes.data();
  const auto parts = [&](std::size_t k) {
    return kNumberParts[static_cast<std::size_t>(codes[k])];
  };
  std::size_t i = 0;
  while (i < n) {
    // Most entries take no part in a number: four at a time are passed over.
    while (i + 4 <= n && (parts(i) | parts(i + 1) | parts(i + 2) | parts(i + 3)) == 0) i += 4;
    if (i == n) break;
    if (parts(i) == 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    std::uint8_t run = 0;
    while (j < n && parts(j) != 0) {
      run |= parts(j);
      ++j;
    }
    if ((run & kDigitPart) != 0 && j - i >= 2) {
      const auto from = static_cast<std::ptrdiff_t>(i);
      const auto to = static_cast<std::ptrdiff_t>(j);
      std::reverse(line.Codes.begin() + from, line.Codes.begin() + to);
      if (!line.Glyphs.empty()) std::reverse(line.Glyphs.begin() + from, line.Glyphs.begin() + to);
    }
    i = j;
  }
}

// Whether the nearest entry before i, spaces aside, is Arabic, and no digit stands next
// to i: where an Arabic question mark, comma or semicolon is the likely reading.
bool InArabicContext(const TCodes& codes, std::size_t i, TLineContext before) {
  const bool digitBefore = i > 0 ? IsDigit(codes[i - 1]) : before.DigitBefore;
  if (digitBefore || (i + 1 < codes.size() && IsDigit(codes[i + 1]))) return false;
  for (std::size_t k = i; k > 0; --k) {
    if (codes[k - 1] != UnknownCode) return IsArabic(codes[k - 1]);
  }
  return before.ArabicBefore;
}

// The Arabic question mark counts as an Arabic character, so the letter before it takes
// a form joined onward; the Latin one does not. Where the letter's two forms differ, the
// form read shows which question mark followed it: -1 Latin, 1 Arabic, 0 no evidence.
int QuestionMarkShownByForm(const TReadLine& line, std::size_t i) {
  if (i == 0 || !IsArabic(line.Codes[i - 1])) return 0;
  const TCode before = line.Codes[i - 1];
  const bool joinedPrev =
      i >= 2 && line.Codes[i - 2] != kUnreadCode && PropertiesOf(line.Codes[i - 2]).JoinsOnward;
  const TLetter& letter = Letter(before);
  const std::string_view joined = ContextualForm(letter, joinedPrev, true).View();
  const std::string_view alone = ContextualForm(letter, joinedPrev, false).View();
  if (joined == alone) return 0;
  if (line.Glyphs[i - 1] == joined) return 1;
  if (line.Glyphs[i - 1] == alone) return -1;
  return 0;
}

// Which entries are a question mark, by entry.
constexpr std::array<std::uint8_t, LetterCount + 1> MakeQuestionMarks() {
  std::array<std::uint8_t, LetterCount + 1> marks{};
  marks[kQuestionMarkCode] = 1;
  marks[kArabicQuestionMarkCode] = 1;
  return marks;
}

constexpr std::array<std::uint8_t, LetterCount + 1> kQuestionMarks = MakeQuestionMarks();

// A two-byte glyph string from the letter table, for one that the line holds apart.
std::string_view GlyphPairView(TCode code, std::uint8_t lead, std::uint8_t second) {
  const TLetter& letter = Letter(code);
  for (const TBytes* form : {&letter.Medial, &letter.Final, &letter.Initial, &letter.Isolated}) {
    if (form->Size == 2 && (*form)[0] == lead && (*form)[1] == second) return form->View();
  }
  return {};
}

}  // namespace

void ChooseQuestionMarks(TReadLine& Line, TLineContext Before, TQuestionMarkReading AtStart,
                         TQuestionMarkReading AtEnd) {
  const TCodes& codes = Line.Codes;
  auto isQuestionMark = [](TCode code) {
    return kQuestionMarks[static_cast<std::size_t>(code)] != 0;
  };
  // The question marks before the line's first other character (spaces aside) and after
  // its last decide the runs at the line's two ends; a line of nothing else has its last
  // one at its end and the others at its start.
  auto solid = [&](TCode code) { return code != UnknownCode && !isQuestionMark(code); };
  const auto first = std::find_if(codes.begin(), codes.end(), solid);
  const auto last = std::find_if(codes.rbegin(), codes.rend(), solid);
  std::size_t startEnd = static_cast<std::size_t>(first - codes.begin());
  std::size_t endStart = codes.size() - static_cast<std::size_t>(last - codes.rbegin());
  if (first == codes.end()) {
    const auto lastMark = std::find_if(codes.rbegin(), codes.rend(), isQuestionMark);
    endStart = codes.size() - static_cast<std::size_t>(lastMark - codes.rbegin()) - 1;
    startEnd = endStart;
  }
  const std::size_t n = codes.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A line holds few question marks: four entries at a time are passed over.
    while (i + 4 <= n && (kQuestionMarks[static_cast<std::size_t>(codes[i])] |
                          kQuestionMarks[static_cast<std::size_t>(codes[i + 1])] |
                          kQuestionMarks[static_cast<std::size_t>(codes[i + 2])] |
                          kQuestionMarks[static_cast<std::size_t>(codes[i + 3])]) == 0) {
      i += 4;
    }
    if (i == n) break;
    TCode& code = Line.Codes[i];
    if (!isQuestionMark(code)) continue;
    const int shown = QuestionMarkShownByForm(Line, i);
    const TQuestionMarkReading reading = i < startEnd    ? AtStart
                                         : i >= endStart ? AtEnd
                                                         : TQuestionMarkReading::ByContext;
    const bool byRule = reading == TQuestionMarkReading::ByContext
                            ? InArabicContext(Line.Codes, i, Before)
                            : reading == TQuestionMarkReading::Arabic;
    const bool arabic = shown > 0 || (shown == 0 && byRule);
    code = arabic ? kArabicQuestionMarkCode : kQuestionMarkCode;
  }
}

TLineContext ContextAfter(const TReadLine& Line, TLineContext Before) {
  const TCodes& codes = Line.Codes;
  if (codes.empty()) return Before;
  TLineContext after{Before.ArabicBefore, IsDigit(codes.back())};
  const auto last =
      std::find_if(codes.rbegin(), codes.rend(), [](TCode code) { return code != UnknownCode; });
  if (last != codes.rend()) after.ArabicBefore = IsArabic(*last);
  return after;
}

namespace {

// What the reading of the common line asks of a byte (ReadingOfByte), in one word that
// one load gives: the entry of its one-byte glyph string (bits 0-7), the start of its row
// of two-byte glyph strings in kPairsInRows (bits 8-15), its flags (bits 16-23), and
// whether, beginning a glyph string, it must begin a pair to be read at all (bit 24: a
// lead byte, an unread byte).
constexpr std::uint32_t kRowBits = 0xFF00;
constexpr int kFlagsShift = 16;
constexpr int kMustPairShift = 24;
constexpr std::uint32_t kReadBits = (1u << kMustPairShift) - 1;

constexpr std::array<std::uint32_t, 256> MakeByteWords() {
  std::array<std::uint32_t, 256> words{};
  for (std::size_t b = 0; b < 256; ++b) {
    const detail::TByteReading r = ReadingOfByte(static_cast<std::uint8_t>(b));
    const bool mustPair = r.Kind == detail::TByteKind::Lead || r.Kind == detail::TByteKind::Unread;
    words[b] = static_cast<std::uint32_t>(r.Code) | static_cast<std::uint32_t>(r.PairRow) << 8 |
               static_cast<std::uint32_t>(r.Flags) << kFlagsShift |
               static_cast<std::uint32_t>(mustPair) << kMustPairShift;
  }
  return words;
}

constexpr std::array<std::uint32_t, 256> kByteWords = MakeByteWords();

// CodeOfPairAfter's rows one after the other, so that a byte's word and the byte after
// it index their pair's entry with one OR.
constexpr std::size_t kPairRows = detail::kMaxLeadBytes + 1;
static_assert(kPairRows <= (kRowBits >> 8) + 1);

constexpr std::array<std::uint8_t, kPairRows * 256> MakePairsInRows() {
  std::array<std::uint8_t, kPairRows * 256> pairs{};
  for (std::size_t row = 0; row < kPairRows; ++row) {
    for (std::size_t b = 0; b < 256; ++b) pairs[row * 256 + b] = detail::kPairReadings[row][b];
  }
  return pairs;
}

constexpr std::array<std::uint8_t, kPairRows* 256> kPairsInRows = MakePairsInRows();

// Whether no two-byte glyph string ends in a byte that asks for more work (a digit, the
// question mark): then the flags of every byte read can be taken, the second bytes of
// pairs adding none.
constexpr bool PairsEndInNoFlaggedByte() {
  for (TCode c = 1; c <= LetterCount; ++c) {
    const TLetter& l = Letter(c);
    for (const TBytes* form : {&l.Medial, &l.Final, &l.Initial, &l.Isolated}) {
      if (form->Size == 2 && ReadingOfByte((*form)[1]).Flags != 0) return false;
    }
  }
  return true;
}

// The common line, every byte read as a glyph string or a kashida stroke that is taken
// out, read without a branch on the bytes: each byte is written as a glyph string of its
// own or with the byte after it, and the slot is kept only where a glyph string begins
// (no pair ends in a lead byte, so the byte before tells). False for any other line.
// The reading that the careful one first tries, kept apart from the reading from the
// line's end (ReadCommonLineCodes) so that each is checked against the other.
bool ReadPlainGlyphLine(std::string_view Line, TReadLine& Out) {
  static_assert(PairsEndInNoLeadByte() && PairsEndInNoFlaggedByte());
  const std::size_t n = Line.size();
  TCode* const codes = Out.Codes.data();
  std::string_view* const glyphs = Out.Glyphs.data();
  const auto* const line = reinterpret_cast<const std::uint8_t*>(Line.data());
  std::size_t at = n;
  // The flags of the bytes read, and the must-pair bit of any that begins a glyph string
  // and begins none that is read.
  std::uint32_t flags = 0;
  std::uint32_t second = 0;
  const auto read = [&](std::size_t i, std::uint32_t byte, std::uint32_t next) {
    const std::uint32_t word = kByteWords[byte];
    const std::uint32_t pair = kPairsInRows[(word & kRowBits) | next];
    const std::uint32_t code = (word & 0xFF) | pair;
    codes[at - 1] = static_cast<TCode>(code);
    glyphs[at - 1] = std::string_view(Line.data() + i, 1 + static_cast<std::size_t>(pair != 0));
    const std::uint32_t begins = second ^ 1;
    const std::uint32_t unread = static_cast<std::uint32_t>(code == 0);
    flags |= word & ((begins & unread) << kMustPairShift | kReadBits);
    at -= begins & (unread ^ 1);
    second = static_cast<std::uint32_t>(pair != 0);
  };
  if (n > 0) {
    std::uint32_t byte = line[0];
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const std::uint32_t next = line[i + 1];
      read(i, byte, next);
      byte = next;
    }
    read(n - 1, byte, 0);
  }
  if ((flags >> kMustPairShift) != 0) return false;
  if (at > 0) {
    Out.Codes.erase(Out.Codes.begin(), Out.Codes.begin() + static_cast<std::ptrdiff_t>(at));
    Out.Glyphs.erase(Out.Glyphs.begin(), Out.Glyphs.begin() + static_cast<std::ptrdiff_t>(at));
  }
  flags >>= kFlagsShift;
  Out.QuestionMarks = (flags & detail::kQuestionMarkGlyph) != 0;
  if ((flags & detail::kDigitGlyph) != 0) RestoreDigitRuns(Out);
  if (Out.QuestionMarks) ChooseQuestionMarks(Out, {});
  return true;
}

// The common line read from its end, so that entries come out in reading order as they
// are met: no slot is filled and then taken back, and nothing is erased at the front.
// Each byte is looked up together with the row of the byte before it: with no pair ending
// in a lead byte, a byte after a lead byte is the second byte of a pair (read as the pair
// there), and a lead byte itself reads as nothing until then. A kashida stroke reads as
// nothing too. Each step also tells what the line then asks for (kText* bits), among them
// whether it must be read the careful way.
constexpr std::size_t kStepCount = kPairRows * 256;

// The entry of each step: 0 for nothing, as for a byte that begins no glyph string.
constexpr std::array<std::uint8_t, kStepCount> MakeStepCodes() {
  std::array<std::uint8_t, kStepCount> steps{};
  for (std::size_t b = 0; b < 256; ++b) {
    steps[b] = ReadingOfByte(static_cast<std::uint8_t>(b)).Code;
  }
  for (std::size_t i = 256; i < kStepCount; ++i) steps[i] = kPairsInRows[i];
  return steps;
}

constexpr std::array<std::uint8_t, kStepCount> kStepCodes = MakeStepCodes();

constexpr std::uint32_t StepBits(std::size_t step) {
  const TCode code = kStepCodes[step];
  const auto b = static_cast<std::uint8_t>(step & 0xFF);
  // In the first row a kashida and a lead byte read as nothing; anything else unread asks
  // for the careful reading.
  if (code == kUnreadCode && step < 256 && (b == KashidaGlyph || IsLeadGlyphByte(b))) return 0;
  return EntryBits(code);
}

// The code in the low byte, the bits in the next.
constexpr std::array<std::uint16_t, kStepCount> MakeCodeSteps() {
  std::array<std::uint16_t, kStepCount> steps{};
  for (std::size_t i = 0; i < kStepCount; ++i) {
    steps[i] = static_cast<std::uint16_t>(kStepCodes[i] | StepBits(i) << 8);
  }
  return steps;
}

constexpr std::array<std::uint16_t, kStepCount> kCodeSteps = MakeCodeSteps();

// A step's entry as kKeyTexts has it, and nothing for a step that reads as nothing.
// A kashida stroke writes no characters but tells that the line holds one.
constexpr std::array<std::uint32_t, kStepCount> MakeTextSteps() {
  std::array<std::uint32_t, kStepCount> steps{};
  for (std::size_t i = 0; i < kStepCount; ++i) {
    const std::uint32_t bits = StepBits(i);
    steps[i] = bits == 0 && kStepCodes[i] == kUnreadCode ? 0 : EntryWord(kStepCodes[i]);
  }
  steps[KashidaGlyph] = TextWord(TBytes{}, kTextKashida);
  return steps;
}

constexpr std::array<std::uint32_t, kStepCount> kTextSteps = MakeTextSteps();

// The number of characters of each step's entry, apart: one load instead of taking it out
// of the word.
constexpr std::array<std::uint8_t, kStepCount> MakeTextStepSizes() {
  std::array<std::uint8_t, kStepCount> sizes{};
  for (std::size_t i = 0; i < kStepCount; ++i) {
    sizes[i] = static_cast<std::uint8_t>((kTextSteps[i] >> kTextSizeShift) & kTextSizeBits);
  }
  return sizes;
}

constexpr std::array<std::uint8_t, kStepCount> kTextStepSizes = MakeTextStepSizes();

// The first step of the row that a byte opens for the byte after it: 0 but after a lead
// byte.
constexpr std::array<std::uint16_t, 256> MakeRowsAfter() {
  std::array<std::uint16_t, 256> rows{};
  for (std::size_t b = 0; b < 256; ++b) {
    rows[b] = static_cast<std::uint16_t>(ReadingOfByte(static_cast<std::uint8_t>(b)).PairRow * 256);
  }
  return rows;
}

constexpr std::array<std::uint16_t, 256> kRowsAfter = MakeRowsAfter();

// Step(step, byte, place) for each byte of a line from its end, with the row that the
// byte before it opens (none for the first): each byte loaded once, four a turn.
template <typename TStep>
inline void ForEachStepFromEnd(const std::uint8_t* line, std::size_t n, TStep&& Step) {
  if (n == 0) return;
  std::size_t j = n - 1;
  std::size_t byte = line[j];
  for (; j >= 4; j -= 4) {
    const std::size_t before = line[j - 1];
    const std::size_t before2 = line[j - 2];
    const std::size_t before3 = line[j - 3];
    const std::size_t before4 = line[j - 4];
    Step(kRowsAfter[before] | byte, byte, j);
    Step(kRowsAfter[before2] | before, before, j - 1);
    Step(kRowsAfter[before3] | before2, before2, j - 2);
    Step(kRowsAfter[before4] | before3, before3, j - 3);
    byte = before4;
  }
  for (; j >= 1; --j) {
    const std::size_t before = line[j - 1];
    Step(kRowsAfter[before] | byte, byte, j);
    byte = before;
  }
  Step(byte, byte, std::size_t{0});
}

// What the text written for a line must be true of, for its digit runs and its commas to
// be found in the text as they are among the entries: a digit or a full stop is written
// only for the entry that is that one character, a space only for the space entry, a comma
// or a semicolon only for theirs; and the last character of an entry tells whether it is
// Arabic.
constexpr bool IsNumberChar(std::uint8_t c) { return (c >= '0' && c <= '9') || c == '.'; }
constexpr bool IsDigitChar(std::uint8_t c) { return c >= '0' && c <= '9'; }

constexpr bool TextShowsWhatEntriesAre() {
  for (TCode c = 1; c <= LetterCount; ++c) {
    const TBytes& key = Letter(c).Key;
    const TCodeProperties& p = PropertiesOf(c);
    if (p.InNumber && key.Size != 1) return false;
    if (key.Size == 1 && IsNumberChar(key[0]) != p.InNumber) return false;
    if (key.Size == 1 && IsDigitChar(key[0]) != p.Digit) return false;
    for (std::size_t k = 0; k < key.Size; ++k) {
      if (key.Size > 1 &&
          (IsNumberChar(key[k]) || key[k] == ' ' || key[k] == ',' || key[k] == ';')) {
        return false;
      }
    }
    if (key == TBytes{' '} && c != UnknownCode) return false;
    if ((key == TBytes{','}) != (c == kCommaCode)) return false;
    if ((key == TBytes{';'}) != (c == kSemicolonCode)) return false;
    for (TCode d = 1; d <= LetterCount; ++d) {
      const TBytes& other = Letter(d).Key;
      if (other[other.Size - 1] == key[key.Size - 1] && IsArabic(d) != IsArabic(c)) return false;
    }
  }
  return true;
}

constexpr std::array<bool, 256> MakeArabicByLastChar() {
  std::array<bool, 256> arabic{};
  for (TCode c = 1; c <= LetterCount; ++c) {
    const TBytes& key = Letter(c).Key;
    arabic[key[key.Size - 1]] = IsArabic(c);
  }
  return arabic;
}

constexpr std::array<bool, 256> kArabicByLastChar = MakeArabicByLastChar();
static_assert(TextShowsWhatEntriesAre(), "the text of a line hides what its entries are");

// The top bit of each of eight characters that is a digit or a full stop: the bytes
// under 0x80 from 0x2E to 0x39 are found by the top bit of two sums that cannot carry into
// the next byte, and the '/' among them by a third.
constexpr std::uint64_t NumberCharsIn(std::uint64_t chars) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kTops = 0x80 * kOnes;
  const std::uint64_t low = chars & ~kTops;
  const std::uint64_t inRange = (low + (0x80 - 0x2E) * kOnes) & ~(low + (0x80 - 0x3A) * kOnes);
  const std::uint64_t slash = low ^ (0x2F * kOnes);  // 0 exactly at a '/'
  const std::uint64_t notSlash = slash + (0x80 - 0x01) * kOnes;
  return inRange & notSlash & ~chars & kTops;
}

constexpr bool NumberCharsInAsBytes() {
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned k = 0; k < 8; ++k) {
      for (const std::uint64_t fill : {std::uint64_t{0x2020202020202020}, ~std::uint64_t{0}}) {
        const std::uint64_t byte = std::uint64_t{0xFF} << (8 * k);
        const std::uint64_t chars = (fill & ~byte) | (std::uint64_t{b} << (8 * k));
        const bool number = (b >= 0x30 && b <= 0x39) || b == 0x2E;
        if (((NumberCharsIn(chars) & byte) != 0) != number) return false;
      }
    }
  }
  return true;
}
static_assert(NumberCharsInAsBytes());

// Eight characters with the first in the lowest byte.
std::uint64_t LoadChars(const char* p) {
  std::array<std::uint8_t, 8> bytes{};
  std::memcpy(bytes.data(), p, bytes.size());
  if constexpr (std::endian::native == std::endian::little) {
    return std::bit_cast<std::uint64_t>(bytes);
  } else {
    std::uint64_t chars = 0;
    for (std::size_t k = 0; k < bytes.size(); ++k) chars |= std::uint64_t{bytes[k]} << (8 * k);
    return chars;
  }
}

// The bytes below the K-th of eight, K at most 7.
constexpr std::uint64_t BytesBelow(unsigned k) { return (std::uint64_t{1} << (8 * k)) - 1; }

// RestoreDigitRuns on a line's text: eight characters at a time, a run that ends within
// them found and turned from their mask, one that goes on past them followed character
// by character. A run of full stops alone reads the same turned: every run is turned.
void RestoreDigitRunsInText(char* begin, char* end) {
  constexpr std::uint64_t kTops = 0x8080808080808080;
  char* p = begin;
  while (p != end) {
    if (end - p >= 8) {
      const std::uint64_t chars = LoadChars(p);
      const std::uint64_t numbers = NumberCharsIn(chars);
      if (numbers == 0) {
        p += 8;
        continue;
      }
      const auto at = static_cast<unsigned>(std::countr_zero(numbers)) / 8;
      const std::uint64_t others = ~numbers & kTops & ~BytesBelow(at);
      if (others != 0) {
        const auto runEnd = static_cast<unsigned>(std::countr_zero(others)) / 8;
        std::reverse(p + at, p + runEnd);
        p += runEnd;
        continue;
      }
      p += at;
    } else if (!IsNumberChar(static_cast<std::uint8_t>(*p))) {
      ++p;
      continue;
    }
    char* q = p;
    while (q != end && IsNumberChar(static_cast<std::uint8_t>(*q))) ++q;
    std::reverse(p, q);
    p = q;
  }
}

// The comma and semicolon of a line's text chosen as InArabicContext chooses them among
// the entries, at the start of a paragraph (where a digit right before is also the
// nearest character, which is not Arabic). From the end, so that what stands before each
// is still as written.
void ChooseCommasInText(char* begin, char* end) {
  for (char* p = end; p != begin;) {
    --p;
    if (*p != ',' && *p != ';') continue;
    bool arabic = false;
    if (p + 1 == end || !IsDigitChar(static_cast<std::uint8_t>(p[1]))) {
      for (const char* k = p; k != begin; --k) {
        if (k[-1] != ' ') {
          arabic = kArabicByLastChar[static_cast<std::uint8_t>(k[-1])];
          break;
        }
      }
    }
    if (arabic) *p = static_cast<char>(*p == ',' ? kArabicComma : kArabicSemicolon);
  }
}

// ReadPlainGlyphLine, from the line's end.
template <bool WithGlyphs, bool Measured>
bool ReadCommonLineCodes(std::string_view Line, TReadLine& Out, const TAdvances* Advances,
                         std::int64_t* Width) {
  static_assert(PairsEndInNoLeadByte());
  const std::size_t n = Line.size();
  Out.Codes.resize(n);
  if constexpr (WithGlyphs) Out.Glyphs.resize(n);
  TCode* const codes = Out.Codes.data();
  std::string_view* const glyphs = WithGlyphs ? Out.Glyphs.data() : nullptr;
  const auto* const line = reinterpret_cast<const std::uint8_t*>(Line.data());
  const std::int32_t* const advances = Measured ? Advances->data() : nullptr;
  std::size_t at = 0;
  std::uint32_t bits = 0;
  std::int64_t width = 0;
  ForEachStepFromEnd(line, n, [&](std::size_t step, std::size_t byte, std::size_t j) {
    const std::uint32_t entry = kCodeSteps[step];
    codes[at] = static_cast<TCode>(entry & 0xFF);
    if constexpr (WithGlyphs) {
      // A step past the first row reads the pair that the byte before begins.
      const std::size_t pair = static_cast<std::size_t>(step >= 256);
      glyphs[at] = std::string_view(Line.data() + j - pair, 1 + pair);
    }
    at += static_cast<std::size_t>((entry & 0xFF) != 0);
    bits |= entry;
    if constexpr (Measured) width += advances[byte];
  });
  // A lead byte at the line's end begins no glyph string that is read.
  if (n > 0 && IsLeadGlyphByte(line[n - 1])) return false;
  bits >>= 8;
  if ((bits & kTextFallBack) != 0) return false;
  Out.Codes.resize(at);
  if constexpr (WithGlyphs) Out.Glyphs.resize(at);
  if constexpr (Measured) *Width = width;
  Out.QuestionMarks = (bits & kTextQuestionMark) != 0;
  if (!WithGlyphs && Out.QuestionMarks) return true;
  if ((bits & kTextDigit) != 0) RestoreDigitRuns(Out);
  if (Out.QuestionMarks) ChooseQuestionMarks(Out, {});
  return true;
}

// Whether the line holds the byte that both question marks share: in a line that the
// common way reads, exactly where a question mark is read, as no two-byte glyph string
// holds it.
bool HoldsQuestionMarkByte(std::string_view Line) {
  static_assert(!IsLeadGlyphByte(kQuestionMarkByte) &&
                ReadingOfByte(kQuestionMarkByte).Flags == detail::kQuestionMarkGlyph);
  return Line.find(static_cast<char>(kQuestionMarkByte)) != std::string_view::npos;
}

}  // namespace

void ReadGlyphLine(std::string_view Line, const TReverseOptions& Options, std::uint64_t Offset,
                   TReadLine& Out, TUnreadBytes& Unread) {
  const std::size_t n = Line.size();
  // Filled from the back, so that the entries come out in reading order without a turn.
  Out.Codes.resize(n);
  Out.Glyphs.resize(n);
  if (!Options.KeepTatweel && ReadPlainGlyphLine(Line, Out)) return;
  TCode* const codes = Out.Codes.data();
  std::string_view* const glyphs = Out.Glyphs.data();
  const char* const line = Line.data();
  const bool keepTatweel = Options.KeepTatweel;
  std::size_t at = n;
  std::uint8_t flags = 0;
  std::size_t p = 0;
  while (p < n) {
    const auto b = static_cast<std::uint8_t>(line[p]);
    const detail::TByteReading reading = ReadingOfByte(b);
    // A one-byte glyph string and a whole two-byte one are read the same way: a byte that
    // begins no pair has no code of a pair, and a lead byte no code of its own.
    const auto next = p + 1 < n ? static_cast<std::uint8_t>(line[p + 1]) : std::uint8_t{0};
    const TCode pair = CodeOfPairAfter(reading, next);
    const TCode code = reading.Code | pair;
    if (code != kUnreadCode) [[likely]] {
      const std::size_t size = 1 + static_cast<std::size_t>(pair != kUnreadCode);
      --at;
      codes[at] = code;
      glyphs[at] = std::string_view(line + p, size);
      flags |= reading.Flags;
      p += size;
      continue;
    }
    if (reading.Kind == detail::TByteKind::Kashida) {
      if (keepTatweel) {
        --at;
        codes[at] = CodeOfGlyph(KashidaGlyph);
        glyphs[at] = std::string_view(line + p, 1);
      }
      ++p;
      continue;
    }
    if (reading.Kind == detail::TByteKind::Lead) {
      // Justification looks for its points byte by byte, so a kashida can stand between
      // the two bytes of a glyph string.
      std::size_t q = p + 1;
      while (q < n && line[q] == static_cast<char>(KashidaGlyph)) ++q;
      const auto second = q < n ? static_cast<std::uint8_t>(line[q]) : std::uint8_t{0};
      const TCode apart = q < n ? CodeOfGlyphPair(b, second) : kUnreadCode;
      if (apart != kUnreadCode) {
        for (std::size_t k = p + 1; keepTatweel && k < q; ++k) {
          --at;
          codes[at] = CodeOfGlyph(KashidaGlyph);
          glyphs[at] = std::string_view(line + k, 1);
        }
        --at;
        codes[at] = apart;
        glyphs[at] = GlyphPairView(apart, b, second);
        p = q + 1;
        continue;
      }
    }
    Unread.Add(Offset + p);
    --at;
    codes[at] = kUnreadCode;
    glyphs[at] = std::string_view(line + p, 1);
    ++p;
  }
  if (at > 0) {
    Out.Codes.erase(Out.Codes.begin(), Out.Codes.begin() + static_cast<std::ptrdiff_t>(at));
    Out.Glyphs.erase(Out.Glyphs.begin(), Out.Glyphs.begin() + static_cast<std::ptrdiff_t>(at));
  }
  Out.QuestionMarks = (flags & detail::kQuestionMarkGlyph) != 0;
  if ((flags & detail::kDigitGlyph) != 0) RestoreDigitRuns(Out);
  if (Out.QuestionMarks) ChooseQuestionMarks(Out, {});
}

std::optional<std::int64_t> ReadGlyphLineMeasured(std::string_view Line,
                                                  const TReverseOptions& Options,
                                                  std::uint64_t Offset, const TAdvances& Advances,
                                                  TReadLine& Out, TUnreadBytes& Unread) {
  if (!Options.KeepTatweel) {
    std::int64_t width = 0;
    // Only the question marks ask which glyph string each entry was read from.
    if (HoldsQuestionMarkByte(Line)) {
      if (ReadCommonLineCodes<true, true>(Line, Out, &Advances, &width)) return width;
    } else {
      Out.Glyphs.clear();
      if (ReadCommonLineCodes<false, true>(Line, Out, &Advances, &width)) {
        assert(!Out.QuestionMarks);
        return width;
      }
    }
  }
  ReadGlyphLine(Line, Options, Offset, Out, Unread);
  return std::nullopt;
}

std::int64_t WidthOfFirstEntries(std::string_view Line, std::size_t Count,
                                 const TAdvances& Advances) {
  const auto* const line = reinterpret_cast<const std::uint8_t*>(Line.data());
  std::size_t j = Line.size();
  std::int64_t width = 0;
  while (Count > 0) {
    assert(j > 0);
    const std::uint8_t b = line[--j];
    if (b == KashidaGlyph) continue;
    width += Advances[b];
    // Read without a kashida inside a pair, a lead byte before a byte always begins a
    // pair with it.
    if (j > 0 && IsLeadGlyphByte(line[j - 1])) width += Advances[line[--j]];
    --Count;
  }
  return width;
}

void ReadGlyphLineCodes(std::string_view Line, const TReverseOptions& Options, std::uint64_t Offset,
                        TReadLine& Out, TUnreadBytes& Unread) {
  if (!Options.KeepTatweel) {
    // Only the question marks ask which glyph string each entry was read from.
    if (HoldsQuestionMarkByte(Line)) {
      if (ReadCommonLineCodes<true, false>(Line, Out, nullptr, nullptr)) return;
    } else {
      Out.Glyphs.clear();
      if (ReadCommonLineCodes<false, false>(Line, Out, nullptr, nullptr)) {
        assert(!Out.QuestionMarks);
        return;
      }
    }
  }
  ReadGlyphLine(Line, Options, Offset, Out, Unread);
}

namespace {

// The text of a common line written at Out's end from its codes, its digit runs turned
// back and, for a paragraph's first line, its commas chosen; with Advances, the line's
// width summed along (a kashida stroke's advance must be none). Returns the kText* bits of
// the line, Out cut to the text; for a line that asks for the careful reading, or that
// holds a question mark, Out as it was and kTextFallBack.
template <bool Measured>
std::uint32_t AppendCommonText(std::string_view Line, std::string& Out,
                               const std::int64_t* Advances, std::int64_t* Width) {
  const std::size_t n = Line.size();
  const std::size_t start = Out.size();
  // No entry has more than three characters: room for all of them and the fourth byte that
  // each write carries along, cut to size after.
  Out.resize(start + 3 * n + 1);
  char* const begin = Out.data() + start;
  char* out = begin;
  const auto* const line = reinterpret_cast<const std::uint8_t*>(Line.data());
  std::uint32_t bits = 0;
  std::int64_t width = 0;
  ForEachStepFromEnd(line, n, [&](std::size_t step, std::size_t byte, std::size_t) {
    const std::uint32_t word = kTextSteps[step];
    std::memcpy(out, &word, sizeof word);
    out += kTextStepSizes[step];
    bits |= word;
    if constexpr (Measured) width += Advances[byte];
  });
  if (n > 0 && IsLeadGlyphByte(line[n - 1])) bits |= kTextFallBack << kTextSizeShift;
  bits = (bits >> kTextSizeShift) & 0xFF;
  if ((bits & (kTextFallBack | kTextQuestionMark)) != 0) {
    Out.resize(start);
    return kTextFallBack;
  }
  if ((bits & kTextDigit) != 0) RestoreDigitRunsInText(begin, out);
  Out.resize(static_cast<std::size_t>(out - Out.data()));
  if constexpr (Measured) *Width = width;
  return bits;
}

// The entry that the step of the byte at J reads, 0 for none (see ForEachStepFromEnd).
TCode StepCodeAt(const std::uint8_t* line, std::size_t j) {
  return kStepCodes[j > 0 ? kRowsAfter[line[j - 1]] | line[j] : line[j]];
}

}  // namespace

bool AppendCommonLineText(std::string_view Line, const TReverseOptions& Options, std::string& Out) {
  if (Options.KeepTatweel || HoldsQuestionMarkByte(Line)) return false;
  const std::size_t start = Out.size();
  const std::uint32_t bits = AppendCommonText<false>(Line, Out, nullptr, nullptr);
  if ((bits & kTextFallBack) != 0) return false;
  if ((bits & kTextCommaOrSemicolon) != 0)
    ChooseCommasInText(Out.data() + start, Out.data() + Out.size());
  return true;
}

bool AppendMeasuredLineText(std::string_view Line, const TReverseOptions& Options,
                            const TWideAdvances& Advances, const std::uint8_t* Kinds,
                            std::string& Out, TLineText& Text) {
  if (Options.KeepTatweel || HoldsQuestionMarkByte(Line)) return false;
  const std::size_t start = Out.size();
  std::int64_t width = 0;
  const std::uint32_t bits = AppendCommonText<true>(Line, Out, Advances.data(), &width);
  if ((bits & kTextFallBack) != 0) return false;
  char* const begin = Out.data() + start;
  char* const end = Out.data() + Out.size();
  Text = {};
  Text.Width = width;
  Text.HasKashida = (bits & kTextKashida) != 0;
  Text.Empty = begin == end;
  if (Text.Empty) return true;
  // What the line leaves to the next, found before the commas are chosen: as written, each
  // character shows what its entry is.
  Text.EndsInDigit = IsDigitChar(static_cast<std::uint8_t>(end[-1]));
  const char* solid = end;
  while (solid != begin && solid[-1] == ' ') --solid;
  Text.AnySolid = solid != begin;
  Text.EndsArabic = Text.AnySolid && kArabicByLastChar[static_cast<std::uint8_t>(solid[-1])];
  if ((bits & kTextCommaOrSemicolon) != 0) ChooseCommasInText(begin, end);
  // The first part, from the line's end, as far as the entries keep its kind: a digit run,
  // turned back in the text, is of one kind and so lies within one part either way. Past
  // the line's end only kashida strokes, of no width, come before its first entry.
  const auto* const line = reinterpret_cast<const std::uint8_t*>(Line.data());
  std::size_t j = Line.size();
  TCode code = kUnreadCode;
  while (code == kUnreadCode) code = StepCodeAt(line, --j);
  const std::uint8_t firstKind = Kinds[static_cast<std::size_t>(code)];
  std::int64_t firstWidth = Advances[line[j]];
  bool onePart = true;
  while (j > 0) {
    --j;
    const TCode next = StepCodeAt(line, j);
    const bool other = (next != kUnreadCode) & (Kinds[static_cast<std::size_t>(next)] != firstKind);
    if (other) {
      onePart = false;
      break;
    }
    firstWidth += Advances[line[j]];
  }
  Text.FirstKind = firstKind;
  Text.FirstWidth = firstWidth;
  Text.OnePart = onePart;
  Text.LastKind = Text.FirstKind;
  if (!Text.OnePart) {
    // The last entry is the line's first glyph string.
    for (std::size_t k = 0;; ++k) {
      const TCode last = StepCodeAt(line, k);
      if (last != kUnreadCode) {
        Text.LastKind = Kinds[static_cast<std::size_t>(last)];
        break;
      }
    }
  }
  return true;
}

void ContinueLineText(char* Begin, char* End, TLineContext Before) {
  // At a paragraph's start nothing before is Arabic, as in Before otherwise. A digit right
  // before the line is the nearest character before it, which is not Arabic either.
  if (!Before.ArabicBefore) return;
  char* p = Begin;
  while (p != End && *p == ' ') ++p;
  if (p == End || (*p != ',' && *p != ';')) return;
  if (p + 1 != End && IsDigitChar(static_cast<std::uint8_t>(p[1]))) return;
  *p = static_cast<char>(*p == ',' ? kArabicComma : kArabicSemicolon);
}

void AppendLineText(const TReadLine& Line, TLineContext Before, std::string& Out) {
  const TCodes& codes = Line.Codes;
  // No entry has more than three characters: room for all of them and the fourth byte that
  // each write carries along, cut to size after.
  const std::size_t start = Out.size();
  Out.resize(start + 3 * codes.size() + 1);
  char* const begin = Out.data() + start;
  char* out = begin;
  const std::size_t n = codes.size();
  const TCode* const code = codes.data();
  std::uint32_t bits = 0;
  const auto write = [&](TCode entry) {
    const std::uint32_t word = kKeyTexts[static_cast<std::size_t>(entry)];
    std::memcpy(out, &word, sizeof word);
    out += kKeySizes[static_cast<std::size_t>(entry)];
    bits |= word;
  };
  std::size_t pair = 0;
  for (; pair + 2 <= n; pair += 2) {
    write(code[pair]);
    write(code[pair + 1]);
  }
  if (pair < n) write(code[pair]);
  if (((bits >> kTextSizeShift) & kTextCommaOrSemicolon) != 0) {
    char* at = begin;
    for (std::size_t i = 0; i < n; ++i) {
      if (code[i] == kCommaCode || code[i] == kSemicolonCode) {
        const bool arabic = InArabicContext(codes, i, Before);
        *at = static_cast<char>(code[i] == kCommaCode ? (arabic ? kArabicComma : ',')
                                                      : (arabic ? kArabicSemicolon : ';'));
      }
      at += kKeySizes[static_cast<std::size_t>(code[i])];
    }
  }
  Out.resize(static_cast<std::size_t>(out - Out.data()));
}

}  // namespace zelvar
