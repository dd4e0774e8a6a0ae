// Bytes as a reader checks them: "C8 20 31", upper-case hex separated by spaces, as the
// trace prints them and the engine's case tables write them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelvar {

inline std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

}  // namespace zelvar
