#include "zelvar/justify.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "two_bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvar {

namespace {

bool Reached(std::int64_t width, std::int32_t target) { return ClampToInteger(width) >= target; }

// The line is measured after every kashida, as a font that is not additive requires.
// A whole pass of kashidas that leaves the line no wider means that more of them never
// would: the line is then left as it was given instead of growing for ever.
//
// No line gets more kashidas than what can reach the width would take if each added its
// own width, however the font measures joined strings.
TJustified JustifyMeasured(std::string_view line, const TFont& font, std::int32_t width,
                           std::string& result) {
  std::string copy(line);
  int counter = 0;
  bool inserted = false;
  std::int64_t passStart = font.TextWidth(copy);
  const char kashidaGlyph = static_cast<char>(KashidaGlyph);
  const std::int64_t kashida = font.TextWidth(std::string_view(&kashidaGlyph, 1));
  const std::int64_t most =
      kashida > 0 ? std::max<std::int64_t>(0, (width - passStart + kashida - 1) / kashida) : 0;
  if (most > 0) {
    const auto points =
        std::count_if(KashidaPoints.begin(), KashidaPoints.end(),
                      [&](const TBytes& p) { return line.find(p.View()) != line.npos; });
    if (points > 0 &&
        (line.size() > LongestJustifiedLine || most > MostKashidasPerPoint * points)) {
      result = std::move(copy);
      return TJustified::LeftShort;
    }
  }
  std::int64_t count = 0;
  for (;;) {
    const std::int64_t current = font.TextWidth(copy);
    if (Reached(current, width) || count == most) break;
    if (++counter == KashidaPointCount + 1) {
      if (!inserted) break;
      if (current <= passStart) {
        copy.assign(line);
        result = std::move(copy);
        return TJustified::AsGiven;
      }
      passStart = current;
      counter = 1;
    }
    const std::size_t at = copy.find(KashidaPoints[static_cast<std::size_t>(counter - 1)].View());
    if (at != std::string::npos) {
      copy.insert(at, 1, static_cast<char>(KashidaGlyph));
      inserted = true;
      ++count;
    }
  }
  result = std::move(copy);
  return count > 0 ? TJustified::Widened : TJustified::AsGiven;
}

// Counting the kashidas instead of inserting them one at a time relies on two properties
// of the points. A one-byte point is never the first byte of a two-byte point, so at
// most one point begins at any position. And no point begins with the second byte of a
// two-byte point, so no kashida ever goes between the two bytes of an occurrence: every
// point keeps its first occurrence for good (a kashida can separate bytes but never
// join them into a new occurrence, since no point holds its byte).
constexpr bool PointsKeepTheirPlaces() {
  for (const TBytes& p : KashidaPoints) {
    if (p.Size != 1 && p.Size != 2) return false;
    if (p[0] == KashidaGlyph || p[p.Size - 1] == KashidaGlyph) return false;
    for (const TBytes& q : KashidaPoints) {
      if (p.Size == 1 && q.Size == 2 && p[0] == q[0]) return false;
      if (p.Size == 2 && q[0] == p[1]) return false;
    }
  }
  return true;
}
static_assert(PointsKeepTheirPlaces(), "a point can lose its first occurrence");
static_assert(KashidaPointCount < 63, "point indices must leave room for kNoPoint");

constexpr std::uint8_t kNoPoint = 63;

// The point that begins at a byte: by the byte and the next, read as one word, or by
// the byte alone for the last byte of a line.
struct PointIndex {
  std::array<std::uint8_t, 256> last;    // a one-byte point, or kNoPoint
  std::array<std::uint8_t, 65536> pair;  // any point, by TwoBytes, or kNoPoint
  constexpr PointIndex() : last{}, pair{} {
    last.fill(kNoPoint);
    pair.fill(kNoPoint);
    for (std::size_t k = 0; k < KashidaPointCount; ++k) {
      const TBytes& p = KashidaPoints[k];
      for (int second = 0; second < 256; ++second) {
        if (p.Size == 1 || p[1] == second) {
          pair[TwoBytes(p[0], static_cast<std::uint8_t>(second))] = static_cast<std::uint8_t>(k);
        }
      }
      if (p.Size == 1) last[p[0]] = static_cast<std::uint8_t>(k);
    }
  }
};

// Made by the compiler, as the single pass's indexes are.
constexpr PointIndex kPoints;

// How many points a line holds, from their bits. std::popcount is a library call on
// processors without the instruction, which is more than this costs.
constexpr int PointCount(std::uint64_t bits) {
  bits -= bits >> 1 & 0x5555555555555555;
  bits = (bits & 0x3333333333333333) + (bits >> 2 & 0x3333333333333333);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<int>((bits * 0x0101010101010101) >> 56);
}
static_assert(PointCount(0) == 0 && PointCount(0b1011) == 3 && PointCount(~std::uint64_t{0}) == 64);

// A point's place before the line is read.
constexpr std::uint32_t kNowhere = ~std::uint32_t{0};
// The places looked at for the points, a whole number of four.
constexpr std::size_t kPlaceWords = (KashidaPointCount + 3) / 4 * 4;
static_assert(kPlaceWords <= kNoPoint, "the places looked at must not hold kNoPoint's");

// The points whose place is not kNowhere, as bits; places is aligned to 16 bytes. With
// SSE2, sixteen places a step: a place is far below 2^31 and kNowhere has its top bit
// set, and narrowing with saturation keeps that bit, down to one byte a place, whose top
// bits are then gathered at once. That costs less than a bit set for every byte of the
// line.
inline std::uint64_t PointsPlaced(const std::uint32_t* places) {
  assert(reinterpret_cast<std::uintptr_t>(places) % 16 == 0);
#if defined(__SSE2__)
  static_assert(LongestJustifiedLine < (std::size_t{1} << 31) && kPlaceWords <= 48);
  const auto* vectors = reinterpret_cast<const __m128i*>(places);
  const auto four = [&](std::size_t v) {
    return 4 * v < kPlaceWords ? _mm_load_si128(vectors + v) : _mm_set1_epi32(-1);
  };
  // The bits of sixteen places from the v-th four on that are kNowhere.
  const auto absent = [&](std::size_t v) {
    const __m128i low = _mm_packs_epi32(four(v), four(v + 1));
    const __m128i high = _mm_packs_epi32(four(v + 2), four(v + 3));
    return std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)))};
  };
  const std::uint64_t bits = absent(0) | absent(4) << 16 | absent(8) << 32;
  return ~bits & ((std::uint64_t{1} << KashidaPointCount) - 1);
