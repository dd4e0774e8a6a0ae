// UTF-8 decoding into the engine's bytes, on prose as a UTF-8 file holds it and on the
// same prose as real Arabic text from the web comes: about one character in sixteen
// leaves the letters of the code page (marks that Windows-1256 lacks, characters it
// lacks, line ends in both conventions).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "arabic_text.h"
#include "input_text.h"

namespace {

// The prose with, every so many characters, one of the characters that real text holds
// and the code page does not: SUPERSCRIPT ALEF and the small high marks of Quranic
// quotations (left out), VEH and KEHEH-like letters of other languages and an emoji
// (unknown), a CR LF line end in place of an LF.
std::string LikeRealText(std::size_t size) {
  const std::string prose = zelvar::bench::Utf8ArabicText(size);
  const char* const extras[] = {"\xD9\xB0", "\xDB\x96",         "\xDA\xA4",
                                "\xDB\x8C", "\xF0\x9F\x98\x80", "\xD9\x92"};
  std::string text;
  text.reserve(size + size / 8);
  std::uint32_t seed = 7;
  std::size_t extra = 0;
  for (std::size_t i = 0; i < prose.size(); ++i) {
    const char c = prose[i];
    if (c == '\n' && (seed = seed * 1103515245u + 12345u) >> 30 == 0) text += '\r';
    text += c;
    // After a letter's last byte, now and then: about one character in sixteen.
    const bool letterEnds =
        (static_cast<unsigned char>(c) & 0xC0) == 0x80 &&
        (i + 1 == prose.size() || (static_cast<unsigned char>(prose[i + 1]) & 0xC0) != 0x80);
    if (letterEnds && (seed = seed * 1103515245u + 12345u) >> 28 == 0) {
      text += extras[extra++ % std::size(extras)];
    }
  }
  return text;
}

const std::string& Text(const benchmark::State& state) {
  static const std::string plain = zelvar::bench::Utf8ArabicText(1'380'000);
  static const std::string real = LikeRealText(1'380'000);
  return state.range(0) == 0 ? plain : real;
}

// Argument 0: the prose alone; 1: as real text comes.
void BM_DecodeUtf8(benchmark::State& state) {
  const std::string& text = Text(state);
  for (auto _ : state) {
    zelvar::TUtf8Input input = zelvar::InputFromUtf8(text);
    benchmark::DoNotOptimize(input.Input.Text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The same by the portable steps alone, as a processor without AVX2 decodes.
void BM_DecodeUtf8Portable(benchmark::State& state) {
  const std::string& text = Text(state);
  for (auto _ : state) {
    zelvar::TUtf8Input input = zelvar::InputFromUtf8(text, true, zelvar::TUtf8Steps::Portable);
    benchmark::DoNotOptimize(input.Input.Text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_CheckUtf8(benchmark::State& state) {
  const std::string& text = Text(state);
  for (auto _ : state) benchmark::DoNotOptimize(zelvar::FindUtf8Error(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(BM_DecodeUtf8)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeUtf8Portable)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckUtf8)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
