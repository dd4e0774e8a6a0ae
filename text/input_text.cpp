#include "input_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#include "presentation_forms.h"
#include "utf8_arabic_avx2.h"
#include "windows1256.h"

namespace zelvar {

namespace {

// Arabic text written in Windows-1256 spells numbers with ASCII digits, which the QV fonts
// draw in their own style; the Arabic-Indic and Persian digits are the same numbers.
constexpr int NumberFormByte(char32_t c) {
  if (c >= 0x0660 && c <= 0x0669) return '0' + static_cast<int>(c - 0x0660);
  if (c >= 0x06F0 && c <= 0x06F9) return '0' + static_cast<int>(c - 0x06F0);
  if (c == 0x066A) return '%';  // ARABIC PERCENT SIGN
  if (c == 0x066B) return '.';  // ARABIC DECIMAL SEPARATOR: keeps the number one digit run
  if (c == 0x066C) return ',';  // ARABIC THOUSANDS SEPARATOR
  return -1;
}

// Punctuation of an Arabic keyboard that the QV layout puts at the Latin codes, as it puts
// the Arabic question mark at 3F. Windows-1256 has both characters, but the fonts draw
// nothing at A1 and BA, so these folds come before the code page's own bytes.
constexpr int PunctuationFormByte(char32_t c) {
  if (c == 0x060C) return ',';  // ARABIC COMMA
  if (c == 0x061B) return ';';  // ARABIC SEMICOLON
  return -1;
}

constexpr bool IsComposingMark(char32_t c) { return c >= 0x0653 && c <= 0x0655; }

// Marks that sit on a letter and that Windows-1256 lacks: SUPERSCRIPT ALEF, the marks
// after SUKUN and the Quranic annotation signs. A space in their place would split the
// word they sit in, so they are left out (and counted), the letters joining as written.
constexpr bool IsDroppedMark(char32_t c) {
  return c == 0x0670 || (c >= 0x0653 && c <= 0x065F) || (c >= 0x06D6 && c <= 0x06ED);
}

// What the plain path writes for a dropped mark, taken out again once the run is put: the
// code page's ARABIC COMMA, a byte that nothing else there becomes (the comma is folded
// into the Latin one, and line ends and characters of four bytes write other bytes).
constexpr std::uint8_t kDroppedInTable = 0xA1;

// The byte of each character of one or two UTF-8 bytes (U+0000 to U+07FF: ASCII and the
// Arabic block among them) as Put makes it wherever it stands: its byte in the code page or
// a fold, kUnknownByte where the code page lacks it, kDroppedInTable for a mark that is left
// out. A few stay 0 and so take the general path: CR and LF, whose CR LF is one line break;
// the composing marks, which may change the byte before them; U+0000, whose byte is the 0
// that means "none"; and U+001A, so that every kUnknownByte that the plain path writes is
// an unknown character to count. None of them is a presentation form.
constexpr std::array<std::uint8_t, 0x800> MakeShortCharTable() {
  std::array<std::uint8_t, 0x800> bytes{};
  for (std::size_t byte = 0; byte < kWindows1256Chars.size(); ++byte) {
    const char16_t c = kWindows1256Chars[byte];
    if (c < 0x800) bytes[c] = static_cast<std::uint8_t>(byte);
  }
  for (char32_t c = 0x80; c < 0x800; ++c) {
    if (bytes[c] == 0 && NumberFormByte(c) > 0) {
      bytes[c] = static_cast<std::uint8_t>(NumberFormByte(c));
    }
    if (PunctuationFormByte(c) > 0) bytes[c] = static_cast<std::uint8_t>(PunctuationFormByte(c));
    if (bytes[c] == 0) bytes[c] = kUnknownByte;
    if (IsDroppedMark(c)) bytes[c] = IsComposingMark(c) ? 0 : kDroppedInTable;
  }
  bytes['\r'] = bytes['\n'] = bytes[kUnknownByte] = 0;
  return bytes;
}

// The vector steps take ASCII as standing for itself, but for the characters the table
// leaves to the general path.
constexpr bool AsciiIsItselfOrLeftToCaller() {
  const std::array<std::uint8_t, 0x800> bytes = MakeShortCharTable();
  for (char32_t c = 0; c < 0x80; ++c) {
    if (bytes[c] != (IsAsciiLeftToCaller(c) ? 0 : c)) return false;
  }
  return true;
}
static_assert(AsciiIsItselfOrLeftToCaller());

// The Arabic block's part of the table, U+0600 to U+06FF, for the vector steps.
struct alignas(16) TArabicBlockBytes {
  std::array<std::uint8_t, 0x100> Bytes;
};

constexpr TArabicBlockBytes MakeArabicBlockBytes() {
  const std::array<std::uint8_t, 0x800> bytes = MakeShortCharTable();
  TArabicBlockBytes block{};
  for (std::size_t k = 0; k < 0x100; ++k) block.Bytes[k] = bytes[0x600 + k];
  return block;
}

constexpr TArabicBlockBytes kArabicBlockBytes = MakeArabicBlockBytes();

constexpr bool OnlyDroppedMarksBecome(std::uint8_t marker) {
  const std::array<std::uint8_t, 0x800> bytes = MakeShortCharTable();
  for (char32_t c = 0; c < 0x800; ++c) {
    if ((bytes[c] == marker) != (IsDroppedMark(c) && !IsComposingMark(c))) return false;
  }
  return true;
}
static_assert(OnlyDroppedMarksBecome(kDroppedInTable));

// The same by the first two bytes of a character, lead | next << 8, and 0 where they are
// no valid UTF-8. The pair finds the byte in one read, with no arithmetic on the code
// point and no separate check of the continuation byte. C2 to DF with a continuation byte
// is always valid UTF-8: no overlong form, surrogate or code point above U+10FFFF has two
// bytes. An ASCII character has the same byte whatever comes after it.
constexpr std::array<std::uint8_t, 0x10000> MakePlainPairTable() {
  const std::array<std::uint8_t, 0x800> shortChars = MakeShortCharTable();
  std::array<std::uint8_t, 0x10000> bytes{};
  for (std::uint32_t lead = 0; lead < 0x100; ++lead) {
    for (std::uint32_t next = 0; next < 0x100; ++next) {
      std::uint8_t byte = 0;
      if (lead < 0x80) {
        byte = shortChars[lead];
      } else if (lead >= 0xC2 && lead < 0xE0 && (next & 0xC0) == 0x80) {
        byte = shortChars[(lead & 0x1F) << 6 | (next & 0x3F)];
      }
      bytes[lead | next << 8] = byte;
    }
  }
  return bytes;
}

constexpr std::array<std::uint8_t, 0x10000> kPlainPairTable = MakePlainPairTable();

bool IsContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// Bytes at[0] and at[1] as the index of kPlainPairTable, in one read where the machine
// allows.
std::size_t Pair(const std::uint8_t* at) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint16_t pair;
    std::memcpy(&pair, at, sizeof pair);
    return pair;
  } else {
    return std::size_t{at[0]} | std::size_t{at[1]} << 8;
  }
}

