#include "direct_convert.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "justify.h"
#include "layout.h"
#include "letters.h"
#include "line_breaks.h"

namespace zelvar {

namespace {

using Code = std::uint8_t;  // all 166 codes fit in a byte; 0 marks either end of the text
static_assert(LetterCount < 256);
constexpr Code kEnd = 0;
constexpr std::uint8_t kNoRun = 3;  // the kind of kEnd, so that every run stops there

// Per code, in one byte: what its neighbours and the digit runs ask of it.
enum : std::uint8_t {
  kJoinsOnward = 1,   // a following code counts as joined to it
  kArabic = 2,        // a preceding code counts as joined to it
  kJoinedBefore = 4,  // as a ligature's preceding code, it joins
  kJoinedAfter = 8,   // as a ligature's following code, it joins
  kDigit = 16,
  kDigitRun = 32,  // a digit or a full stop: it continues a digit run
};

// Everything the conversion asks of a byte or a code, looked up once.
struct Tables {
  std::array<Code, 256> codeOfByte{};
  // Ligatures by their first two bytes (a byte per pair: a load is cheaper than a bit
  // test); candidates of one first byte in index order.
  std::array<std::array<bool, 256>, 256> ligatureStarts{};
  std::array<std::vector<Code>, 256> ligaturesByFirst;
  // The space code joins nothing and counts as an other code, whatever its row says.
  std::array<std::uint8_t, LetterCount + 1> flags{};
  std::array<std::uint8_t, LetterCount + 1> kind{};
  // forms[code][joinedPrev + 2 * joinedNext]
  std::array<std::array<TBytes, 4>, LetterCount + 1> forms{};

