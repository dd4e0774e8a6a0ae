// Many files converted by one zelvar-convert --output-dir against a shell loop that starts
// zelvar-convert once per file, as a batch script would: a thousand short files, where
// starting a process is nearly all the work, and ten long ones, where using every core is.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "arabic_text.h"
#include "with_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kProgram = ZELVAR_CONVERT_PATH;

struct TFolder {
  std::vector<std::string> Files;
  std::uint64_t Bytes = 0;
};

struct Fixture {
  fs::path Dir = fs::temp_directory_path() / ("zelvar-bench-batch-" + std::to_string(::getpid()));
  TFolder Small;  // 1,000 files of 2 KB
  TFolder Large;  // 10 files of 10 MB

  Fixture() {
    fs::create_directories(Dir / "small");
    fs::create_directories(Dir / "large");
    fs::create_directories(Dir / "out");
    Fill(Small, "small", 1000, 2 << 10);
    Fill(Large, "large", 10, 10 << 20);
  }
  ~Fixture() { fs::remove_all(Dir); }

  void Fill(TFolder& folder, const std::string& name, int count, std::size_t size) {
    // Each file a different stretch of prose, as the articles of a folder are.
    const std::string text = zelvar::bench::Utf8ArabicText(size + 64 * 1024);
    for (int i = 0; i < count; ++i) {
      const fs::path path = Dir / name / ("text" + std::to_string(i) + ".txt");
      // Cut at character boundaries: after a lead byte's continuation bytes.
      const auto atBoundary = [&text](std::size_t at) {
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        return at;
      };
      const std::size_t from = atBoundary(static_cast<std::size_t>(i) * 61 % (64 * 1024));
      const std::string part = text.substr(from, atBoundary(from + size) - from);
      std::ofstream(path, std::ios::binary) << part;
      folder.Files.push_back(path.string());
      folder.Bytes += part.size();
    }
  }
};

Fixture* gFixture = nullptr;

// Runs a command with its output thrown away; the wall time in seconds.
std::optional<double> Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // The default font's notice, once per run, would bury the figures.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return std::chrono::duration<double>(end - start).count();
}

const TFolder& FolderOf(const benchmark::State& state) {
  return state.range(0) == 0 ? gFixture->Small : gFixture->Large;
}

// The default font, as a batch job would name none: its start-up is part of each run.
void BM_OneProcess(benchmark::State& state) {
  const TFolder& folder = FolderOf(state);
  std::vector<std::string> args = {kProgram, "--output-dir", (gFixture->Dir / "out").string()};
  args.insert(args.end(), folder.Files.begin(), folder.Files.end());
  for (auto _ : state) {
    const auto seconds = Run(args);
    if (!seconds) return state.SkipWithError("zelvar-convert --output-dir failed");
    state.SetIterationTime(*seconds);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(folder.Bytes));
  state.counters["files"] = static_cast<double>(folder.Files.size());
}

void BM_ShellLoop(benchmark::State& state) {
  const TFolder& folder = FolderOf(state);
  std::vector<std::string> args = {"sh", "-c",
                                   "out=$1; shift; for f in \"$@\"; do \"" + kProgram +
                                       "\" --output-file \"$out/${f##*/}\" \"$f\" || exit; done",
                                   "sh", (gFixture->Dir / "out").string()};
  args.insert(args.end(), folder.Files.begin(), folder.Files.end());
  for (auto _ : state) {
    const auto seconds = Run(args);
    if (!seconds) return state.SkipWithError("the shell loop failed");
    state.SetIterationTime(*seconds);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(folder.Bytes));
  state.counters["files"] = static_cast<double>(folder.Files.size());
}

// Argument 0: 1,000 files of 2 KB; 1: 10 files of 10 MB.
BENCHMARK(BM_OneProcess)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_ShellLoop)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return zelvar::bench::RunBenchmarksWith(gFixture, argc, argv); }