// Where a character starts depends on the byte before, and waiting for that, character
// after character, was most of the time per character. Eight bytes at once instead: the
// top bits of each byte tell leads, continuation bytes and ASCII apart for all eight, and
// the byte of every position is looked up, independently of the others, its pair (the
// byte and the next) in kPlainPairTable; only those of the positions where a character
// starts are kept, up to the first that takes another path. Writes them to out, which has
// room for eight, and returns their number and the bytes they took: all eight when no
// character takes another path, none when a continuation byte follows no lead (the lead
// before the block is given by carried, which then receives the block's last).
struct TBlockPut {
  int Written = 0;
  int Read = 0;  // below 8: the character there takes another path
};

TBlockPut PutPlainBlock(const std::uint8_t* at, std::uint64_t& carried, char* out) {
  constexpr std::uint64_t kTop = 0x8080808080808080u;
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  const std::uint64_t high = w & kTop;
  const std::uint64_t bit6 = w << 1 & kTop;
  const std::uint64_t continuation = high & ~bit6;
  const std::uint64_t lead = high & bit6;
  if (continuation != (lead << 8 | carried)) return {};
  const std::uint64_t startBits = (kTop & ~continuation) >> 7;  // 1 in each start's byte
  std::size_t written = 0;
  std::uint64_t bytes = 0;  // the looked-up byte of every position
  for (int p = 0; p < 8; ++p) {
    const std::uint8_t byte = kPlainPairTable[Pair(at + p)];
    out[written] = static_cast<char>(byte);
    written += startBits >> 8 * p & 1u;
    bytes |= std::uint64_t{byte} << 8 * p;
  }
  // A 0 where a character starts is one that takes another path: the block ends before
  // it, after whole characters.
  const std::uint64_t low7 = bytes & 0x7F7F7F7F7F7F7F7Fu;
  const std::uint64_t zero = ~((low7 + 0x7F7F7F7F7F7F7F7Fu) | bytes) & startBits << 7;
  if (zero != 0) {
    const int first = std::countr_zero(zero) / 8;
    carried = 0;
    // The starts before it: their bytes, 0 or 1 each, summed into the top byte.
    const std::uint64_t before = startBits & ((std::uint64_t{1} << 8 * first) - 1);
    return {static_cast<int>(before * 0x0101010101010101u >> 56), first};
  }
  carried = lead >> 56 & 0x80;
  return {static_cast<int>(written), 8};
}

