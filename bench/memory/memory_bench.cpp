// The peak memory of zelvar-convert as a process, against its goal of 64 MB whatever the
// input: a large text through a pipe, one long paragraph, lines that end in CR alone, and
// one endless run of digits or of spaces.
// Each case runs the program once and reports the child's peak resident set (wait4's
// ru_maxrss) as peak_rss_mb. Sizes: --pipe-mb=N (default 200; 1024 for the gigabyte of the
// goal) and --file-mb=N (default 50).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "child_peak_memory.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kProgram = ZELVAR_CONVERT_PATH;
const std::string kFont = ZELVAR_SOURCE_DIR "/tests/fonts/QVtFixtureAnsi.ttf";
constexpr double kGoalMb = 64;

std::size_t gPipeMb = 200;
std::size_t gFileMb = 50;

enum class TBreaks { Lf, None, CrOnly };

// One megabyte of Arabic words, with a line end of the given kind every hundred bytes or
// so (none: one paragraph, which the next megabyte continues).
std::string Megabyte(TBreaks breaks) {
  const std::vector<std::string> letters = {"ا", "ب", "ت", "ج", "ح", "د", "ر", "س", "ص", "ط",
                                            "ع", "ف", "ق", "ك", "ل", "م", "ن", "ه", "و", "ي"};
  std::string text;
  std::uint32_t seed = 7;
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  std::size_t line = 0;
  while (text.size() < (1u << 20)) {
    const std::uint32_t length = 2 + next(6);
    for (std::uint32_t i = 0; i < length; ++i) text += letters[next(20)];
    line += length;
    if (line > 50 && breaks != TBreaks::None) {
      text += breaks == TBreaks::Lf ? '\n' : '\r';
      line = 0;
    } else {
      text += ' ';
    }
  }
  return text;
}

struct TRun {
  double PeakMb = 0;
  int Status = -1;
  double Seconds = 0;
};

// Runs zelvar-convert with args, its standard input a pipe that megabytes copies of block
// are written into (or /dev/null without a block), its standard output /dev/null.
TRun Run(const std::vector<std::string>& args, const std::string* block, std::size_t megabytes) {
  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (block) {
    if (::pipe(pipeFds) != 0) std::abort();
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  zelvar::testing::ResetPeakMemory();
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  TRun run;
  if (posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    return run;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (block) {
    ::close(pipeFds[0]);
    std::signal(SIGPIPE, SIG_IGN);
    for (std::size_t i = 0; i < megabytes; ++i) {
      std::size_t done = 0;
      while (done < block->size()) {
        const ssize_t n = ::write(pipeFds[1], block->data() + done, block->size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
    }
    ::close(pipeFds[1]);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.PeakMb = zelvar::testing::PeakMegabytes(usage);
  return run;
}

void Report(benchmark::State& state, const TRun& run, std::size_t megabytes) {
  state.SetIterationTime(run.Seconds);
  state.counters["peak_rss_mb"] = run.PeakMb;
  state.counters["goal_mb"] = kGoalMb;
  state.counters["input_mb"] = static_cast<double>(megabytes);
  state.counters["MB_per_s"] = static_cast<double>(megabytes) / run.Seconds;
  if (run.Status != 0) state.SkipWithError("zelvar-convert failed");
  if (run.PeakMb >= kGoalMb) state.SkipWithError("peak memory above the goal");
}

void BM_Pipe(benchmark::State& state) {
  const std::string block = Megabyte(TBreaks::Lf);
  for (auto _ : state) {
    Report(state, Run({"--font-file", kFont}, &block, gPipeMb), gPipeMb);
  }
}

void File(benchmark::State& state, TBreaks breaks) {
  const fs::path path =
      fs::temp_directory_path() / ("zelvar-bench-memory-" + std::to_string(::getpid()) + ".txt");
  {
    const std::string block = Megabyte(breaks);
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < gFileMb; ++i) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  for (auto _ : state) {
    Report(state, Run({"--font-file", kFont, path.string()}, nullptr, 0), gFileMb);
  }
  fs::remove(path);
}

void BM_OneParagraph(benchmark::State& state) { File(state, TBreaks::None); }
void BM_CrOnlyLineEnds(benchmark::State& state) { File(state, TBreaks::CrOnly); }

// One run of a single class that never ends, through a pipe: a digit run (shaped as it
// comes, turned on its line) and spaces (one line that never breaks, held in part on disk).
void OneRun(benchmark::State& state, std::string_view unit) {
  std::string block;
  while (block.size() < (1u << 20)) block += unit;
  for (auto _ : state) {
    Report(state, Run({"--font-file", kFont}, &block, gFileMb), gFileMb);
  }
}

void BM_OneDigitRun(benchmark::State& state) { OneRun(state, "1234567890"); }
void BM_OneRunOfSpaces(benchmark::State& state) { OneRun(state, " "); }

BENCHMARK(BM_Pipe)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_OneParagraph)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CrOnlyLineEnds)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_OneDigitRun)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_OneRunOfSpaces)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// --pipe-mb=N and --file-mb=N are taken out before Google Benchmark sees the arguments.
bool TakeSize(std::string_view arg, std::string_view name, std::size_t& size) {
  if (!arg.starts_with(name)) return false;
  size = std::strtoul(std::string(arg.substr(name.size())).c_str(), nullptr, 10);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (!TakeSize(argv[i], "--pipe-mb=", gPipeMb) && !TakeSize(argv[i], "--file-mb=", gFileMb)) {
      rest.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
