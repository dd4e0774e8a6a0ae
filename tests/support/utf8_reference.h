// A plain decoder to check InputFromUtf8 against: the well-formed byte sequences of UTF-8
// as the Unicode Standard tabulates them (one row per lead byte range), the characters
// then passed through InputFromUtf16, whose per-character path knows none of the fast
// paths of InputFromUtf8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "input_text.h"

namespace zelvar::testing {

inline TUtf8Input ReferenceInputFromUtf8(std::string_view bytes) {
  struct TSequence {
    std::uint8_t LeadLow, LeadHigh, SecondLow, SecondHigh;
    std::size_t Length;
    TUtf8Fault SecondFault;  // of a continuation byte outside SecondLow..SecondHigh
  };
  using F = TUtf8Fault;
  static constexpr TSequence kWellFormed[] = {
      {0x00, 0x7F, 0x00, 0x00, 1, F::Truncated},     {0xC2, 0xDF, 0x80, 0xBF, 2, F::Truncated},
      {0xE0, 0xE0, 0xA0, 0xBF, 3, F::Overlong},      {0xE1, 0xEC, 0x80, 0xBF, 3, F::Truncated},
      {0xED, 0xED, 0x80, 0x9F, 3, F::Surrogate},     {0xEE, 0xEF, 0x80, 0xBF, 3, F::Truncated},
      {0xF0, 0xF0, 0x90, 0xBF, 4, F::Overlong},      {0xF1, 0xF3, 0x80, 0xBF, 4, F::Truncated},
      {0xF4, 0xF4, 0x80, 0x8F, 4, F::BeyondUnicode},
  };
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const auto fail = [](std::size_t offset, TUtf8Fault fault) {
    return TUtf8Input{{}, TUtf8Error{offset, fault}};
  };
  const auto isContinuation = [&](std::size_t i) {
    return i < bytes.size() && at(i) >= 0x80 && at(i) <= 0xBF;
  };

  std::u16string units;  // a leading U+FEFF is dropped by InputFromUtf16 as the BOM is
  for (std::size_t i = 0; i < bytes.size();) {
    const std::uint8_t lead = at(i);
    const TSequence* row = nullptr;
    for (const TSequence& s : kWellFormed) {
      if (lead >= s.LeadLow && lead <= s.LeadHigh) row = &s;
    }
    if (row == nullptr) {
      if (lead <= 0xBF) return fail(i, F::StrayContinuation);
      if (lead <= 0xC1) return fail(i, F::Overlong);
      if (lead <= 0xF7) return fail(i, F::BeyondUnicode);
      return fail(i, F::InvalidByte);
    }
    char32_t c = row->Length == 1 ? lead : lead & (0x7Fu >> row->Length);
    for (std::size_t k = 1; k < row->Length; ++k) {
      if (!isContinuation(i + k)) return fail(i, F::Truncated);
      if (k == 1 && (at(i + 1) < row->SecondLow || at(i + 1) > row->SecondHigh)) {
        return fail(i, row->SecondFault);
      }
      c = c << 6 | (at(i + k) & 0x3Fu);
    }
    if (c < 0x10000) {
      units += static_cast<char16_t>(c);
    } else {
      units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    i += row->Length;
  }
  return {InputFromUtf16(units), std::nullopt};
}

}  // namespace zelvar::testing
