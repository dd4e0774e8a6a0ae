// What the stages ask of a letter-table code, worked out once from its row: how it joins,
// which run it belongs to, how it takes part in digit runs, and when a ligature may stand.
// Every route of the conversion and the command line's trace read this one table, so that
// they cannot come to disagree about a code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "letters.h"

namespace zelvar {

/// The kind of a part (TPart::Kind): an Arabic run, any other run, or a line break.
enum : std::uint8_t { kArabicRun = 0, kOtherRun = 1, kLineBreak = 2 };

struct TCodeProperties {
  bool JoinsOnward = false;   // a following Arabic code takes a joined form after it
  bool Arabic = false;        // it takes a joined form after a code that joins onward
  bool JoinedBefore = false;  // as the code before a ligature, it counts as joined to it
  bool JoinedAfter = false;   // as the code after a ligature, it counts as joined to it
  bool Digit = false;         // it begins a digit run
  bool InNumber = false;      // a digit or a full stop: it continues a digit run
  std::uint8_t RunKind = kOtherRun;
};

namespace detail {

// The space code joins nothing and counts as an other code, whatever its row says; the
// CR LF entry and the lone CR are line breaks.
constexpr std::array<TCodeProperties, LetterCount + 1> MakeCodeProperties() {
  std::array<TCodeProperties, LetterCount + 1> table{};
  for (TCode c = 1; c <= LetterCount; ++c) {
    const TLetter& l = Letter(c);
    const bool known = c != UnknownCode;
    const bool digit = l.Key[0] >= 0x30 && l.Key[0] <= 0x39;
    table[static_cast<std::size_t>(c)] = {
        .JoinsOnward = known && l.Arabic && !l.NoJoinNext,
        .Arabic = known && l.Arabic,
        .JoinedBefore = known && !l.NoJoinNext,
        .JoinedAfter = known && !l.NoJoinPrev,
        .Digit = digit,
        .InNumber = digit || l.Key[0] == 0x2E,
        .RunKind = !known             ? kOtherRun
                   : l.Key[0] == 0x0D ? kLineBreak
                   : l.Arabic         ? kArabicRun
                                      : kOtherRun,
    };
  }
  return table;
}

inline constexpr std::array<TCodeProperties, LetterCount + 1> kCodeProperties =
    MakeCodeProperties();

}  // namespace detail

/// The properties of a code from 1 to 166.
constexpr const TCodeProperties& PropertiesOf(TCode code) {
  return detail::kCodeProperties[static_cast<std::size_t>(code)];
}

/// Whether a ligature's Before and After conditions reject it where the code before it
/// does (JoinedBefore) or does not join, and likewise the code after it.
constexpr bool LigatureRejected(const TLetter& Ligature, bool JoinedBefore, bool JoinedAfter) {
  return (Ligature.Before == 'y' && !JoinedBefore) || (Ligature.Before == 'n' && JoinedBefore) ||
         (Ligature.After == 'y' && !JoinedAfter) || (Ligature.After == 'n' && JoinedAfter);
}

/// The glyph string of a letter in the form its neighbours call for.
constexpr const TBytes& ContextualForm(const TLetter& Letter, bool JoinedPrev, bool JoinedNext) {
  return JoinedPrev ? (JoinedNext ? Letter.Medial : Letter.Final)
                    : (JoinedNext ? Letter.Initial : Letter.Isolated);
}

}  // namespace zelvar