// One character of more than one byte at offset i (bytes[i] is 0x80 or above), or the
// fault that makes it invalid.
struct TSequence {
  char32_t Char = 0;
  std::size_t Length = 0;
  std::optional<TUtf8Fault> Fault;
};

TSequence DecodeSequence(std::string_view bytes, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  const std::size_t n = bytes.size();
  const std::uint8_t lead = at(i);
  std::size_t length = 0;
  char32_t c = 0;
  // The bounds of the second byte rule out overlong forms, surrogates and code points
  // above U+10FFFF before the rest is read.
  std::uint8_t low = 0x80, high = 0xBF;
  TUtf8Fault secondFault = TUtf8Fault::Truncated;
  if (lead < 0xC0) return {0, 0, TUtf8Fault::StrayContinuation};
  if (lead < 0xC2) return {0, 0, TUtf8Fault::Overlong};
  if (lead < 0xE0) {
    length = 2;
    c = lead & 0x1Fu;
  } else if (lead < 0xF0) {
    length = 3;
    c = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0, secondFault = TUtf8Fault::Overlong;
    if (lead == 0xED) high = 0x9F, secondFault = TUtf8Fault::Surrogate;
  } else if (lead < 0xF5) {
    length = 4;
    c = lead & 0x07u;
    if (lead == 0xF0) low = 0x90, secondFault = TUtf8Fault::Overlong;
    if (lead == 0xF4) high = 0x8F, secondFault = TUtf8Fault::BeyondUnicode;
  } else if (lead < 0xF8) {
    return {0, 0, TUtf8Fault::BeyondUnicode};
  } else {
    return {0, 0, TUtf8Fault::InvalidByte};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= n || !IsContinuation(at(i + k))) return {0, 0, TUtf8Fault::Truncated};
    if (k == 1 && (at(i + 1) < low || at(i + 1) > high)) return {0, 0, secondFault};
    c = (c << 6) | (at(i + k) & 0x3Fu);
  }
  return {c, length, std::nullopt};
}

// Characters in, Windows-1256 bytes out, with the line breaks made CR LF as they come. The
// text is sized ahead and filled through an index, which keeps the byte-at-a-time loops
// free of the capacity checks of push_back.
class TEncoder {
 public:
  // Lost, when given, receives the characters counted as unknown or dropped.
  explicit TEncoder(std::size_t sizeHint, TLostChars* lost = nullptr, bool vectorSteps = false)
      : vectorSteps_(vectorSteps), lost_(lost) {
    text_.resize(sizeHint + sizeHint / 8 + 8);
  }

