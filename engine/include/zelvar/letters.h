// The letter table: every input character and ligature the engine knows, with the
// glyph codes that the QV fonts give it in each contextual form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace zelvar {

/// A short constant byte string: a key of up to three Windows-1256 characters, or a
/// glyph string of up to two glyph codes. Spelled as byte lists so that no hex escape
/// can swallow the next letter.
struct TBytes {
  std::uint8_t Size = 0;
  std::array<std::uint8_t, 3> Data{};

  constexpr TBytes() = default;
  constexpr TBytes(std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) Data[Size++] = b;
  }
  constexpr std::uint8_t operator[](std::size_t i) const { return Data[i]; }
  std::string_view View() const { return {reinterpret_cast<const char*>(Data.data()), Size}; }
  friend constexpr bool operator==(const TBytes&, const TBytes&) = default;
};

struct TLetter {
  TBytes Key;
  char Before;  // 'y', 'n' or 'i': condition on the code before a ligature
  char After;   // the same condition on the code after it
  bool NoJoinNext;
  bool NoJoinPrev;
  TBytes Medial;
  TBytes Final;
  TBytes Initial;
  TBytes Isolated;
  bool Arabic;
};

using TCode = std::int32_t;

inline constexpr int LetterCount = 166;
/// The space entry, and the code of every character without an entry of its own.
inline constexpr TCode UnknownCode = 1;

/// Entries 1 to 166; code c is Letters[c - 1]. A constant, so that the tables derived from
/// it are made by the compiler and not at every start of a program.
inline constexpr std::array<TLetter, LetterCount> Letters = {{
#include "letters_table.inc"
}};

/// The entry of a code from 1 to 166.
constexpr const TLetter& Letter(TCode code) { return Letters[static_cast<std::size_t>(code - 1)]; }

namespace detail {

// Searching 166 keys per character is the table's meaning; this index gives the same
// first match for every byte in one step.
constexpr std::array<TCode, 256> MakeCodeOfByte() {
  std::array<TCode, 256> codes{};
  codes.fill(UnknownCode);
  for (TCode c = LetterCount; c >= 1; --c) {
    const TLetter& letter = Letter(c);
    if (letter.Key.Size == 1) codes[letter.Key[0]] = c;
  }
  return codes;
}

inline constexpr std::array<TCode, 256> kCodeOfByte = MakeCodeOfByte();

}  // namespace detail

/// The code of the first one-character entry whose key is this byte, or UnknownCode.
constexpr TCode CodeOfByte(std::uint8_t byte) { return detail::kCodeOfByte[byte]; }

}  // namespace zelvar
