#include "direct_convert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "two_bytes.h"
#include "zelvar/code_properties.h"
#include "zelvar/justify.h"
#include "zelvar/layout.h"
#include "zelvar/letters.h"

namespace zelvar {

namespace {

using Code = std::uint8_t;  // all 166 codes fit in a byte; 0 marks either end of the text
static_assert(LetterCount < 256);
constexpr Code kEnd = 0;

// Per code, in one byte: its properties (PropertiesOf) packed for the inner loops, and in
// the top two bits the kind of run it belongs to.
enum : std::uint8_t {
  kJoinsOnward = 1,   // a following code counts as joined to it
  kArabic = 2,        // a preceding code counts as joined to it
  kJoinedBefore = 4,  // as a ligature's preceding code, it joins
  kJoinedAfter = 8,   // as a ligature's following code, it joins
  kDigit = 16,
  kDigitRun = 32,  // a digit or a full stop: it continues a digit run
};
constexpr int kKindShift = 6;
constexpr unsigned kKindMask = 3u << kKindShift;
constexpr unsigned kLineBreakKind = unsigned{kLineBreak} << kKindShift;
constexpr std::uint8_t kNoRun = 3;  // the kind of kEnd, so that every run stops there

constexpr Code kSpecial = 255;  // no code: the byte needs a closer look
static_assert(LetterCount < kSpecial);

// Everything the conversion asks of a byte or a code, looked up once.
struct Tables {
  std::array<Code, 256> codeOfByte{};
  // The code of a byte by that byte and the next, read together as one 16-bit word (see
  // TwoBytes): its own code, or kSpecial where a ligature may begin with the two or the
  // byte begins a digit run. One load settles most bytes.
  std::array<Code, 65536> plainCode{};
  // The first ligature whose key begins with two bytes, or kEnd; the others with the
  // same two bytes follow it in index order through nextLigature.
  std::array<Code, 65536> ligatureOf{};
  std::array<Code, LetterCount + 1> nextLigature{};
  // Per ligature, bit joinedBefore + 2 * joinedAfter tells whether that context rejects it.
  std::array<std::uint8_t, LetterCount + 1> rejectedWhen{};
  // The space code joins nothing and counts as an other code, whatever its row says.
  std::array<std::uint8_t, LetterCount + 1> info{};
  // forms[code][joinedPrev + 2 * joinedNext]
  std::array<std::array<TBytes, 4>, LetterCount + 1> forms{};

