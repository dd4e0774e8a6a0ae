// The main of a benchmark program whose cases share files made once for the whole run (a
// large text, a folder of inputs), removed when the run ends.
#pragma once

#include <benchmark/benchmark.h>

namespace zelvar::bench {

/// Makes a Fixture, points Shared at it while Google Benchmark runs the cases the command
/// line selects, and returns main's exit status.
template <class Fixture>
int RunBenchmarksWith(Fixture*& Shared, int argc, char** argv) {
  Fixture fixture;
  Shared = &fixture;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Shared = nullptr;
  return 0;
}

}  // namespace zelvar::bench
