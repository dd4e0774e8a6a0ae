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

// Where each kashida point matches the line's own bytes, by position.
struct PointIndex {
  std::array<int, 256> single;                     // point of a one-byte glyph, or -1
  std::array<std::vector<int>, 256> pairsByFirst;  // two-byte points by their first byte
  PointIndex() {
    single.fill(-1);
    for (int k = 0; k < KashidaPointCount; ++k) {
      const TBytes& p = KashidaPoints[static_cast<std::size_t>(k)];
      if (p.Size == 1)
        single[p[0]] = k;
      else
        pairsByFirst[p[0]].push_back(k);
    }
  }
};

const PointIndex& Points() {
  static const PointIndex index;
  return index;
}

// The same insertions as the measured loop, computed on the line's original bytes: the
// kashidas are counted per gap before each byte. A point's first occurrence can only be
// lost (when a kashida splits a two-byte glyph), never gained, since no point holds the
// kashida's byte. Once a pass puts every kashida into a gap that already had one, every
// later pass repeats it, so the passes that cannot reach the width are added at once.
void JustifyAdditive(std::string_view line, const TAdvances& advances, std::int32_t width,
                     std::string& result) {
  const std::size_t n = line.size();
  auto byte = [&](std::size_t j) { return static_cast<std::uint8_t>(line[j]); };
  std::int64_t current = 0;
  for (std::size_t j = 0; j < n; ++j) current += advances[byte(j)];
  const std::int64_t kashida = advances[KashidaGlyph];

  if (Reached(current, width) || kashida <= 0) {
    result.assign(line);
    return;
  }

  // The occurrences of every point, in line order, point after point: those of point k
  // are flat[start[k]] to flat[start[k + 1] - 1].
  const PointIndex& points = Points();
  auto forEachOccurrence = [&](auto&& visit) {
    for (std::size_t j = 0; j < n; ++j) {
      if (const int k = points.single[byte(j)]; k >= 0) visit(k, j);
      if (j + 1 < n) {
        for (int k : points.pairsByFirst[byte(j)]) {
          if (KashidaPoints[static_cast<std::size_t>(k)][1] == byte(j + 1)) visit(k, j);
        }
      }
    }
  };
  std::array<std::size_t, KashidaPointCount + 1> start{};
  forEachOccurrence([&](int k, std::size_t) { ++start[static_cast<std::size_t>(k) + 1]; });
  for (std::size_t k = 0; k < KashidaPointCount; ++k) start[k + 1] += start[k];
  if (start[KashidaPointCount] == 0) {
    result.assign(line);
    return;
  }
  std::vector<std::size_t> flat(start[KashidaPointCount]);
  std::array<std::size_t, KashidaPointCount> fill{};
  std::copy_n(start.begin(), KashidaPointCount, fill.begin());
  forEachOccurrence([&](int k, std::size_t j) { flat[fill[static_cast<std::size_t>(k)]++] = j; });

  std::vector<std::int64_t> gaps(n, 0);                // kashidas before byte j
  std::array<std::size_t, KashidaPointCount> first{};  // index into flat
  std::copy_n(start.begin(), KashidaPointCount, first.begin());
  std::vector<std::size_t> pass;
  bool done = false;
  while (!done) {
    pass.clear();
    bool newGap = false;
    for (std::size_t k = 0; k < KashidaPointCount && !done; ++k) {
      const std::size_t end = start[k + 1];
      const std::size_t size = KashidaPoints[k].Size;
      while (first[k] < end && size == 2 && gaps[flat[first[k]] + 1] > 0) ++first[k];
      if (first[k] == end) continue;
      const std::size_t j = flat[first[k]];
      newGap = newGap || gaps[j] == 0;
      ++gaps[j];
      pass.push_back(j);
      current += kashida;
      done = Reached(current, width);
    }
    if (done || newGap) continue;
    if (pass.empty()) {  // every point lost: no later pass could widen the line either
      result.assign(line);
      return;
    }
    const std::int64_t perPass = kashida * static_cast<std::int64_t>(pass.size());
    const std::int64_t fullPasses = (static_cast<std::int64_t>(width) - current - 1) / perPass;
    if (fullPasses > 0) {
      for (std::size_t j : pass) gaps[j] += fullPasses;
      current += fullPasses * perPass;
    }
  }

  std::size_t total = n;
  for (std::int64_t g : gaps) total += static_cast<std::size_t>(g);
  result.clear();
  result.reserve(total);
  for (std::size_t j = 0; j < n; ++j) {
    result.append(static_cast<std::size_t>(gaps[j]), static_cast<char>(KashidaGlyph));
    result.push_back(line[j]);
  }
}

}  // namespace

void JustifyLine(std::string_view Line, const TFont& Font, std::int32_t Width,
                 std::string& Result) {
  if (const TAdvances* advances = Font.Advances()) {
    JustifyAdditive(Line, *advances, Width, Result);
  } else {
    JustifyMeasured(Line, Font, Width, Result);
  }
}

}  // namespace zelvar
