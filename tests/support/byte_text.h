// Small helpers the tests share for reading and checking glyph byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hex.h"
#include "zelvar/justify.h"

namespace zelvar::testing {

using zelvar::Hex;

/// Whether result is line with nothing but kashidas added.
inline bool IsKashidaInsertion(std::string_view line, std::string_view result) {
  std::size_t j = 0;
  for (char c : result) {
    if (j < line.size() && c == line[j])
      ++j;
    else if (c != static_cast<char>(KashidaGlyph))
      return false;
  }
  return j == line.size();
}

}  // namespace zelvar::testing
