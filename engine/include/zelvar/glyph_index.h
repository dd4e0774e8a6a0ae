// The letter table read the other way: from a glyph string of a QV font to the entry that
// gives it. Derived from Letters by the compiler, so that the two directions cannot drift
// apart when a row changes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "letters.h"

namespace zelvar {

/// What a glyph code that no entry gives reads back as.
inline constexpr TCode kUnreadCode = 0;

namespace detail {

inline constexpr std::size_t kMaxLeadBytes = 8;

struct TGlyphIndex {
  std::array<TCode, 256> Single{};  // the entry read from a one-byte glyph string
  // The row in Pairs of a byte that begins two-byte glyph strings, or -1.
  std::array<std::int8_t, 256> Lead{};
  std::array<std::array<TCode, 256>, kMaxLeadBytes> Pairs{};
  bool Overflow = false;  // more lead bytes than Pairs has rows
};

// Several entries share a glyph string only where the forward conversion merges
// characters: the Latin letters with the hyphen, the two question marks, CR LF with CR.
// The entry whose key is the glyph string itself wins (the hyphen, "?", CR), so that
// what cannot be told apart reads back as the plainest character; any other sharing
// keeps the first entry in table order.
constexpr void Record(TCode& slot, TCode code, const TBytes& glyph) {
  if (slot == kUnreadCode || Letter(code).Key == glyph) slot = code;
}

constexpr TGlyphIndex MakeGlyphIndex() {
  TGlyphIndex index;
  index.Lead.fill(-1);
  std::size_t leads = 0;
  for (TCode c = 1; c <= LetterCount; ++c) {
    const TLetter& l = Letter(c);
    for (const TBytes* form : {&l.Medial, &l.Final, &l.Initial, &l.Isolated}) {
      if (form->Size == 1) {
        Record(index.Single[(*form)[0]], c, *form);
        continue;
      }
      std::int8_t& lead = index.Lead[(*form)[0]];
      if (lead < 0) {
        if (leads == kMaxLeadBytes) {
          index.Overflow = true;
          continue;
        }
        lead = static_cast<std::int8_t>(leads++);
      }
      Record(index.Pairs[static_cast<std::size_t>(lead)][(*form)[1]], c, *form);
    }
  }
  return index;
}

inline constexpr TGlyphIndex kGlyphIndex = MakeGlyphIndex();

}  // namespace detail

/// Whether every glyph string of the table is one or two bytes, no byte that begins a
/// two-byte string is itself a glyph string (so that a line reads back one way only), and
/// neither the kashida nor a line-end byte takes part in a two-byte string.
constexpr bool GlyphStringsArePrefixFree() {
  const detail::TGlyphIndex& index = detail::kGlyphIndex;
  if (index.Overflow) return false;
  for (TCode c = 1; c <= LetterCount; ++c) {
    const TLetter& l = Letter(c);
    for (const TBytes* form : {&l.Medial, &l.Final, &l.Initial, &l.Isolated}) {
      if (form->Size < 1 || form->Size > 2) return false;
      if (form->Size == 1) continue;
      if (index.Single[(*form)[0]] != kUnreadCode) return false;
      for (std::uint8_t b : {(*form)[0], (*form)[1]}) {
        if (b == 0x60 || b == 0x0D || b == 0x0A) return false;
      }
    }
  }
  return true;
}
static_assert(GlyphStringsArePrefixFree(), "a glyph string begins another one");

/// The entry a one-byte glyph string reads back as, or kUnreadCode.
constexpr TCode CodeOfGlyph(std::uint8_t glyph) { return detail::kGlyphIndex.Single[glyph]; }

/// Whether a byte begins two-byte glyph strings.
constexpr bool IsLeadGlyphByte(std::uint8_t byte) { return detail::kGlyphIndex.Lead[byte] >= 0; }

/// The entry a two-byte glyph string reads back as, or kUnreadCode.
constexpr TCode CodeOfGlyphPair(std::uint8_t lead, std::uint8_t second) {
  const std::int8_t row = detail::kGlyphIndex.Lead[lead];
  return row < 0 ? kUnreadCode : detail::kGlyphIndex.Pairs[static_cast<std::size_t>(row)][second];
}

}  // namespace zelvar