  Tables() {
    for (int b = 0; b < 256; ++b) {
      codeOfByte[static_cast<std::size_t>(b)] =
          static_cast<Code>(CodeOfByte(static_cast<std::uint8_t>(b)));
    }
    kind[kEnd] = kNoRun;
    for (TCode c = 1; c <= LetterCount; ++c) {
      const TLetter& l = Letter(c);
      const auto i = static_cast<std::size_t>(c);
      if (l.Key.Size >= 2) {
        ligatureStarts[l.Key[0]][l.Key[1]] = true;
        ligaturesByFirst[l.Key[0]].push_back(static_cast<Code>(c));
      }
      const bool known = c != UnknownCode;
      const bool digit = l.Key[0] >= 0x30 && l.Key[0] <= 0x39;
      flags[i] = static_cast<std::uint8_t>(
          (known && l.Arabic && !l.NoJoinNext ? kJoinsOnward : 0) |
          (known && l.Arabic ? kArabic : 0) | (known && !l.NoJoinNext ? kJoinedBefore : 0) |
          (known && !l.NoJoinPrev ? kJoinedAfter : 0) | (digit ? kDigit : 0) |
          (digit || l.Key[0] == 0x2E ? kDigitRun : 0));
      kind[i] = !known             ? kOtherRun
                : l.Key[0] == 0x0D ? kLineBreak
                : l.Arabic         ? kArabicRun
                                   : kOtherRun;
      forms[i] = {l.Isolated, l.Final, l.Initial, l.Medial};
    }
  }
};

const Tables& T() {
  static const Tables tables;
  return tables;
}

// The ligature that stands at position a, or 0. A ligature's key bytes all have entries
// of their own, so comparing its key with the text is comparing it with the codes.
Code LigatureAt(const Tables& t, const std::uint8_t* in, std::size_t n, std::size_t a) {
  if (a + 1 >= n || !t.ligatureStarts[in[a]][in[a + 1]]) return 0;
  for (Code candidate : t.ligaturesByFirst[in[a]]) {
    const TLetter& entry = Letter(candidate);
    const std::size_t len = entry.Key.Size;
    if (len > n - a) continue;
    std::size_t k = 1;  // the first byte matched already
    while (k < len && in[a + k] == entry.Key[k]) ++k;
    if (k < len) continue;
    // The first key that matches decides: if its context rejects it, no shorter
    // ligature is tried here.
    const bool before = a > 0 && (t.flags[t.codeOfByte[in[a - 1]]] & kJoinedBefore);
    const bool after = a + len < n && (t.flags[t.codeOfByte[in[a + len]]] & kJoinedAfter);
    const bool rejected = (entry.Before == 'y' && !before) || (entry.Before == 'n' && before) ||
                          (entry.After == 'y' && !after) || (entry.After == 'n' && after);
    return rejected ? 0 : candidate;
  }
  return 0;
}

// Characters to codes, with the ligatures applied and each digit run turned around as
// soon as it ends. The codes stand between two kEnd marks, so that neighbours need no
// bounds checks.
void ShapeCodes(std::string_view text, std::vector<Code>& codes) {
  const Tables& t = T();
  const auto* in = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  codes.resize(n + 2);
  codes[0] = kEnd;
  std::size_t m = 1;
  std::size_t digits = 0;  // where the open digit run begins, or 0
  auto closeDigits = [&] {
    std::reverse(codes.begin() + static_cast<std::ptrdiff_t>(digits),
                 codes.begin() + static_cast<std::ptrdiff_t>(m));
    digits = 0;
  };
  for (std::size_t a = 0; a < n;) {
    Code c = LigatureAt(t, in, n, a);
    if (c) {
      a += Letter(c).Key.Size;
    } else {
      c = t.codeOfByte[in[a++]];
    }
    const std::uint8_t f = t.flags[c];
    if (digits && !(f & kDigitRun)) closeDigits();
    if (!digits && (f & kDigit)) digits = m;
    codes[m++] = c;
  }
  if (digits) closeDigits();
  codes[m++] = kEnd;
  codes.resize(m);
}

}  // namespace

// Lines are written out as soon as their end is known, so that besides the codes only
// the current line is held: a copy of the text per stage costs more in fresh memory
// than the conversion itself.
void ConvertAdditive(std::string_view Text, const TAdvances& Advances, std::int32_t Width,
                     bool DoJustify, std::string& Result) {
  Result.clear();
  if (Text.empty()) return;
  const Tables& t = T();

  std::vector<Code> codes;
  ShapeCodes(Text, codes);
  const Code* code = codes.data() + 1;
  const std::size_t n = codes.size() - 2;

  // Every form of every code in this font: its bytes, its length and its width.
  struct Glyph {
    std::uint8_t bytes[2];
    std::uint8_t size;
    std::int32_t width;
  };
  std::array<std::array<Glyph, 4>, LetterCount + 1> glyph{};
  for (std::size_t c = 1; c <= LetterCount; ++c) {
    for (std::size_t f = 0; f < 4; ++f) {
      const TBytes& g = t.forms[c][f];
      glyph[c][f] = {{g[0], g[1]}, g.Size, Advances[g[0]] + (g.Size > 1 ? Advances[g[1]] : 0)};
    }
  }

  Result.reserve(Text.size() + Text.size() / 4);
  // The current line's runs in reading order, each in visual order. Room for every glyph
  // as two bytes, left uninitialised: only the front, as long as the longest line, is
  // ever written, since each finished line makes way for the next.
  const std::unique_ptr<char[]> line(new char[2 * n + 1]);
  std::size_t lineSize = 0;
  std::vector<std::size_t> runEnds;  // where each run of the current line ends in `line`
  std::string visual;
  bool first = true;
  // Writes the first `runs` runs of the current line, the last of them leftmost.
  auto emit = [&](std::size_t runs, bool justify, std::int64_t lineWidth) {
    if (!first) Result += "\r\n";
    first = false;
    justify = justify && DoJustify;
    std::string& out = justify ? visual : Result;
    if (justify) visual.clear();
    for (std::size_t k = runs; k-- > 0;) {
      const std::size_t begin = k == 0 ? 0 : runEnds[k - 1];
      out.append(line.get() + begin, runEnds[k] - begin);
    }
    if (justify) AppendJustifiedLine(visual, lineWidth, Advances, Width, Result);
  };
  // The run just added begins the next line.
  auto keepLastRun = [&](std::size_t begin) {
    std::copy(line.get() + begin, line.get() + lineSize, line.get());
    lineSize -= begin;
    runEnds.assign(1, lineSize);
  };

  std::int64_t sinceBreak = 0;  // the joined width of the runs since the last break
  for (std::size_t i = 0; i < n;) {
    const std::uint8_t kind = t.kind[code[i]];
    std::size_t end = i + 1;
    const std::size_t begin = lineSize;
    std::int64_t width = 0;
    if (kind != kLineBreak) {
      while (t.kind[code[end]] == kind) ++end;
      // The run's glyphs last code first, each in the form its neighbours call for.
      char* out = line.get() + begin;
      for (std::size_t k = end; k-- > i;) {
        const std::size_t form = (t.flags[code[k - 1]] & kJoinsOnward) |  // joined before
                                 (t.flags[code[k + 1]] & kArabic);        // joined after
        const Glyph& g = glyph[code[k]][form];
        out[0] = static_cast<char>(g.bytes[0]);
        out[1] = static_cast<char>(g.bytes[1]);
        out += g.size;
        width += g.width;
      }
      lineSize = static_cast<std::size_t>(out - line.get());
    }
    runEnds.push_back(lineSize);
    sinceBreak += width;
    // A width equal to the limit already counts as too wide; a line break then still
    // ends the (empty) line that the width break began.
    if (ClampToInteger(sinceBreak) >= Width) {
      emit(runEnds.size() - 1, true, sinceBreak - width);
      keepLastRun(begin);
      sinceBreak = width;
    }
    if (kind == kLineBreak) {
      emit(runEnds.size() - 1, false, 0);
      keepLastRun(lineSize);
      sinceBreak = 0;
    }
    i = end;
  }
  emit(runEnds.size(), false, 0);
}

}  // namespace zelvar
