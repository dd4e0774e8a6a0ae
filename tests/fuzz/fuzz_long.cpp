// libFuzzer entry for long texts: a short input is built into a text of up to 2 MB of
// repeated pieces (long runs of digits, spaces, marks, letters), which must convert alike
// whole and streamed, in bounded parts, and in time and output in proportion to it.

#include <cstdio>
#include <cstdlib>

#include "convert_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const zelvar::fuzz::TLongFuzzInput input = zelvar::fuzz::DecodeLongFuzzInput(data, size);
  const std::string failure =
      zelvar::fuzz::CheckLongConversion(input, zelvar::fuzz::FuzzFont(input.Font));
  if (!failure.empty()) {
    std::fprintf(stderr, "invariant broken: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
