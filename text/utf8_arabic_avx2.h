// Arabic UTF-8 text to Windows-1256, thirty-two bytes at a step, where the processor has
// AVX2. Arabic text is nearly all ASCII and two-byte characters of the Arabic block (lead
// bytes D8 to DB); those are what the steps take, and they stop before anything else.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zelvar {

struct TArabicRun {
  std::size_t Written = 0;
  std::size_t Read = 0;     // up to a character the steps leave to the caller, or near the end
  std::size_t Unknown = 0;  // characters written as the byte of an unknown character
  std::size_t Dropped = 0;  // marks left out
};

/// Whether this processor runs PutArabicRunAvx2.
bool HaveAvx2();

/// Puts the characters from at on (a character's start) while they are ASCII or of the
/// Arabic block U+0600 to U+06FF and their byte is not 0: an ASCII character's byte is
/// itself but for those IsAsciiLeftToCaller, an Arabic one's arabic[code point - 0x600]
/// (256 bytes, 16-byte aligned); a byte `dropped` is left out, and each `unknown` counted.
/// Reads less than size bytes; out needs room for size bytes. Only where HaveAvx2().
TArabicRun PutArabicRunAvx2(const std::uint8_t* at, std::size_t size, char* out,
                            const std::uint8_t* arabic, std::uint8_t unknown, std::uint8_t dropped);

/// How many bytes from at on (a character's start) are whole characters of one or two
/// bytes, taken thirty-two at a step: where a step holds anything else (or a fault), the
/// count stops at the start of that step's first character. Only where HaveAvx2().
std::size_t ShortCharactersAvx2(const std::uint8_t* at, std::size_t size);

/// The ASCII bytes whose byte PutArabicRunAvx2 takes as 0 (the caller's), all the others
/// standing for themselves.
constexpr bool IsAsciiLeftToCaller(char32_t c) {
  return c == 0 || c == '\n' || c == '\r' || c == 0x1A;
}

}  // namespace zelvar
