// libFuzzer entry for the reverse conversion: every input is a font choice, a width, a
// justify flag and a text; converting forward, back and forward again must give the same
// codes, and the text's raw bytes read as glyph codes must read back without fault.

#include <cstdio>
#include <cstdlib>

#include "reverse_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure = zelvar::fuzz::CheckReverse(zelvar::fuzz::DecodeFuzzInput(data, size));
  if (!failure.empty()) {
    std::fprintf(stderr, "invariant broken: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
