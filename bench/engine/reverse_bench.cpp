// Throughput of the reverse conversion against the forward conversion of the same text:
// 1 MB of Arabic prose converted forward into lines of glyph codes (justified and not),
// then read back, without and with the forward options (joining the paragraphs measures
// every line end again). The goal: reading back is no slower than converting forward.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "bench_input.h"
#include "zelvar/advance_font.h"
#include "zelvar/convert.h"
#include "zelvar/reverse.h"

namespace zelvar::bench {
namespace {

// The forward benchmark's prose in paragraphs (a space instead of most line breaks), as
// documents have them.
constexpr std::size_t kSize = 1 << 20;

const std::string& Codes(bool justify) {
  static const std::array<std::string, 2> codes = [] {
    std::string plain, justified;
    ConvertText(BenchText(kSize, true), BenchFont(), kLineWidth, false, plain);
    ConvertText(BenchText(kSize, true), BenchFont(), kLineWidth, true, justified);
    return std::array<std::string, 2>{plain, justified};
  }();
  return codes[justify ? 1 : 0];
}

void Forward(benchmark::State& state) {
  const bool justify = state.range(0) != 0;
  std::string result;
  for (auto _ : state) {
    ConvertText(BenchText(kSize, true), BenchFont(), kLineWidth, justify, result);
    benchmark::DoNotOptimize(result.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Codes(justify).size()));
}

void Reverse(benchmark::State& state, bool withOptions) {
  const bool justify = state.range(0) != 0;
  const std::string& codes = Codes(justify);
  const TForwardLayout layout{BenchFont(), kLineWidth, justify};
  std::string result;
  for (auto _ : state) {
    result = ReverseText(codes, {}, withOptions ? &layout : nullptr);
    benchmark::DoNotOptimize(result.data());
  }
  // The text read back converts to the same codes (its normal form aside, it is the text).
  std::string again;
  ConvertText(result, BenchFont(), kLineWidth, justify, again);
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