  void Put(char32_t c) {
    if (c == U'\n') {
      if (!afterCr_) LineBreak();  // the LF of a CR LF is already out
      afterCr_ = false;
      return;
    }
    afterCr_ = false;
    if (c == U'\r') {
      LineBreak();
      afterCr_ = true;
    } else if (c < 0x80) {
      Emit(static_cast<char>(c));
    } else if (c == 0x2028 || c == 0x2029) {  // LINE SEPARATOR, PARAGRAPH SEPARATOR
      LineBreak();
    } else if (const std::u16string_view letters = FoldPresentationForm(c); !letters.empty()) {
      for (char16_t letter : letters) PutLetter(letter, c);
    } else {
      PutLetter(c, c);
    }
  }

  // Source is the character as it stood in the text, which the lost list names.
  void PutUnknown(char32_t source) {
    afterCr_ = false;
    Emit(static_cast<char>(kUnknownByte));
    ++unknownCount_;
    if (lost_) lost_->Unknown.push_back(source);
  }

  // Puts the UTF-8 characters from offset i on that kPlainPairTable has, one byte each or
  // none (a dropped mark), the line ends, and the characters of four bytes, which the code
  // page never has. Returns the offset of the first other character, or of invalid UTF-8,
  // for the general path. The bulk of Arabic text takes this path alone.
  std::size_t PutPlainRun(std::string_view utf8, std::size_t i) {
    assert(lost_ == nullptr);  // the characters are counted here, not named
    const auto* in = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const std::size_t n = utf8.size();
    const std::size_t from = i;
    // The LF of a CR LF whose CR the general path put.
    if (afterCr_ && i < n && in[i] == '\n') return i;
    // The room ahead stays at least the bytes left to read (an eight-byte step writes
    // eight): a plain character writes one byte and reads at least one; only a lone LF or
    // CR writes more, and it is taken here only where the room allows.
    Reserve(n - i);
    char* const start = text_.data() + used_;
    char* const limit = text_.data() + text_.size();
    char* out = start;
    // The portable steps' output from here on: its unknown characters still to count and its
    // dropped marks to take out, before the vector steps write after it.
    char* stepped = out;
    while (true) {
      if (vectorSteps_) {
        out = Settle(stepped, out);
        const TArabicRun run = PutArabicRunAvx2(in + i, n - i, out, kArabicBlockBytes.Bytes.data(),
                                                kUnknownByte, kDroppedInTable);
        out += run.Written;
        i += run.Read;
        unknownCount_ += run.Unknown;
        droppedCount_ += run.Dropped;
        stepped = out;
      }
      // Eight bytes at a step while no character in them takes another path; after the
      // vector steps, only past what they stopped at.
      const std::size_t stepsEnd = vectorSteps_ ? i + 16 : n;
      std::uint64_t carried = 0;
      while (i + 8 < n && i < stepsEnd) {
        const TBlockPut put = PutPlainBlock(in + i, carried, out);
        out += put.Written;
        i += static_cast<std::size_t>(put.Read);
        if (put.Read < 8) break;
      }
      if (carried) ++i;  // the continuation byte of a character already put
      // One character at a time up to one that takes another path, and up to the last two
      // bytes; after the vector steps only one, which may be theirs again after it.
      std::uint8_t byte = 0;
      const std::size_t charsEnd = vectorSteps_ ? i + 1 : n;
      while (i + 1 < n && i < charsEnd && (byte = kPlainPairTable[Pair(in + i)]) != 0) {
        *out++ = static_cast<char>(byte);
        i += 1 + (in[i] >> 7);
      }
      if (i + 1 >= n) break;
      if (byte != 0) continue;
      const std::uint8_t lead = in[i];
      if ((lead == '\n' || lead == '\r') && limit - out > static_cast<std::ptrdiff_t>(n - i)) {
        out[0] = '\r';
        out[1] = '\n';
        out += 2;
        // A CR LF is one line end: its two bytes write two.
        i += lead == '\r' && in[i + 1] == '\n' ? 2 : 1;
      } else if (lead >= 0xF0 && !DecodeSequence(utf8, i).Fault) {
        *out++ = static_cast<char>(kUnknownByte);  // an emoji, say
        i += 4;
      } else {
        break;
      }
    }
    // Every character taken here ends a CR's wait for its LF.
    if (i != from) afterCr_ = false;
    used_ += static_cast<std::size_t>(Settle(stepped, out) - start);
    return i;
  }

