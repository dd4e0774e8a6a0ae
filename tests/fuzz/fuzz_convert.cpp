// libFuzzer entry: every input is a font choice, a width, a justify flag and a text;
// the conversion must satisfy the invariants of convert_invariants.h.

#include <cstdio>
#include <cstdlib>

#include "convert_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure =
      zelvar::fuzz::CheckConversion(zelvar::fuzz::DecodeFuzzInput(data, size));
  if (!failure.empty()) {
    std::fprintf(stderr, "invariant broken: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
