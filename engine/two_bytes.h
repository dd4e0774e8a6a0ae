// Two bytes as one 16-bit word in the machine's own byte order: a single load where
// shifting and joining two loads would do the same. Tables indexed by a byte and the next
// (ligature starts, kashida points) are filled and read through these two.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zelvar {

inline std::size_t TwoBytes(const std::uint8_t* at) {
  std::uint16_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

constexpr std::size_t TwoBytes(std::uint8_t first, std::uint8_t second) {
  return std::bit_cast<std::uint16_t>(std::array<std::uint8_t, 2>{first, second});
}

}  // namespace zelvar