  TInputText Take() {
    text_.resize(used_);
    if (lost_) {
      for (std::vector<char32_t>* chars : {&lost_->Unknown, &lost_->Dropped}) {
        std::sort(chars->begin(), chars->end());
        chars->erase(std::unique(chars->begin(), chars->end()), chars->end());
      }
    }
    return {std::move(text_), unknownCount_, droppedCount_};
  }

 private:
  void Reserve(std::size_t more) {
    if (text_.size() - used_ < more) text_.resize(std::max(text_.size() * 2, used_ + more));
  }

  void Emit(char byte) {
    Reserve(1);
    text_[used_++] = byte;
  }

  // A test per character in the portable steps, for the few that are unknown or dropped,
  // would cost every character: they are written as kUnknownByte and kDroppedInTable, then
  // counted and taken out here, in one pass over what the steps wrote (from to end), which
  // finds them many bytes at a time. Returns the new end.
  char* Settle(char* from, char* end) {
    if (end - from < 64) {  // after a vector step stopped: a character or a few bytes
      char* kept = from;
      for (char* p = from; p != end; ++p) {
        const auto byte = static_cast<std::uint8_t>(*p);
        unknownCount_ += byte == kUnknownByte;
        droppedCount_ += byte == kDroppedInTable;
        *kept = static_cast<char>(byte);
        kept += byte != kDroppedInTable;
      }
      return kept;
    }
    unknownCount_ += CountByte(from, end, kUnknownByte);
    char* const kept = RemoveDroppedMarks(from, end);
    droppedCount_ += static_cast<std::size_t>(end - kept);
    return kept;
  }

  // The first byte from p on before end that is the given one, else end.
  static char* Find(char* p, char* end, std::uint8_t byte) {
    void* found = std::memchr(p, byte, static_cast<std::size_t>(end - p));
    return found != nullptr ? static_cast<char*>(found) : end;
  }

  static std::size_t CountByte(char* from, char* end, std::uint8_t byte) {
    std::size_t count = 0;
    for (char* p = Find(from, end, byte); p != end; p = Find(p + 1, end, byte)) ++count;
    return count;
  }

  // Takes every kDroppedInTable out of the bytes from to end, moving the rest up; returns
  // their new end.
  static char* RemoveDroppedMarks(char* from, char* end) {
    char* kept = Find(from, end, kDroppedInTable);
    for (char* mark = kept; mark != end;) {
      char* const after = mark + 1;
      mark = Find(after, end, kDroppedInTable);
      std::memmove(kept, after, static_cast<std::size_t>(mark - after));
      kept += mark - after;
    }
    return kept;
  }

  void LineBreak() {
    Emit('\r');
    Emit('\n');
  }

  void PutLetter(char32_t c, char32_t source) {
    if (ComposeWithPrevious(c)) return;
    if (IsDroppedMark(c)) {
      ++droppedCount_;
      if (lost_) lost_->Dropped.push_back(source);
      return;
    }
    int byte = PunctuationFormByte(c);
    if (byte < 0) byte = UnicodeToWindows1256(c);
    if (byte < 0) byte = NumberFormByte(c);
    if (byte < 0) {
      PutUnknown(source);
      return;
    }
    Emit(static_cast<char>(byte));
  }

