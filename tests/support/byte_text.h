// Small helpers the tests share for reading and checking glyph byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "zelvar/justify.h"

namespace zelvar::testing {

/// "C8 20 31": bytes as the case tables write them.
inline std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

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
