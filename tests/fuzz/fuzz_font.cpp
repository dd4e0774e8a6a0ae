// libFuzzer entry for crafted fonts: units per em, the advance table and the kashida's
// width as a hostile font file could set them, with long texts at any width.

#include <cstdio>
#include <cstdlib>

#include "convert_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure =
      zelvar::fuzz::CheckFontConversion(zelvar::fuzz::DecodeFontFuzzInput(data, size));
  if (!failure.empty()) {
    std::fprintf(stderr, "invariant broken: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