  // Windows-1256 has only the precomposed hamza and madda letters; a decomposed ALEF +
  // HAMZA ABOVE would otherwise lose its hamza to a space in the middle of the word.
  bool ComposeWithPrevious(char32_t mark) {
    if (!IsComposingMark(mark) || used_ == 0) return false;
    char& previous = text_[used_ - 1];
    const auto base = static_cast<std::uint8_t>(previous);
    std::uint8_t composed = 0;
    if (base == 0xC7) {  // ALEF with MADDA ABOVE, HAMZA ABOVE, HAMZA BELOW
      composed = mark == 0x0653 ? 0xC2 : mark == 0x0654 ? 0xC3 : 0xC5;
    } else if (base == 0xE6 && mark == 0x0654) {  // WAW WITH HAMZA ABOVE
      composed = 0xC4;
    } else if (base == 0xED && mark == 0x0654) {  // YEH WITH HAMZA ABOVE
      composed = 0xC6;
    }
    if (composed == 0) return false;
    previous = static_cast<char>(composed);
    return true;
  }

  std::string text_;  // sized ahead: only the first used_ bytes are output
  std::size_t used_ = 0;
  std::size_t unknownCount_ = 0;
  std::size_t droppedCount_ = 0;
  bool afterCr_ = false;
  bool vectorSteps_ = false;  // PutPlainRun takes the AVX2 steps where they apply
  TLostChars* lost_ = nullptr;
};

}  // namespace

std::string_view DescribeUtf8Fault(TUtf8Fault fault) {
  switch (fault) {
    case TUtf8Fault::StrayContinuation:
      return "continuation byte without a lead byte";
    case TUtf8Fault::InvalidByte:
      return "byte that never occurs in UTF-8";
    case TUtf8Fault::Truncated:
      return "truncated sequence";
    case TUtf8Fault::Overlong:
      return "overlong encoding";
    case TUtf8Fault::Surrogate:
      return "encoded surrogate";
    case TUtf8Fault::BeyondUnicode:
      return "code point above U+10FFFF";
  }
  return "invalid UTF-8";
}

TUtf8Input InputFromUtf8(std::string_view bytes, bool atTextStart) {
  return InputFromUtf8(bytes, atTextStart, TUtf8Steps::Fastest);
}

TUtf8Input InputFromUtf8(std::string_view bytes, bool atTextStart, TUtf8Steps steps) {
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  if (atTextStart && bytes.starts_with("\xEF\xBB\xBF")) i = 3;

  TEncoder encoder(n, nullptr, steps == TUtf8Steps::Fastest && HaveAvx2());
  while (i < n) {
    i = encoder.PutPlainRun(bytes, i);
    if (i == n) break;
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
      encoder.Put(lead);
      ++i;
      continue;
    }
    const TSequence sequence = DecodeSequence(bytes, i);
    if (sequence.Fault) return TUtf8Input{{}, TUtf8Error{i, *sequence.Fault}};
    encoder.Put(sequence.Char);
    i += sequence.Length;
  }
  return {encoder.Take(), std::nullopt};
}

namespace {

// The leads of eight bytes, one 64-bit word, as the top bit of each lead byte; nullopt
// unless all eight are ASCII, leads C2 to DF and continuation bytes, and each continuation
// follows a lead, the lead before the first byte given by leadBefore (its top bit). All
// eight bytes are looked at at once: each byte's top bit in a mask tells its kind. Every
// two-byte lead C2 to DF with a continuation byte is valid UTF-8 (see MakePlainPairTable);
// C0 and C1 never are.
std::optional<std::uint64_t> PlainLeads(const std::uint8_t* at, std::uint64_t leadBefore) {
  constexpr std::uint64_t kTop = 0x8080808080808080u;
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Fu;
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  const std::uint64_t high = w & kTop;       // 1xxxxxxx
  const std::uint64_t bit6 = w << 1 & kTop;  // x1xxxxxx
  const std::uint64_t bit5 = w << 2 & kTop;  // xx1xxxxx
  const std::uint64_t continuation = high & ~bit6;
  const std::uint64_t lead = high & bit6 & ~bit5;
  const std::uint64_t longer = high & bit6 & bit5;  // E0 to FF: longer sequences, or invalid
  // C0 and C1: leads whose bits 4 to 1 are all zero.
  const std::uint64_t bits4to1 = w & 0x1E1E1E1E1E1E1E1Eu;
  const std::uint64_t someOfThem = (((bits4to1 & kLow) + kLow) | bits4to1) & kTop;
  const std::uint64_t overlong = lead & ~someOfThem;
  if ((longer | overlong | (continuation ^ (lead << 8 | leadBefore))) != 0) return std::nullopt;
  return lead;
}

}  // namespace

