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

/// Whether no two-byte glyph string ends in a byte that begins one: then whether a byte
/// ends a pair depends on the byte before it alone, and a line reads without a chain from
/// each glyph string's length to where the next begins.
constexpr bool PairsEndInNoLeadByte() {
  for (TCode c = 1; c <= LetterCount; ++c) {
    const TLetter& l = Letter(c);
    for (const TBytes* form : {&l.Medial, &l.Final, &l.Initial, &l.Isolated}) {
      if (form->Size == 2 && detail::kGlyphIndex.Lead[(*form)[1]] >= 0) return false;
    }
  }
  return true;
}

namespace detail {

/// How the reading of a line goes on at a byte: what one table lookup per byte tells.
enum class TByteKind : std::uint8_t {
  Glyph,    // a one-byte glyph string, read as Code
  Kashida,  // the kashida stroke (also a typed tatweel)
  Lead,     // the first byte of two-byte glyph strings
  Unread,   // begins no glyph string
};

inline constexpr std::uint8_t kDigitGlyph = 1;
inline constexpr std::uint8_t kQuestionMarkGlyph = 2;

struct TByteReading {
  TByteKind Kind = TByteKind::Unread;
  std::uint8_t Code = 0;     // the entry of a one-byte glyph string (Glyph only)
  std::uint8_t PairRow = 0;  // Lead: its row in Pairs plus one; 0 for any other byte
  std::uint8_t Flags = 0;    // kDigitGlyph, kQuestionMarkGlyph: what asks for more work
};
static_assert(LetterCount < 256, "an entry no longer fits a byte of the reading table");

constexpr std::array<TByteReading, 256> MakeByteReadings() {
  std::array<TByteReading, 256> table{};
  for (std::size_t b = 0; b < 256; ++b) {
    const TCode single = kGlyphIndex.Single[b];
    TByteReading& r = table[b];
    if (b == 0x60) {
      r = {TByteKind::Kashida, 0};
    } else if (single != kUnreadCode) {
      const bool digit = b >= '0' && b <= '9';
      r = {TByteKind::Glyph, static_cast<std::uint8_t>(single), 0,
           static_cast<std::uint8_t>(digit      ? kDigitGlyph
                                     : b == '?' ? kQuestionMarkGlyph
                                                : 0)};
    } else if (kGlyphIndex.Lead[b] >= 0) {
      r = {TByteKind::Lead, 0, static_cast<std::uint8_t>(kGlyphIndex.Lead[b] + 1)};
    }
  }
  return table;
}

inline constexpr std::array<TByteReading, 256> kByteReadings = MakeByteReadings();

// The entries of two-byte glyph strings by PairRow and second byte, row 0 reading nothing,
// so that a byte and the one after it are read without asking first whether they pair.
constexpr std::array<std::array<std::uint8_t, 256>, kMaxLeadBytes + 1> MakePairReadings() {
  std::array<std::array<std::uint8_t, 256>, kMaxLeadBytes + 1> table{};
  for (std::size_t row = 0; row < kMaxLeadBytes; ++row) {
    for (std::size_t b = 0; b < 256; ++b) {
      table[row + 1][b] = static_cast<std::uint8_t>(kGlyphIndex.Pairs[row][b]);
    }
  }
  return table;
}

inline constexpr std::array<std::array<std::uint8_t, 256>, kMaxLeadBytes + 1> kPairReadings =
    MakePairReadings();

}  // namespace detail

/// What a byte at the start of a glyph string tells in one step.
constexpr detail::TByteReading ReadingOfByte(std::uint8_t byte) {
  return detail::kByteReadings[byte];
}

/// The entry of the two-byte glyph string that a byte read as Reading begins with Second,
/// or kUnreadCode (also for a byte that begins no pair).
constexpr TCode CodeOfPairAfter(detail::TByteReading Reading, std::uint8_t Second) {
  return detail::kPairReadings[Reading.PairRow][Second];
}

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
