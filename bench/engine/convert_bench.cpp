// Throughput of ConvertText on Arabic prose, against one table lookup per byte as the
// floor that no conversion can beat. Each case runs at 100 KB and 1 MB: the conversion
// must grow linearly with the text; so must a stream of one endless run, from 1 to 16 MB. The
// decoding of the input files that comes before a conversion is measured on the same prose.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "arabic_text.h"
#include "bench_input.h"
#include "input_text.h"
#include "zelvar/advance_font.h"
#include "zelvar/convert.h"
#include "zelvar/convert_in_pieces.h"

namespace zelvar::bench {
namespace {

constexpr std::int32_t kParagraphWidth = 1'000'000;

void TableLookupBaseline(benchmark::State& state) {
  const std::string& text = BenchText(static_cast<std::size_t>(state.range(0)), false);
  std::array<std::uint32_t, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b) table[b] = static_cast<std::uint32_t>(b * 31 + 7);
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (char c : text) sum += table[static_cast<std::uint8_t>(c)];
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void Convert(benchmark::State& state, bool paragraph, std::int32_t width, bool justify,
             TBreakRule breaks = TBreakRule::BetweenRuns) {
  const std::string& text = BenchText(static_cast<std::size_t>(state.range(0)), paragraph);
  std::string result;
  for (auto _ : state) {
    ConvertText(text, BenchFont(), width, justify, result, nullptr, breaks);
    benchmark::DoNotOptimize(result.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.counters["out_bytes"] = static_cast<double>(result.size());
}

// Articles as the command line hands them to the engine, decoded from UTF-8 (1.38 MB of
// it, as a real corpus of news articles): long paragraphs, so that nearly every line is
// ended by the width and justified.
void ConvertArticles(benchmark::State& state) {
  static const std::string text = InputFromUtf8(Utf8ArticleText(1'380'000)).Input.Text;
  std::string result;
  for (auto _ : state) {
    ConvertText(text, BenchFont(), kLineWidth, state.range(0) != 0, result);
    benchmark::DoNotOptimize(result.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.counters["out_bytes"] = static_cast<double>(result.size());
}

// A UTF-8 file, mostly two-byte Arabic letters, spaces and LF, to engine input.
void DecodeUtf8(benchmark::State& state) {
  const std::string text = Utf8ArabicText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    TUtf8Input input = InputFromUtf8(text);
    benchmark::DoNotOptimize(input.Input.Text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The check that a whole UTF-8 file is valid before any of it is converted.
void CheckUtf8(benchmark::State& state) {
  const std::string text = Utf8ArabicText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(FindUtf8Error(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// A Windows-1256 file with CR LF line breaks, which stay as they are.
void DecodeWindows1256(benchmark::State& state) {
  const std::string& text = BenchText(static_cast<std::size_t>(state.range(0)), false);
  for (auto _ : state) {
    TInputText input = InputFromWindows1256(text);
    benchmark::DoNotOptimize(input.Text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Runs of one class that never end, streamed in pieces of 16 KB as the command line
// converts: a digit run (each one was shaped again from its start with every piece), a
// run of spaces (one line, held in part in a temporary file). Both must take time in
// proportion to the text: the complexity fit says so (BigO near 1 with oN).
void StreamOneRun(benchmark::State& state, std::string_view unit) {
  std::string text;
  while (text.size() < static_cast<std::size_t>(state.range(0))) text += unit;
  constexpr std::size_t kPiece = 16 * 1024;
  std::size_t written = 0;
  for (auto _ : state) {
    TConvertStream stream(BenchFont(), kLineWidth, true,
                          [&](std::string_view part) { written += part.size(); });
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
      stream.Add(std::string_view(text).substr(at, kPiece));
    }
    stream.Finish();
  }
  benchmark::DoNotOptimize(written);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.SetComplexityN(state.range(0));
}

void StreamDigitRun(benchmark::State& state) { StreamOneRun(state, "1234567890"); }
void StreamSpaceRun(benchmark::State& state) { StreamOneRun(state, " "); }

void ConvertLines(benchmark::State& state) { Convert(state, false, kLineWidth, false); }
void ConvertLinesJustified(benchmark::State& state) { Convert(state, false, kLineWidth, true); }
void ConvertOneParagraph(benchmark::State& state) { Convert(state, true, kParagraphWidth, true); }
// Lines broken only at spaces: the same pass over other run kinds, at no cost of its own.
void ConvertLinesJustifiedAtSpaces(benchmark::State& state) {
  Convert(state, false, kLineWidth, true, TBreakRule::AtSpaces);
}

constexpr std::int64_t kSmall = 100 << 10;
constexpr std::int64_t kLarge = 1 << 20;

BENCHMARK(TableLookupBaseline)->Arg(kSmall)->Arg(kLarge);
BENCHMARK(ConvertLines)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertLinesJustified)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertOneParagraph)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamDigitRun)
    ->RangeMultiplier(4)
    ->Range(1 << 20, 16 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(StreamSpaceRun)
    ->RangeMultiplier(4)
    ->Range(1 << 20, 16 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(ConvertLinesJustifiedAtSpaces)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
// Argument 1: justified.
BENCHMARK(ConvertArticles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeUtf8)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckUtf8)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeWindows1256)->Arg(kLarge)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvar::bench

BENCHMARK_MAIN();