  constexpr Tables() {
    for (int b = 0; b < 256; ++b) {
      codeOfByte[static_cast<std::size_t>(b)] =
          static_cast<Code>(CodeOfByte(static_cast<std::uint8_t>(b)));
    }
    info[kEnd] = kNoRun << kKindShift;
    for (TCode c = LetterCount; c >= 1; --c) {
      const TLetter& l = Letter(c);
      const auto i = static_cast<std::size_t>(c);
      if (l.Key.Size >= 2) {
        const auto pair = static_cast<std::size_t>(l.Key[0] << 8 | l.Key[1]);
        nextLigature[i] = ligatureOf[pair];
        ligatureOf[pair] = static_cast<Code>(c);
        for (unsigned context = 0; context < 4; ++context) {
          const bool rejected = LigatureRejected(l, context & 1, context & 2);
          rejectedWhen[i] |= static_cast<std::uint8_t>(rejected << context);
        }
      }
      const TCodeProperties& p = PropertiesOf(c);
      info[i] = static_cast<std::uint8_t>(
          (p.JoinsOnward ? kJoinsOnward : 0) | (p.Arabic ? kArabic : 0) |
          (p.JoinedBefore ? kJoinedBefore : 0) | (p.JoinedAfter ? kJoinedAfter : 0) |
          (p.Digit ? kDigit : 0) | (p.InNumber ? kDigitRun : 0) | p.RunKind << kKindShift);
      forms[i] = {ContextualForm(l, false, false), ContextualForm(l, true, false),
                  ContextualForm(l, false, true), ContextualForm(l, true, true)};
    }
    for (std::size_t pair = 0; pair < plainCode.size(); ++pair) {
      const auto first = static_cast<std::uint8_t>(pair >> 8);
      const Code c = codeOfByte[first];
      plainCode[TwoBytes(first, static_cast<std::uint8_t>(pair))] =
          ligatureOf[pair] != kEnd || (info[c] & kDigit) ? kSpecial : c;
    }
  }
};

// Made by the compiler: building the two 64 KB indexes at run time took longer than
// converting 100 KB, at every start of the command line.
constexpr Tables kTables;

constexpr const Tables& T() { return kTables; }

// The code at position a and the number of bytes it stands for: a ligature where its
// key matches and its context allows it, else the byte's own code. A ligature's key
// bytes all have entries of their own, so comparing its key with the text is comparing
// it with the codes.
struct Shaped {
  Code code;
  std::size_t length;
};
inline Shaped CodeAt(const Tables& t, const std::uint8_t* in, std::size_t n, std::size_t a) {
  if (a + 1 < n) {
    for (Code candidate = t.ligatureOf[static_cast<std::size_t>(in[a]) << 8 | in[a + 1]];
         candidate != kEnd; candidate = t.nextLigature[candidate]) {
      const TBytes& key = Letter(candidate).Key;
      const std::size_t len = key.Size;
      if (len > n - a) continue;
      std::size_t k = 2;  // the first two bytes matched already
      while (k < len && in[a + k] == key[k]) ++k;
      if (k < len) continue;
      // The first key that matches decides: if its context rejects it, no shorter
      // ligature is tried here.
      const unsigned before = a > 0 && (t.info[t.codeOfByte[in[a - 1]]] & kJoinedBefore);
      const unsigned after = a + len < n && (t.info[t.codeOfByte[in[a + len]]] & kJoinedAfter);
      if (t.rejectedWhen[candidate] >> (before | after << 1) & 1) break;
      return {candidate, len};
    }
  }
  return {t.codeOfByte[in[a]], 1};
}

// Characters to codes, with the ligatures applied and each digit run turned around. The
// codes stand between two kEnd marks, so that neighbours need no bounds checks; returns
// their number, without the marks.
std::size_t ShapeCodes(std::string_view text, std::vector<Code>& codes) {
  const Tables& t = T();
  const auto* in = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  codes.resize(n + 2);
  Code* out = codes.data();
  out[0] = kEnd;
  std::size_t m = 1;
  for (std::size_t a = 0; a < n;) {
    if (a + 1 < n) {
      if (const Code c = t.plainCode[TwoBytes(in + a)]; c != kSpecial) {
        out[m++] = c;
        ++a;
        continue;
      }
    }
    const Shaped first = CodeAt(t, in, n, a);
    a += first.length;
    const std::size_t run = m;
    out[m++] = first.code;
    if (t.info[first.code] & kDigit) {
      // Digits and full stops continue the run; the first other code ends it.
      while (a < n) {
        const Shaped next = CodeAt(t, in, n, a);
        if (!(t.info[next.code] & kDigitRun)) break;
        out[m++] = next.code;
        a += next.length;
      }
      std::reverse(out + run, out + m);
    }
  }
  out[m] = kEnd;
  return m - 1;
}

}  // namespace

// Lines are written out as soon as their end is known, so that besides the codes only
// the current line is held: a copy of the text per stage costs more in fresh memory
// than the conversion itself.
//
// A line shows its runs last to first and each run's codes last to first: its codes in
// reverse order, digit runs having been turned around before. So the codes are read in
// order and their glyphs written backwards, from the top of a buffer down, and the
// current line always lies in one piece, below the top, ready to be copied out or
// justified where it stands.
void ConvertAdditive(std::string_view Text, const TAdvances& Advances, std::int32_t Width,
                     bool DoJustify, std::string& Result) {
  Result.clear();
  if (Text.empty()) return;
  const Tables& t = T();

  std::vector<Code> codes;
  const std::size_t n = ShapeCodes(Text, codes);
  const Code* code = codes.data() + 1;

  // Every form of every code in this font: its bytes, its length and its width. The
  // bytes are right-aligned, so that the writer stores two bytes below its position
  // for every glyph and steps down by the glyph's length: a one-byte glyph leaves a
  // stray byte below the line, which the next glyph overwrites.
  struct Glyph {
    std::int64_t width;
    std::array<char, 2> bytes;
    std::uint8_t size;
    bool lineBreak;  // shows nothing, and ends its line
  };
  std::array<std::array<Glyph, 4>, LetterCount + 1> glyph{};
  for (std::size_t c = 1; c <= LetterCount; ++c) {
    for (std::size_t f = 0; f < 4; ++f) {
      const TBytes& g = t.forms[c][f];
      Glyph& out = glyph[c][f];
      if ((t.info[c] & kKindMask) == kLineBreakKind) {
        out.lineBreak = true;
        continue;
      }
      out.size = g.Size;
      out.width =
          (g.Size > 0 ? std::int64_t{Advances[g[0]]} : 0) + (g.Size > 1 ? Advances[g[1]] : 0);
      out.bytes = {static_cast<char>(g.Size > 1 ? g[0] : 0),
                   static_cast<char>(g.Size > 0 ? g[g.Size - 1] : 0)};
    }
  }

  Result.reserve(Text.size() + Text.size() / 4);
  // Room for every glyph as two bytes and the stray byte of the lowest one, left
  // uninitialised: only the top, as long as the longest line, is ever written.
  const std::unique_ptr<char[]> buffer(new char[2 * n + 1]);
  char* const top = buffer.get() + 2 * n + 1;
  char* pos = top;  // the current line is [pos, top)
  // Ends every line but the last; a line that the width ended is widened.
  auto emit = [&](const char* from, bool justify, std::int64_t lineWidth) {
    const std::string_view line(from, static_cast<std::size_t>(top - from));
    if (justify && DoJustify) {
      AppendJustifiedLine(line, lineWidth, Advances, Width, Result);
    } else {
      Result.append(line);
    }
    Result.append("\r\n", 2);
  };

  // Copied next to the glyphs, so that the loop below addresses both from the stack
  // instead of holding two more pointers in registers.
  const std::array<std::uint8_t, LetterCount + 1> info = t.info;
  // The glyph of the code at k, in the form its neighbours call for.
  auto glyphAt = [&](const Code* k) -> const Glyph& {
    return glyph[*k][(info[k[-1]] & kJoinsOnward) | (info[k[1]] & kArabic)];
  };

  // One flat loop over the codes: where a run ends depends on the text and would be
  // mispredicted at almost every word as a branch, so run ends are computed, and only
  // the rare events (a line full, a line break) take a branch. Widths are running totals
  // over the whole text; a line's width is the difference of two of them.
  //
  // A width equal to the limit already counts as too wide, so that at the lowest Width
  // every run ends a line; a line break then still ends the (empty) line that the width
  // break began.
  auto fullAt = [Width](std::int64_t lineStart) {
    return Width == std::numeric_limits<std::int32_t>::min()
               ? std::numeric_limits<std::int64_t>::min()
               : lineStart + Width;
  };
  std::int64_t total = 0;
  std::int64_t lineStart = 0;
  std::int64_t full = fullAt(0);  // the total at which the current line is full
  // The codes end with kEnd, which no code of the text equals.
  for (const Code* c = code; *c != kEnd; ++c) {
    const Glyph& g = glyphAt(c);
    std::memcpy(pos - 2, g.bytes.data(), 2);
    pos -= g.size;
    total += g.width;
    // Only a full line or a line break leads in here; a line fills up inside its last
    // run, whose end is then awaited.
    if (__builtin_expect(unsigned{total >= full} | unsigned{g.lineBreak}, 0)) {
      // A run ends where the kind changes; each line break is a run of its own.
      const unsigned kind = info[*c] & kKindMask;
      if (g.lineBreak || (info[c[1]] & kKindMask) != kind) {
        if (total >= full) {
          // The run that ends here begins the next line; found again by going back.
          char* runTop = pos;
          std::int64_t runStart = total;
          if (!g.lineBreak) {
            for (const Code* k = c; (info[*k] & kKindMask) == kind; --k) {
              runTop += glyphAt(k).size;
              runStart -= glyphAt(k).width;
            }
          }
          emit(runTop, true, runStart - lineStart);
          const auto size = static_cast<std::size_t>(runTop - pos);
          std::memmove(top - size, pos, size);
          pos = top - size;
          lineStart = runStart;
          full = fullAt(lineStart);
        }
        if (g.lineBreak) {
          emit(pos, false, 0);
          pos = top;
          lineStart = total;
          full = fullAt(lineStart);
        }
      }
    }
  }
  Result.append(pos, static_cast<std::size_t>(top - pos));
}

}  // namespace zelvar
