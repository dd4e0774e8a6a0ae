#include "justify.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace zelvar {

namespace {

bool Reached(std::int64_t width, std::int32_t target) {
  return std::clamp<std::int64_t>(width, std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max()) >= target;
}

// The line is measured after every kashida, as a font that is not additive requires.
// A whole pass of kashidas that leaves the line no wider means that more of them never
// would: the line is then left as it was given instead of growing for ever.
void JustifyMeasured(std::string_view line, const TFont& font, std::int32_t width,
                     std::string& result) {
  std::string copy(line);
  int counter = 0;
  bool inserted = false;
  std::int64_t passStart = font.TextWidth(copy);
  for (;;) {
    const std::int64_t current = font.TextWidth(copy);
    if (Reached(current, width)) break;
    if (++counter == KashidaPointCount + 1) {
      if (!inserted) break;
      if (current <= passStart) {
        copy.assign(line);
        break;
      }
      passStart = current;
      counter = 1;
    }
    const std::size_t at = copy.find(KashidaPoints[static_cast<std::size_t>(counter - 1)].View());
    if (at != std::string::npos) {
      copy.insert(at, 1, static_cast<char>(KashidaGlyph));
      inserted = true;
    }
  }
  result = std::move(copy);
}

// Where each kashida point matches the line's own bytes. A one-byte point's first
// occurrence stays the first for good; only a two-byte point can lose its first
// occurrence, when a kashida goes between its two bytes.
struct PointIndex {
  // The one-byte point of each byte, or KashidaPointCount for none.
  std::array<std::uint8_t, 256> single;
  std::array<bool, 256> startsPair{};   // the first byte of some two-byte point
  std::array<std::int8_t, 65536> pair;  // point of a two-byte glyph, by its bytes, or -1
  PointIndex() {
    single.fill(KashidaPointCount);
    pair.fill(-1);
    for (int k = 0; k < KashidaPointCount; ++k) {
      const TBytes& p = KashidaPoints[static_cast<std::size_t>(k)];
      if (p.Size == 1) {
        single[p[0]] = static_cast<std::uint8_t>(k);
      } else {
        startsPair[p[0]] = true;
        pair[static_cast<std::size_t>(p[0] << 8 | p[1])] = static_cast<std::int8_t>(k);
      }
    }
  }
};

const PointIndex& Points() {
  static const PointIndex index;
  return index;
}

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

}  // namespace

