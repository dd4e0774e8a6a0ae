// zelvar-convert as a whole process against the engine alone on the same 1 MB of UTF-8
// Arabic text: how much of a batch run is start-up, decoding and output rather than the
// conversion itself.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ft_font.h"
#include "input_text.h"
#include "with_fixture.h"
#include "zelvar/convert.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kProgram = ZELVAR_CONVERT_PATH;
const std::string kFont = ZELVAR_SOURCE_DIR "/tests/fonts/QVtFixtureAnsi.ttf";

// Words of Arabic letters with an occasional mark, in lines of about a hundred characters:
// the line breaks, ligatures and kashida points of ordinary running text.
std::string MakeArabicText(std::size_t bytes) {
  const std::vector<std::string> letters = {"ا", "ب", "ت", "ث", "ج", "ح", "خ", "د", "ذ", "ر",
                                            "ز", "س", "ش", "ص", "ض", "ط", "ظ", "ع", "غ", "ف",
                                            "ق", "ك", "ل", "م", "ن", "ه", "و", "ي", "ة", "ى",
                                            "أ", "إ", "آ", "ؤ", "ئ", "ء", "َ",  "ُ",  "ِ",  "ّ"};
  std::string text;
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  std::size_t lineLength = 0;
  while (text.size() < bytes) {
    const std::uint32_t wordLength = 2 + next(6);
    for (std::uint32_t i = 0; i < wordLength; ++i) {
      text += letters[next(static_cast<std::uint32_t>(letters.size()))];
    }
    lineLength += wordLength + 1;
    if (lineLength > 100) {
      text += '\n';
      lineLength = 0;
    } else {
      text += ' ';
    }
  }
  return text;
}

struct Fixture {
  fs::path Dir = fs::temp_directory_path() / ("zelvar-bench-cli-" + std::to_string(::getpid()));
  fs::path Text = Dir / "arabic.txt";
  fs::path LargeText = Dir / "arabic-4mb.txt";  // where start-up weighs a quarter as much
  fs::path Empty = Dir / "empty.txt";
  std::string Utf8;
  std::string LargeUtf8;

  Fixture() {
    fs::create_directories(Dir);
    Utf8 = MakeArabicText(1 << 20);
    LargeUtf8 = MakeArabicText(4 << 20);
    std::ofstream(Text, std::ios::binary) << Utf8;
    std::ofstream(LargeText, std::ios::binary) << LargeUtf8;
    std::ofstream(Empty, std::ios::binary);
  }
  ~Fixture() { fs::remove_all(Dir); }
};

Fixture* gFixture = nullptr;

// One run of zelvar-convert with its output thrown away; returns the wall time in seconds.
std::optional<double> RunProcess(const fs::path& input) {
  std::vector<std::string> args = {kProgram,      "--output", "bytes",
                                   "--font-file", kFont,      input.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return std::chrono::duration<double>(end - start).count();
}

void BM_ProcessEmptyInput(benchmark::State& state) {
  for (auto _ : state) {
    const auto seconds = RunProcess(gFixture->Empty);
    if (!seconds) return state.SkipWithError("zelvar-convert failed");
    state.SetIterationTime(*seconds);
  }
}

// The engine alone on the text the process converts, with the font it measures in.
struct EngineRun {
  std::optional<zelvar::FtFont> Font;
  std::string Text;
  std::string Result;
  std::string Error;

  explicit EngineRun(const std::string& utf8) : Text(zelvar::InputFromUtf8(utf8).Input.Text) {
    Font = zelvar::FtFont::FromFile(kFont, 0, 16, &Error);
  }
  double Seconds() {
    const auto start = std::chrono::steady_clock::now();
    zelvar::ConvertText(Text, *Font, 352, true, Result);
    benchmark::DoNotOptimize(Result.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

// The argument is the size of the text in MB: 1 or 4.
void BM_ProcessWhole(benchmark::State& state) {
  const bool large = state.range(0) == 4;
  const std::string& utf8 = large ? gFixture->LargeUtf8 : gFixture->Utf8;
  EngineRun engine(utf8);
  if (!engine.Font) return state.SkipWithError(engine.Error.c_str());
  engine.Seconds();  // the first run allocates
  double total = 0, engineTotal = 0, emptyTotal = 0;
  for (auto _ : state) {
    const auto seconds = RunProcess(large ? gFixture->LargeText : gFixture->Text);
    if (!seconds) return state.SkipWithError("zelvar-convert failed");
    state.SetIterationTime(*seconds);
    total += *seconds;
    // Timed between the process runs, so that all figures come from the same moments of
    // a machine whose speed drifts.
    engineTotal += engine.Seconds();
    const auto empty = RunProcess(gFixture->Empty);
    if (!empty) return state.SkipWithError("zelvar-convert failed on empty input");
    emptyTotal += *empty;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(utf8.size()));
  // The goal: the whole process within 3 times the engine alone.
  if (engineTotal > 0) state.counters["x_engine"] = total / engineTotal;
  // The share of one whole run that a run on empty input takes: start-up and font loading.
  if (total > 0) state.counters["startup_share"] = emptyTotal / total;
}

void BM_DecodeUtf8(benchmark::State& state) {
  for (auto _ : state) {
    zelvar::TUtf8Input input = zelvar::InputFromUtf8(gFixture->Utf8);
    benchmark::DoNotOptimize(input.Input.Text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(gFixture->Utf8.size()));
}

void BM_EngineAlone(benchmark::State& state) {
  std::string error;
  const auto font = zelvar::FtFont::FromFile(kFont, 0, 16, &error);
  if (!font) return state.SkipWithError(error.c_str());
  const std::string text = zelvar::InputFromUtf8(gFixture->Utf8).Input.Text;
  std::string result;
  for (auto _ : state) {
    zelvar::ConvertText(text, *font, 352, true, result);
    benchmark::DoNotOptimize(result.data());
  }
  // Counted in bytes of the UTF-8 input, so that the figure compares with the process's.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(gFixture->Utf8.size()));
}

BENCHMARK(BM_ProcessEmptyInput)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ProcessWhole)
    ->Arg(1)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_DecodeUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return zelvar::bench::RunBenchmarksWith(gFixture, argc, argv); }
