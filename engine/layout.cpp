#include "zelvar/layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>

#include "line_breaks.h"

namespace zelvar {

namespace {

// Copies the strings into place one after the other; returns the end of the copy.
char* CopyBytes(char* out, std::string_view bytes) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

}  // namespace

void SplitParts(const TCodes& Codes, const TCodesStr& Glyphs, TParts& Parts, TBreakRule Rule) {
  Parts.clear();
  auto kind = [&](std::size_t k) { return PartKindOf(Codes[k], Rule); };
  const std::size_t n = Codes.size();
  // Counting the parts first spares the moves of every part on each growth of Parts.
  std::size_t count = 0;
  for (std::size_t k = 0; k < n; ++k) {
    count += k == 0 || kind(k) == kLineBreak || kind(k) != kind(k - 1);
  }
  Parts.reserve(count);
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t runKind = kind(i);
    if (runKind == kLineBreak) {
      Parts.push_back({kLineBreak, {}});
      ++i;
      continue;
    }
    std::size_t end = i;
    std::size_t bytes = 0;
    while (end < n && kind(end) == runKind) bytes += Glyphs[end++].size();
    // Visual order: the run's glyph strings last to first, each keeping its own bytes.
    TPart part{runKind, std::string(bytes, '\0')};
    char* out = part.Text.data();
    for (std::size_t k = end; k > i; --k) out = CopyBytes(out, Glyphs[k - 1]);
    Parts.push_back(std::move(part));
    i = end;
  }
}

std::int32_t PartsWidth(const TParts& Parts, std::int32_t First, std::int32_t Last,
                        const TFont& Font) {
  if (Last < First) return 0;
  std::string joined;
  for (auto k = static_cast<std::size_t>(First); k <= static_cast<std::size_t>(Last); ++k) {
    joined += Parts[k].Text;
  }
  return GetTextWidth(joined, Font);
}

namespace {

// Between runs, the width may end a line before any part. At spaces, only before a word
// that something stands before on its line: spaces hang at the end of the line they
// follow, and a word wider than the line stands alone on its own, not after an empty one.
auto MayEndBefore(const TParts& Parts, TBreakRule Rule) {
  return [&Parts, Rule](std::int32_t from, std::int32_t i) {
    if (Rule == TBreakRule::BetweenRuns) return true;
    auto kind = [&](std::int32_t k) { return Parts[static_cast<std::size_t>(k)].Kind; };
    // A line after a line break begins at the line break's part, which shows nothing.
    const std::int32_t firstShown = from + (kind(from) == kLineBreak ? 1 : 0);
    return kind(i) == kWord && i > firstShown;
  };
}

}  // namespace

void BreakLines(const TParts& Parts, std::int32_t Width, const TFont& Font, TLines& Lines,
                TBreakRule Rule) {
  BreakLinesBy(
      static_cast<std::int32_t>(Parts.size()), Width,
      [&](std::int32_t from, std::int32_t to) { return PartsWidth(Parts, from, to, Font); },
      [&](std::int32_t i) { return Parts[static_cast<std::size_t>(i)].Kind == kLineBreak; },
      MayEndBefore(Parts, Rule), Lines);
}

void BreakLines(const TParts& Parts, std::int32_t Width, const TAdvances& Advances, TLines& Lines,
                TBreakRule Rule) {
  // With additive widths the joined texts measure the sum of their parts, so each part
  // is measured once instead of once for every later part of its line.
  std::vector<std::int64_t> prefix(Parts.size() + 1, 0);
  for (std::size_t k = 0; k < Parts.size(); ++k) {
    prefix[k + 1] = prefix[k] + SumOfAdvances(Parts[k].Text, Advances);
  }
  BreakLinesBy(
      static_cast<std::int32_t>(Parts.size()), Width,
      [&](std::int32_t from, std::int32_t to) { return RangeWidth(prefix, from, to); },
      [&](std::int32_t i) { return Parts[static_cast<std::size_t>(i)].Kind == kLineBreak; },
      MayEndBefore(Parts, Rule), Lines);
}

std::string LineText(TLine Line, const TParts& Parts) {
  std::size_t size = 0;
  for (std::int32_t k = Line.LastPart; k >= Line.FirstPart; --k) {
    size += Parts[static_cast<std::size_t>(k)].Text.size();
  }
  std::string text(size, '\0');
  char* out = text.data();
  for (std::int32_t k = Line.LastPart; k >= Line.FirstPart; --k) {
    out = CopyBytes(out, Parts[static_cast<std::size_t>(k)].Text);
  }
  return text;
}

}  // namespace zelvar
