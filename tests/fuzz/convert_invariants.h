// What must hold for every conversion, whatever the text: used by the fuzz target and
// by the test that replays the fuzz corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zelvar/convert.h"
#include "zelvar/convert_in_pieces.h"

namespace zelvar::fuzz {

struct TFuzzInput {
  int Font = 0;  // index into FuzzFonts()
  bool Justify = false;
  std::int32_t Width = 0;
  std::string_view Text;
  TBreakRule Breaks = TBreakRule::BetweenRuns;  // not in the bytes: every input takes both
};

inline constexpr int FuzzFontCount = 5;
inline constexpr std::int32_t MinFuzzWidth = -50;
inline constexpr std::int32_t MaxFuzzWidth = 5000;

/// Byte 0 picks the font (low bits) and justification (high bit), bytes 1 and 2 the
/// width, the rest is the text.
TFuzzInput DecodeFuzzInput(const std::uint8_t* Data, std::size_t Size);

/// The advance-table font number Index.
const TFont& FuzzFont(int Index);

/// Checks Result and Stages, a conversion of Input in Font, against the invariants.
/// Returns an empty string when they hold, else what failed.
std::string CheckResult(const TFuzzInput& Input, const TFont& Font, const std::string& Result,
                        const TConversionStages& Stages);

/// Converts Input through the additive and the literal measuring paths and checks both
/// results, once with each break rule. Returns an empty string when everything holds,
/// else what failed.
std::string CheckConversion(const TFuzzInput& Input);

// ---- Long texts -------------------------------------------------------------------------

/// A long text built from a short input, so that runs of megabytes come within a fuzzer's
/// reach: after DecodeFuzzInput's three bytes, one byte that scales the width (bits 0-1:
/// times 1, 1,000, 1,000,000 or 1,000,000,000) and picks small stream limits (bits 2-7),
/// then records of a repeat byte, a length byte and that many bytes of text, each piece
/// repeated 64 * (repeat + 1) times, until MaxText bytes.
struct TLongFuzzInput {
  int Font = 0;
  bool Justify = false;
  std::int32_t Width = 0;
  std::string Text;
  TStreamLimits Limits;  // small, so that short texts take the long ways too
};

inline constexpr std::size_t MaxLongFuzzText = 2 << 20;

TLongFuzzInput DecodeLongFuzzInput(const std::uint8_t* Data, std::size_t Size,
                                   std::size_t MaxText = MaxLongFuzzText);

/// Converts the text whole, as the command line streams it (pieces of 16 KB, the default
/// limits) and, its first 32 KB, in small pieces through Input.Limits, in Font, and checks
/// what must hold
/// for a text of any length: the three give the same bytes; the output is at most
/// MostKashidasPerPoint kashidas a byte beyond its glyphs; no part handed on is larger
/// than a few megabytes (a long line goes out in parts, never held whole); a digit run is
/// shaped again only while short; and the stream takes at most MaxNanosecondsPerByte
/// (taken from ZELVAR_FUZZ_NS_PER_BYTE, else 20,000: a backstop under the sanitizers, far
/// above what a quadratic run of a megabyte costs).
std::string CheckLongConversion(const TLongFuzzInput& Input, const TFont& Font);

// ---- Crafted fonts ----------------------------------------------------------------------

/// A font as a hostile font file could make it: units per em, a pixel size, one advance
/// for every glyph, another for the kashida and up to 32 more, in design units, scaled to
/// whole pixels and clamped as the font layers do (ClampAdvances). After its 12 bytes
/// (units per em, pixel size, advance, kashida, a 32-bit width, a justify byte, the count
/// of other advances) and those advances (a byte and 16 bits of units each), the rest is
/// read as DecodeLongFuzzInput reads a whole input, its font, width and justification aside.
struct TFontFuzzInput {
  TAdvances Advances{};
  TLongFuzzInput Long;
};

inline constexpr std::size_t MaxFontFuzzText = 256 << 10;

TFontFuzzInput DecodeFontFuzzInput(const std::uint8_t* Data, std::size_t Size);

/// CheckLongConversion in the crafted font, and CheckResult's invariants on its stages.
std::string CheckFontConversion(const TFontFuzzInput& Input);

}  // namespace zelvar::fuzz