#else
  std::uint64_t bits = 0;
  for (std::size_t k = 0; k < KashidaPointCount; ++k) {
    bits |= std::uint64_t{places[k] != kNowhere} << k;
  }
  return bits;
#endif
}

// What follows a line that the single pass hands over in place (see AppendLine).
template <bool InPlace>
constexpr std::string_view kLineEndOf = InPlace ? "\r\n" : "";

// Appends line with each place's kashidas before it: eachPlace(widen) calls
// widen(place, kashidas) for the places in order. InPlace as for AppendLine. Inlined
// where it is called, so that the marks of a short line stay in registers.
template <bool InPlace, class TEachPlace>
__attribute__((always_inline)) inline TJustified AppendWidened(std::string_view line,
                                                               std::int64_t total, std::string& out,
                                                               const TSpill* spill,
                                                               TEachPlace&& eachPlace) {
  static constexpr std::string_view kLineEnd = kLineEndOf<InPlace>;
  const std::size_t n = line.size();
  // A line this long (only a width of millions of pixels makes one) goes out in parts.
  constexpr std::size_t kSpillSize = 1 << 20;
  if (spill && n + static_cast<std::size_t>(total) > kSpillSize) {
    std::size_t from = 0;
    eachPlace([&](std::size_t at, std::size_t pointKashidas) {
      out.append(line.substr(from, at - from));
      from = at;
      out.append(pointKashidas, static_cast<char>(KashidaGlyph));
      if (out.size() >= kSpillSize) (*spill)(out);
    });
    out.append(line.substr(from));
    if constexpr (InPlace) out.append(kLineEnd);
    return TJustified::Widened;
  }

  // The pieces between kashidas are a few bytes each: they are read from the line, or a
  // copy of it, with room after it and stored sixteen bytes at a time, and a point's
  // kashidas all at once, into slack that the next piece overwrites or the final size
  // cuts off. No call and no test of the line's end is left in the loop. The widened line
  // is put together on the stack and appended whole, so that Out is not first filled with
  // zeros.
  constexpr std::size_t kChunk = 16;
  static_assert(2 * kChunk <= JustifyReadsPastLine);
  constexpr std::size_t kSlack = std::max<std::size_t>(2 * kChunk, MostKashidasPerPoint);
  const std::size_t size = n + static_cast<std::size_t>(total);
  const std::size_t sizeWithEnd = size + kLineEnd.size();
  std::array<char, 1024> shortCopy;
  std::array<char, 2048> shortWidenedLine;
  std::vector<char> longBuffers;
  const char* source = line.data();
  char* result = shortWidenedLine.data();
  const std::size_t copySize = InPlace ? 0 : n + 2 * kChunk;
  if (copySize > shortCopy.size() || sizeWithEnd + kSlack > shortWidenedLine.size()) {
    longBuffers.resize(copySize + sizeWithEnd + kSlack);
    result = longBuffers.data() + copySize;
    if constexpr (!InPlace) {
      std::memcpy(longBuffers.data(), line.data(), n);
      source = longBuffers.data();
    }
  } else if constexpr (!InPlace) {
    std::memcpy(shortCopy.data(), line.data(), n);
    source = shortCopy.data();
  }
  char* to = result;
  std::size_t from = 0;
  // Two chunks are stored whatever the piece's length, into slack where it is shorter:
  // few pieces are longer, so the loop's exit is seldom guessed wrong.
  auto copy = [&](std::size_t end) {
    const std::size_t length = end - from;
    std::memcpy(to, source + from, kChunk);
    std::memcpy(to + kChunk, source + from + kChunk, kChunk);
    for (std::size_t done = 2 * kChunk; done < length; done += kChunk) {
      std::memcpy(to + done, source + from + done, kChunk);
    }
    to += length;
  };
  eachPlace([&](std::size_t at, std::size_t pointKashidas) {
    copy(at);
    from = at;
    std::memset(to, KashidaGlyph, kSlack);
    to += pointKashidas;
  });
  copy(n);
  if constexpr (InPlace) std::memcpy(to, kLineEnd.data(), kLineEnd.size());
  out.append(result, sizeWithEnd);
  return TJustified::Widened;
}

