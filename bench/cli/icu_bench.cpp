// The whole zelvar-convert process with the default font against ICU's shaping and
// reordering of the same UTF-8 text, timed in turns so that both meet the same moments
// of a machine whose speed drifts; and the same without the cache of font families, to
// show what loading fontconfig on every run costs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arabic_text.h"
#include "with_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Fixture {
  fs::path Dir = fs::temp_directory_path() / ("zelvar-bench-icu-" + std::to_string(::getpid()));
  fs::path Cache = Dir / "cache";
  std::vector<fs::path> Texts;  // by the benchmark's argument

  Fixture() {
    fs::create_directories(Dir);
    // The size of the corpus the goals were set on, and of a long book.
    for (const std::size_t size : {std::size_t{1'380'000}, std::size_t{110'000'000}}) {
      Texts.push_back(Dir / ("arabic-" + std::to_string(size) + ".txt"));
      std::ofstream(Texts.back(), std::ios::binary) << zelvar::bench::Utf8ArabicText(size);
    }
  }
  ~Fixture() { fs::remove_all(Dir); }
};

Fixture* gFixture = nullptr;

struct TTimes {
  double Wall = 0;
  double Cpu = 0;  // user and system: on a busy machine, less of the others' load than Wall
};

// Runs a program with its output thrown away, under env added to this one's.
std::optional<TTimes> Run(std::vector<std::string> args, const std::vector<std::string>& env) {
  std::vector<std::string> environment = env;
  // A variable given replaces this process's own: the first of a name is the one read.
  for (char** e = environ; *e; ++e) {
    const std::string_view variable = *e;
    const bool given = std::any_of(env.begin(), env.end(), [&](const std::string& v) {
      return variable.substr(0, variable.find('=') + 1) == v.substr(0, v.find('=') + 1);
    });
    if (!given) environment.emplace_back(variable);
  }
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return TTimes{std::chrono::duration<double>(end - start).count(),
                seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// The argument: 0 for 1.38 MB, 1 for 110 MB. The iteration time is zelvar-convert's wall
// time with its family cache; x_icu is ICU's time over it, x_icu_uncached the same for runs
// without the cache (no cache folder), as every run was before it; the _cpu counters are
// the same in processor time (user and system).
void BM_DefaultFontAgainstIcu(benchmark::State& state) {
  const std::string text = gFixture->Texts[static_cast<std::size_t>(state.range(0))].string();
  const std::vector<std::string> cached = {"XDG_CACHE_HOME=" + gFixture->Cache.string()};
  const std::vector<std::string> uncached = {"XDG_CACHE_HOME=", "HOME="};
  const std::vector<std::string> zelvar = {ZELVAR_CONVERT_PATH, text};
  const std::vector<std::string> icu = {ZELVAR_ICU_PATH, text};
  if (!Run(zelvar, cached)) return state.SkipWithError("zelvar-convert failed");  // the cache
  TTimes zelvarTotal, uncachedTotal, icuTotal;
  const auto add = [](TTimes& total, const TTimes& run) {
    total.Wall += run.Wall;
    total.Cpu += run.Cpu;
  };
  for (auto _ : state) {
    const auto z = Run(zelvar, cached);
    const auto u = Run(zelvar, uncached);
    const auto i = Run(icu, {});
    if (!z || !u || !i) return state.SkipWithError("a run failed");
    state.SetIterationTime(z->Wall);
    add(zelvarTotal, *z);
    add(uncachedTotal, *u);
    add(icuTotal, *i);
  }
  const auto n = static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(text)));
  state.counters["x_icu"] = icuTotal.Wall / zelvarTotal.Wall;
  state.counters["x_icu_uncached"] = icuTotal.Wall / uncachedTotal.Wall;
  state.counters["x_icu_cpu"] = icuTotal.Cpu / zelvarTotal.Cpu;
  state.counters["x_icu_uncached_cpu"] = icuTotal.Cpu / uncachedTotal.Cpu;
  state.counters["cpu_ms"] = 1000 * zelvarTotal.Cpu / n;
  state.counters["uncached_cpu_ms"] = 1000 * uncachedTotal.Cpu / n;
  state.counters["icu_cpu_ms"] = 1000 * icuTotal.Cpu / n;
}

BENCHMARK(BM_DefaultFontAgainstIcu)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) { return zelvar::bench::RunBenchmarksWith(gFixture, argc, argv); }
