// Where a line may end when the width is reached. Zelvar has always ended lines between
// any two runs, so that a full stop or a bracket can stand alone at a line's edge and a
// space run that overflows begins the next line; documents rely on those exact results,
// so that stays the default. A typesetter ends lines only at spaces instead.
#pragma once

#include <cstdint>

#include "code_properties.h"
#include "letters.h"

namespace zelvar {

enum class TBreakRule : std::uint8_t {
  BetweenRuns,  // before any run: Arabic, other (spaces, punctuation, digits) or a line break
  AtSpaces,     // only after a space run: punctuation stays with its word, spaces hang
};

/// The kinds of part (TPart::Kind) when lines break at spaces: a word is everything
/// between spaces and line breaks, Arabic or not; spaces make parts of their own.
enum : std::uint8_t { kWord = 3, kSpaces = 4 };

/// The kind of part that Code belongs to under Rule.
constexpr std::uint8_t PartKindOf(TCode Code, TBreakRule Rule) {
  const std::uint8_t run = PropertiesOf(Code).RunKind;
  if (Rule == TBreakRule::BetweenRuns || run == kLineBreak) return run;
  // The space's code is also that of every byte the font has no glyph for, which prints
  // as a space: each of them separates words.
  return Code == UnknownCode ? kSpaces : kWord;
}

namespace detail {

// A pass taken up at a line start needs no digit before it (DigitRunsStayInOneRun): no
// digit run holds a space either.
constexpr bool DigitRunsHoldNoSpace() {
  for (TCode c = 1; c <= LetterCount; ++c) {
    const TCodeProperties& p = PropertiesOf(c);
    if ((p.Digit || p.InNumber) && PartKindOf(c, TBreakRule::AtSpaces) != kWord) return false;
  }
  return true;
}
static_assert(DigitRunsHoldNoSpace(), "a digit run can hold a space");
static_assert(Letter(UnknownCode).Key == TBytes{0x20}, "the unknown code is not the space");

}  // namespace detail

}  // namespace zelvar