// The same insertions as the measured loop, computed on the line's original bytes: the
// kashidas are counted per gap before a byte. A point's first occurrence can only be
// lost (when a kashida splits a two-byte glyph), never gained, since no point holds the
// kashida's byte. Once a pass puts every kashida into a gap that already had one, every
// later pass repeats it, so the passes that cannot reach the width are added at once.
void AppendJustifiedLine(std::string_view line, const TAdvances& advances, std::int32_t width,
                         std::string& out) {
  const std::size_t n = line.size();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
  const std::int64_t kashida = advances[KashidaGlyph];
  const PointIndex& points = Points();
  // Scanning backwards leaves each one-byte point's first occurrence; the extra slot
  // takes the bytes that are no point, so the scan needs no branch for them. Two-byte
  // points begin with rare bytes and are collected whole.
  std::int64_t current = 0;
  std::array<std::size_t, KashidaPointCount + 1> firstSingle;
  firstSingle.fill(kNone);
  std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (point, position)
  for (std::size_t j = n; j-- > 0;) {
    const std::uint8_t b = bytes[j];
    current += advances[b];
    firstSingle[points.single[b]] = j;
    if (points.startsPair[b] && j + 1 < n) {
      if (const int k = points.pair[static_cast<std::size_t>(b << 8 | bytes[j + 1])]; k >= 0) {
        pairs.emplace_back(static_cast<std::size_t>(k), j);
      }
    }
  }
  if (Reached(current, width) || kashida <= 0) {
    out.append(line);
    return;
  }

  // The points that occur, in the order they are tried, each with its occurrences.
  // Positions grow within a point, so sorting the pairs whole keeps each point's in order.
  std::sort(pairs.begin(), pairs.end());
  struct Present {
    std::size_t single;  // a one-byte point's position, or kNone
    std::size_t next;    // a two-byte point's current occurrence in pairs
    std::size_t end;
    std::size_t gap;  // the gap before its current occurrence, once it has kashidas
  };
  std::array<Present, KashidaPointCount> present;
  std::size_t presentCount = 0;
  std::size_t p = 0;
  for (std::size_t k = 0; k < KashidaPointCount; ++k) {
    if (firstSingle[k] != kNone) {
      present[presentCount++] = {firstSingle[k], 0, 0, kNone};
    } else if (p < pairs.size() && pairs[p].first == k) {
      const std::size_t from = p;
      while (p < pairs.size() && pairs[p].first == k) ++p;
      present[presentCount++] = {kNone, from, p, kNone};
    }
  }
  if (presentCount == 0) {
    out.append(line);
    return;
  }

  // Gaps that hold kashidas, as (position, count). Each point opens at most one gap for
  // its first occurrence and one for each occurrence it loses; without two-byte points
  // they fit in place.
  using Gap = std::pair<std::size_t, std::int64_t>;
  std::array<Gap, KashidaPointCount> inlineGaps;
  std::vector<Gap> moreGaps(
      presentCount + pairs.size() > inlineGaps.size() ? presentCount + pairs.size() : 0);
  Gap* gaps = moreGaps.empty() ? inlineGaps.data() : moreGaps.data();
  std::size_t gapCount = 0;
  auto findGap = [&](std::size_t j) {
    std::size_t g = 0;
    while (g < gapCount && gaps[g].first != j) ++g;
    return g;
  };
  std::array<std::size_t, KashidaPointCount> pass;  // this pass's gaps
  bool done = false;
  while (!done) {
    std::size_t passCount = 0;
    bool newGap = false;
    for (std::size_t i = 0; i < presentCount; ++i) {
      Present& point = present[i];
      std::size_t j = point.single;
      if (j == kNone) {
        while (point.next < point.end && findGap(pairs[point.next].second + 1) < gapCount) {
          ++point.next;
          point.gap = kNone;
        }
        if (point.next == point.end) continue;
        j = pairs[point.next].second;
      }
      if (point.gap == kNone) {
        point.gap = findGap(j);
        if (point.gap == gapCount) {
          newGap = true;
          gaps[gapCount++] = {j, 0};
        }
      }
      ++gaps[point.gap].second;
      pass[passCount++] = point.gap;
      current += kashida;
      if ((done = Reached(current, width))) break;
    }
    if (done || newGap) continue;
    if (passCount == 0) {  // every point lost: no later pass could widen the line either
      out.append(line);
      return;
    }
    const std::int64_t perPass = kashida * static_cast<std::int64_t>(passCount);
    const std::int64_t fullPasses = (static_cast<std::int64_t>(width) - current - 1) / perPass;
    if (fullPasses > 0) {
      for (std::size_t i = 0; i < passCount; ++i) gaps[pass[i]].second += fullPasses;
      current += fullPasses * perPass;
    }
  }

  std::sort(gaps, gaps + gapCount);
  std::size_t total = n;
  for (std::size_t g = 0; g < gapCount; ++g) total += static_cast<std::size_t>(gaps[g].second);
  out.reserve(out.size() + total);
  std::size_t from = 0;
  for (std::size_t g = 0; g < gapCount; ++g) {
    out.append(line.substr(from, gaps[g].first - from));
    out.append(static_cast<std::size_t>(gaps[g].second), static_cast<char>(KashidaGlyph));
    from = gaps[g].first;
  }
  out.append(line.substr(from));
}

void JustifyLine(std::string_view Line, const TFont& Font, std::int32_t Width,
                 std::string& Result) {
  if (const TAdvances* advances = Font.Advances()) {
    std::string out;  // Line may view Result itself
    AppendJustifiedLine(Line, *advances, Width, out);
    Result = std::move(out);
  } else {
    JustifyMeasured(Line, Font, Width, Result);
  }
}

}  // namespace zelvar