std::optional<TUtf8Error> FindUtf8Error(std::string_view bytes) {
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;  // at a character boundary, but for a lead carried over
  static const bool avx2 = HaveAvx2();
  while (i < n) {
    if (avx2) i += ShortCharactersAvx2(in + i, n - i);
    // Arabic text is nearly all two-byte characters and ASCII, a block of eight at a step.
    // A character that runs past a block is carried into the next as its lead, so that
    // where a block begins never waits for the one before.
    std::uint64_t carried = 0;
    while (i + 8 <= n) {
      const std::optional<std::uint64_t> leads = PlainLeads(in + i, carried);
      if (!leads) break;
      carried = *leads >> 56 & 0x80;
      i += 8;
    }
    if (carried) --i;  // back to the lead
    // Anything else a character at a time, up to the next blocks.
    for (const std::size_t stop = std::min(n, i + 16); i < stop;) {
      if (in[i] < 0x80) {
        ++i;
        continue;
      }
      const TSequence sequence = DecodeSequence(bytes, i);
      if (sequence.Fault) return TUtf8Error{i, *sequence.Fault};
      i += sequence.Length;
    }
  }
  return std::nullopt;
}

namespace {

TInputText DecodeUtf16(std::u16string_view text, bool atTextStart, TLostChars* lost) {
  TEncoder encoder(text.size(), lost);
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t unit = text[i];
    if (atTextStart && i == 0 && unit == 0xFEFF) continue;
    if (unit < 0xD800 || unit > 0xDFFF) {
      encoder.Put(unit);
    } else if (unit <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      encoder.Put(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
      ++i;
    } else {
      encoder.PutUnknown(unit);
    }
  }
  return encoder.Take();
}

}  // namespace

TInputText InputFromUtf16(std::u16string_view text, bool atTextStart) {
  return DecodeUtf16(text, atTextStart, nullptr);
}

TLostChars LostInUtf16(std::u16string_view text) {
  TLostChars lost;
  DecodeUtf16(text, true, &lost);
  return lost;
}

TInputText InputFromWindows1256(std::string_view bytes) {
  TInputText out;
  if (bytes.empty()) return out;
  out.Text.reserve(bytes.size() + bytes.size() / 8);
  // The text between line breaks goes over whole; memchr finds the breaks many bytes at a
  // time. Each search starts past the last one found, so that a text with one kind of
  // break throughout is still read once.
  const char* const end = bytes.data() + bytes.size();
  const auto find = [end](const char* from, char c) {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return found != nullptr ? static_cast<const char*>(found) : end;
  };
  const char* p = bytes.data();
  const char* nextCr = find(p, '\r');
  const char* nextLf = find(p, '\n');
  while (true) {
    const char* const lineEnd = std::min(nextCr, nextLf);
    out.Text.append(p, static_cast<std::size_t>(lineEnd - p));
    if (lineEnd == end) break;
    out.Text.append("\r\n");
    p = lineEnd + (*lineEnd == '\r' && lineEnd + 1 != end && lineEnd[1] == '\n' ? 2 : 1);
    if (nextCr < p) nextCr = find(p, '\r');
    if (nextLf < p) nextLf = find(p, '\n');
  }
  return out;
}

}  // namespace zelvar
