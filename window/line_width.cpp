#include "line_width.h"

#include <bit>
#include <cstdint>

namespace zelvar {

namespace {

// The widths users' line breaks were set at come from three steps, each rounded to a
// 64-bit significand, round to nearest even: q = (TrackWidth - 30) / 60, p = Position * q,
// s = p + 15; then s truncated toward zero. Where the exact sum is a whole number the
// rounding decides the last pixel (282 wide at 25: exactly 120, rounded just below it, so
// 163, where double precision gives 162). The rounding is done here on exact integers, so
// that it does not depend on what long double is on the machine at hand.
__extension__ using U128 = unsigned __int128;

// A number Sign * Magnitude * 2^Exponent.
struct Extended {
  bool Negative = false;
  std::uint64_t Magnitude = 0;
  int Exponent = 0;
};

int BitLength(U128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// Num / 2^DenShift rounded to a 64-bit significand, to nearest, ties to even. Num stays
// below 2^100 for every track width a screen can hold.
Extended Round64(bool negative, U128 num, int denShift) {
  if (num == 0) return {};
  const int excess = BitLength(num) - 64;
  if (excess <= 0) return {negative, static_cast<std::uint64_t>(num), -denShift};
  const U128 half = U128{1} << (excess - 1);
  const U128 rest = num & ((U128{1} << excess) - 1);
  U128 kept = num >> excess;
  if (rest > half || (rest == half && (kept & 1))) ++kept;
  int exponent = excess - denShift;
  if (BitLength(kept) > 64) {
    kept >>= 1;
    ++exponent;
  }
  return {negative, static_cast<std::uint64_t>(kept), exponent};
}

// Value as a fraction over 2^Shift, Shift >= 0 (the values here are never huge).
U128 Scaled(const Extended& value, int shift) {
  return U128{value.Magnitude} << (value.Exponent + shift);
}

}  // namespace

std::int32_t LineWidthFor(std::int32_t TrackWidth, std::int32_t Position) {
  // q: (TrackWidth - 30) / 60, scaled by 2^70 so that the quotient keeps 64 bits and more.
  const std::int64_t span = std::int64_t{TrackWidth} - 30;
  const auto spanMagnitude = static_cast<U128>(span < 0 ? -span : span);
  constexpr int kShift = 70;
  const U128 scaled = (spanMagnitude << kShift) / 60;
  const bool inexact = (spanMagnitude << kShift) % 60 != 0;
  // A quotient that is not exact gets a sticky bit below its last place, so that the
  // rounding sees it neither as a tie nor as exact.
  const Extended q = Round64(span < 0, (scaled << 1) | (inexact ? 1 : 0), kShift + 1);

  // p: Position * q, exact before its rounding (Position is at most 60).
  const auto position =
      static_cast<std::uint64_t>(Position < 0 ? -std::int64_t{Position} : Position);
  const Extended p =
      Round64(q.Negative != (Position < 0), U128{q.Magnitude} * position, -q.Exponent);

  // s: p + 15, added exactly over the finer of the two scales, then rounded.
  const int shift = p.Exponent < 0 ? -p.Exponent : 0;
  const U128 fifteen = U128{15} << shift;
  const U128 pScaled = p.Magnitude == 0 ? 0 : Scaled(p, shift);
  const bool negative = p.Negative && pScaled > fifteen;
  const U128 sum = !p.Negative ? fifteen + pScaled
                   : negative  ? pScaled - fifteen
                               : fifteen - pScaled;
  const Extended s = Round64(negative, sum, shift);

  // Truncated toward zero.
  const U128 whole =
      s.Exponent >= 0 ? U128{s.Magnitude} << s.Exponent : U128{s.Magnitude} >> -s.Exponent;
  const auto truncated = static_cast<std::int64_t>(whole);
  return static_cast<std::int32_t>(TrackWidth - (s.Negative ? -truncated : truncated));
}

}  // namespace zelvar
