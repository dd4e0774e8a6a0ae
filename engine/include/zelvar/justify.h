// Kashida justification: widening a full line with tatweel strokes before the glyphs
// that join to the following letter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "kashida_points.h"
#include "letters.h"
#include "measure.h"

namespace zelvar {

inline constexpr std::uint8_t KashidaGlyph = 0x60;

// What typesetting would ever do. A joint drawn out by more kashidas than this is no
// longer a word, and only a font whose kashida is a sliver at a vast width asks for it
// (one unit of 16,384 at a width of a billion pixels gave 20 KB of text 500 MB of
// kashidas); nor is a line of megabytes ever set justified. Such a line stays as it is.
// Each point of a line takes at most MostKashidasPerPoint, so that a line grows to at
// most that many times its size, plus its own.
inline constexpr int MostKashidasPerPoint = 32;
inline constexpr std::size_t LongestJustifiedLine = 1 << 20;

/// What the widening did to a line.
enum class TJustified : std::uint8_t {
  Widened,    // kashidas brought it to the width
  AsGiven,    // it was wide enough, or no kashida can widen it (no point, no width)
  LeftShort,  // it would take more kashidas than typesetting uses, or it is too long
};

/// Widens Line to Width by kashidas, measuring the line whole after each one. A line that
/// no kashida can widen (no kashida point in it, or a kashida glyph without width) comes
/// back as it was given.
TJustified JustifyLine(std::string_view Line, const TFont& Font, std::int32_t Width,
                       std::string& Result);
/// The same widening for a font whose widths are the sums of Advances, counted at once.
TJustified JustifyLine(std::string_view Line, const TAdvances& Advances, std::int32_t Width,
                       std::string& Result);

/// Takes what Out holds so far and empties it: lets a line of millions of kashidas go out
/// in parts instead of being held whole.
using TSpill = std::function<void(std::string& Out)>;

/// The same widening for a font whose widths are the sums of Advances, appended to Out;
/// LineWidth is what Line measures in that font. Line must not view Out. With Spill, Out
/// is handed to it whenever a long line has made it large.
TJustified AppendJustifiedLine(std::string_view Line, std::int64_t LineWidth,
                               const TAdvances& Advances, std::int32_t Width, std::string& Out,
                               const TSpill* Spill = nullptr);

/// How many bytes after a line AppendJustifiedLineInPlace may read. They are never
/// written out, and need not hold anything in particular.
inline constexpr std::size_t JustifyReadsPastLine = 32;

/// The same, with CR LF after the line, for a Line followed by JustifyReadsPastLine
/// readable bytes: the line is read where it stands instead of from a copy.
TJustified AppendJustifiedLineInPlace(std::string_view Line, std::int64_t LineWidth,
                                      const TAdvances& Advances, std::int32_t Width,
                                      std::string& Out, const TSpill* Spill = nullptr);

}  // namespace zelvar
