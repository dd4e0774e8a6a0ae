/*
 * Builds the input the engine benchmarks share: one table of per-byte advances made on first use,
 * and prose made once per Size and Paragraph pair, then served from memory.
 */
#include "bench_input.h"

#include <map>
#include <utility>

#include "arabic_text.h"

namespace zelvar::bench {

const TAdvanceFont& BenchFont() {
  static const TAdvanceFont font([] {
    TAdvances advances{};
    for (std::size_t b = 0; b < advances.size(); ++b) {
      // Widths run from 5 to 14; byte 3 gives 5 + (21 % 10) = 6.
      advances[b] = 5 + static_cast<std::int32_t>((b * 7) % 10);
    }
    advances[0x20] = 4;
    advances[0x60] = 4;
    for (std::size_t b = 0x6B; b <= 0x72; ++b) advances[b] = 0;
    return advances;
  }());
  return font;
}

const std::string& BenchText(std::size_t Size, bool Paragraph) {
  static std::map<std::pair<std::size_t, bool>, std::string> cache;
  // Only a new key is generated; returned references stay valid because map nodes never move.
  auto [it, added] = cache.try_emplace({Size, Paragraph});
  if (added) it->second = ArabicText(Size, Paragraph);
  return it->second;
}

}  // namespace zelvar::bench
