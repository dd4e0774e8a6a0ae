// The line that shows how far a conversion of many files has come, for a terminal.
#pragma once

#include <cstdint>
#include <string>

namespace zelvar {

struct TBatchProgress {
  std::size_t FilesDone = 0;
  std::size_t Files = 0;
  std::size_t Failed = 0;
  std::uint64_t Bytes = 0;  // of the inputs converted so far
  double Seconds = 0;       // since the start
};

/// "120/1000 files, 3.4 MB, 12.3 MB/s", and how many failed when any did.
std::string FormatProgress(const TBatchProgress& progress);

}  // namespace zelvar
