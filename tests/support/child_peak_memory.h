// The peak memory of a program a test or benchmark starts, as the program's own figure.
#pragma once

#include <sys/resource.h>

#include <cstdio>

namespace zelvar::testing {

/// To call just before spawning: a spawned child starts in this process's memory and
/// inherits its peak, which wait4 would then report as the child's. Resets this process's
/// peak to what it holds now.
inline void ResetPeakMemory() {
  if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
}

/// The child's peak resident set from wait4's usage, in megabytes (Linux counts in KB).
inline double PeakMegabytes(const rusage& usage) {
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace zelvar::testing
