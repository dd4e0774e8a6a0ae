// The break rule of the stages, for both ways of measuring: a line ends before the part that
// brings the joined width from the last break to the limit, where the break rule lets it
// end there, and at each line break.
#pragma once

#include <cstdint>
#include <vector>

#include "zelvar/layout.h"

namespace zelvar {

/// Lines for Count parts. Measure(from, to) is the width of parts from..to joined;
/// IsLineBreak(i) tells a line-break part; MayEndBefore(from, i) whether the width may end
/// the line that begins at part from before part i.
template <class Measure, class IsLineBreak, class MayEndBefore>
void BreakLinesBy(std::int32_t Count, std::int32_t Width, Measure&& measure,
                  IsLineBreak&& isLineBreak, MayEndBefore&& mayEndBefore, TLines& Lines) {
  std::vector<TBreak> breaks{{0, false}};
  for (std::int32_t i = 0; i < Count; ++i) {
    // A width equal to the limit already counts as too wide. Both tests are made for
    // every part, so one part can end a line by width and then stand as a line break.
    const std::int32_t from = breaks.back().Position;
    if (measure(from, i) >= Width && mayEndBefore(from, i)) breaks.push_back({i, true});
    if (isLineBreak(i)) breaks.push_back({i, false});
  }
  breaks.push_back({Count - 1, false});

  Lines.clear();
  Lines.reserve(breaks.size() - 1);
  for (std::size_t j = 1; j < breaks.size(); ++j) {
    const bool lastLine = j == breaks.size() - 1;
    Lines.push_back({breaks[j - 1].Position, lastLine ? breaks[j].Position : breaks[j].Position - 1,
                     breaks[j].ByWidth});
  }
}

/// Prefix sums of part widths, so that the joined width of any range is one subtraction.
inline std::int32_t RangeWidth(const std::vector<std::int64_t>& prefix, std::int32_t from,
                               std::int32_t to) {
  return ClampToInteger(prefix[static_cast<std::size_t>(to) + 1] -
                        prefix[static_cast<std::size_t>(from)]);
}

}  // namespace zelvar
