// Throughput of the reverse conversion against the forward conversion of the same text:
// 1 MB of Arabic prose converted forward into lines of glyph codes (justified and not),
// then read back, without and with the forward options (joining the paragraphs measures
// every line end again). The goal: reading back is no slower than converting forward.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "arabic_text.h"
#include "zelvar/advance_font.h"
#include "zelvar/convert.h"
#include "zelvar/reverse.h"

namespace zelvar::bench {
namespace {

constexpr std::int32_t kLineWidth = 520;
constexpr std::size_t kSize = 1 << 20;

// The forward benchmark's face: letters 5 to 14 px, space and kashida 4, vowel marks 0.
const TAdvanceFont& Font() {
  static const TAdvanceFont font([] {
    TAdvances advances{};
    for (std::size_t b = 0; b < advances.size(); ++b) {
      advances[b] = 5 + static_cast<std::int32_t>((b * 7) % 10);
    }
    advances[0x20] = 4;
    advances[0x60] = 4;
    for (std::size_t b = 0x6B; b <= 0x72; ++b) advances[b] = 0;
    return advances;
  }());
  return font;
}

// Paragraphs of prose (a space instead of most line breaks), as documents have them.
const std::string& Text() {
  static const std::string text = ArabicText(kSize, true);
  return text;
}

const std::string& Codes(bool justify) {
  static const std::array<std::string, 2> codes = [] {
    std::string plain, justified;
    ConvertText(Text(), Font(), kLineWidth, false, plain);
    ConvertText(Text(), Font(), kLineWidth, true, justified);
    return std::array<std::string, 2>{plain, justified};
  }();
  return codes[justify ? 1 : 0];
}

void Forward(benchmark::State& state) {
  const bool justify = state.range(0) != 0;
  std::string result;
  for (auto _ : state) {
    ConvertText(Text(), Font(), kLineWidth, justify, result);
    benchmark::DoNotOptimize(result.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Codes(justify).size()));
}

void Reverse(benchmark::State& state, bool withOptions) {
  const bool justify = state.range(0) != 0;
  const std::string& codes = Codes(justify);
  const TForwardLayout layout{Font(), kLineWidth, justify};
  std::string result;
  for (auto _ : state) {
    result = ReverseText(codes, {}, withOptions ? &layout : nullptr);
    benchmark::DoNotOptimize(result.data());
  }
  // The text read back converts to the same codes (its normal form aside, it is the text).
  std::string again;
  ConvertText(result, Font(), kLineWidth, justify, again);
  if (withOptions && again != codes) state.SkipWithError("the round trip changed the codes");
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(codes.size()));
}

void ReverseLines(benchmark::State& state) { Reverse(state, false); }
void ReverseParagraphs(benchmark::State& state) { Reverse(state, true); }

// Argument: 0 plain lines, 1 justified lines.
BENCHMARK(Forward)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReverseLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReverseParagraphs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvar::bench