// The measured loop tries the points in turn and puts a kashida before the first
// occurrence of each one the line holds, until the line reaches the width. Since every
// point keeps its first occurrence (see PointsKeepTheirPlaces), the k-th kashida goes
// before the first occurrence of the (k mod P)-th of the P points that occur, and the
// loop stops after the fewest kashidas that reach the width: the number of kashidas each
// point gets follows from that number alone.
//
// InPlace, the line has JustifyReadsPastLine readable bytes after it and is read where it
// stands, and its line end goes out with it.
template <bool InPlace>
TJustified AppendLine(std::string_view line, std::int64_t lineWidth, const TAdvances& advances,
                      std::int32_t width, std::string& out, const TSpill* spill) {
  static constexpr std::string_view kLineEnd = kLineEndOf<InPlace>;
  // Captures nothing: captures would be set up on every line, widened or not.
  const auto asGiven = [](std::string_view given, std::string& to, TJustified done) {
    to.append(given);
    to.append(kLineEnd);
    return done;
  };
  const std::int64_t kashida = advances[KashidaGlyph];
  if (Reached(lineWidth, width) || kashida <= 0) return asGiven(line, out, TJustified::AsGiven);
  const std::size_t n = line.size();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
  const PointIndex& points = kPoints;
  if (n > LongestJustifiedLine) {
    // Too long to be drawn out: left short, if a kashida could widen it at all.
    for (std::size_t j = 0; j < n; ++j) {
      if ((j + 1 < n ? points.pair[TwoBytes(bytes + j)] : points.last[bytes[j]]) != kNoPoint) {
        return asGiven(line, out, TJustified::LeftShort);
      }
    }
    return asGiven(line, out, TJustified::AsGiven);
  }
  // Where each point first occurs: read from the line's end back to its start, every
  // byte writes its place over the one of the same point further right. A byte that
  // begins no point writes under kNoPoint, so that no byte needs a branch of its own.
  // The points that occur are those whose place is no longer kNowhere.
  alignas(16) std::array<std::uint32_t, kNoPoint + 1> firstAt;
  std::fill_n(firstAt.begin(), kPlaceWords, kNowhere);
  if (n > 0) firstAt[points.last[bytes[n - 1]]] = static_cast<std::uint32_t>(n - 1);
  for (std::size_t j = n > 0 ? n - 1 : 0; j-- > 0;) {
    firstAt[points.pair[TwoBytes(bytes + j)]] = static_cast<std::uint32_t>(j);
  }
  std::uint64_t present = PointsPlaced(firstAt.data());
  if (present == 0) return asGiven(line, out, TJustified::AsGiven);

  // Not reached, the line is narrower than the width: at least one kashida is needed.
  const std::int64_t total = (static_cast<std::int64_t>(width) - lineWidth + kashida - 1) / kashida;
  const int count = PointCount(present);
  if (total > MostKashidasPerPoint * count) return asGiven(line, out, TJustified::LeftShort);
  // Within the bound the numbers are small: the narrower division is the cheaper one.
  const auto kashidas = static_cast<std::uint32_t>(total);
  const auto each = kashidas / static_cast<std::uint32_t>(count);
  const auto extra = kashidas % static_cast<std::uint32_t>(count);
  // Every point that gets kashidas gets `least`, and the first `more` of them in trying
  // order one more: all points, or the first few when there are fewer kashidas than
  // points.
  const std::uint32_t least = each > 0 ? each : 1;
  const std::uint32_t more = each > 0 ? extra : 0;
  const std::uint32_t widenedCount = each > 0 ? static_cast<std::uint32_t>(count) : extra;
  assert(least + (more > 0) <= MostKashidasPerPoint);
  // The widened points' places are marked as bits over the line, and those of the points
  // that get one more over a copy of it: read in order, the marks give the order the
  // kashidas are written in, with no comparison whose outcome the processor would have to
  // guess. Never more ranks than points: the word looked into is never empty, which the
  // compiler is told by a count of zeros that may not be asked of an empty word.
  if (n < 64) {
    // One word of each, which stays in a register.
    std::uint64_t widened = 0;
    std::uint64_t oneMore = 0;
    for (std::uint32_t rank = 0; rank < widenedCount; ++rank, present &= present - 1) {
      const std::uint64_t bit = std::uint64_t{1}
                                << firstAt[static_cast<std::size_t>(__builtin_ctzll(present))];
      widened |= bit;
      oneMore |= rank < more ? bit : 0;
    }
    return AppendWidened<InPlace>(line, total, out, spill, [&](auto&& widen) {
      for (std::uint64_t bits = widened; bits != 0; bits &= bits - 1) {
        const auto b = static_cast<unsigned>(std::countr_zero(bits));
        widen(b, least + (oneMore >> b & 1));
      }
    });
  }
  const std::size_t wordCount = n / 64 + 1;
  std::array<std::uint64_t, 8> shortWidened{};  // a line of up to 511 bytes
  std::array<std::uint64_t, 8> shortOneMore{};
  std::vector<std::uint64_t> longLine;
  std::uint64_t* widened = shortWidened.data();
  std::uint64_t* oneMore = shortOneMore.data();
  if (wordCount > shortWidened.size()) {
    longLine.assign(2 * wordCount, 0);
    widened = longLine.data();
    oneMore = widened + wordCount;
  }
  for (std::uint32_t rank = 0; rank < widenedCount; ++rank, present &= present - 1) {
    const auto k = static_cast<std::size_t>(__builtin_ctzll(present));
    const std::uint32_t at = firstAt[k];
    const std::uint64_t bit = std::uint64_t{1} << (at % 64);
    widened[at / 64] |= bit;
    oneMore[at / 64] |= rank < more ? bit : 0;
  }
  return AppendWidened<InPlace>(line, total, out, spill, [&](auto&& widen) {
    for (std::size_t w = 0; w < wordCount; ++w) {
      for (std::uint64_t bits = widened[w]; bits != 0; bits &= bits - 1) {
        const auto b = static_cast<unsigned>(std::countr_zero(bits));
        widen(w * 64 + b, least + (oneMore[w] >> b & 1));
      }
    }
  });
}

}  // namespace

TJustified AppendJustifiedLine(std::string_view Line, std::int64_t LineWidth,
                               const TAdvances& Advances, std::int32_t Width, std::string& Out,
                               const TSpill* Spill) {
  return AppendLine<false>(Line, LineWidth, Advances, Width, Out, Spill);
}

TJustified AppendJustifiedLineInPlace(std::string_view Line, std::int64_t LineWidth,
                                      const TAdvances& Advances, std::int32_t Width,
                                      std::string& Out, const TSpill* Spill) {
  return AppendLine<true>(Line, LineWidth, Advances, Width, Out, Spill);
}

TJustified JustifyLine(std::string_view Line, const TFont& Font, std::int32_t Width,
                       std::string& Result) {
  if (Font.HasKashidaGlyph()) return JustifyMeasured(Line, Font, Width, Result);
  Result = std::string(Line);
  return TJustified::AsGiven;
}

TJustified JustifyLine(std::string_view Line, const TAdvances& Advances, std::int32_t Width,
                       std::string& Result) {
  std::string out;  // Line may view Result itself
  const TJustified done =
      AppendJustifiedLine(Line, SumOfAdvances(Line, Advances), Advances, Width, out);
  Result = std::move(out);
  return done;
}

}  // namespace zelvar
