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

// What every route that converts a text in parts relies on (a paragraph converted alone,
// the stream of a measured font cut after each CR LF, the single pass taken up at a line
// start), checked on the table itself.

// A CR LF is read as its own code wherever it stands: no other key holds a CR or an LF, so
// no ligature reaches across a paragraph's end.
constexpr bool LineEndsStandAlone() {
  const TBytes crLf{0x0D, 0x0A};
  for (TCode c = 1; c <= LetterCount; ++c) {
    const TBytes& key = Letter(c).Key;
    if (key.Size < 2 || key == crLf) continue;
    for (std::size_t k = 0; k < key.Size; ++k) {
      if (key[k] == 0x0D || key[k] == 0x0A) return false;
    }
  }
  return true;
}

// ... and it ends its line and stands to its neighbours as the text's ends do: a line break
// of its own that joins nothing, takes no form and continues no digit run, and, as the byte
// before or after a ligature, joins it no more than the text's start or end does. So no
// line runs across a CR LF, and a paragraph converts alone to its share of the result.
constexpr bool LineEndsAreLikeTextEnds() {
  TCode crLf = 0;
  for (TCode c = 1; c <= LetterCount; ++c) {
    if (Letter(c).Key == TBytes{0x0D, 0x0A}) crLf = c;
  }
  if (crLf == 0) return false;
  const TCodeProperties& p = kCodeProperties[static_cast<std::size_t>(crLf)];
  if (p.RunKind != kLineBreak || p.JoinsOnward || p.Arabic || p.Digit || p.InNumber) return false;
  for (std::uint8_t byte : {std::uint8_t{0x0D}, std::uint8_t{0x0A}}) {
    const TCodeProperties& b = kCodeProperties[static_cast<std::size_t>(CodeOfByte(byte))];
    if (b.JoinedBefore || b.JoinedAfter) return false;
  }
  return true;
}

// Every code that takes part in a digit run belongs to the same kind of run, so a run
// boundary, where a line may start, never falls inside a digit run that the single pass
// turns around whole: a pass taken up at a line start needs no digit before it.
constexpr bool DigitRunsStayInOneRun() {
  for (TCode c = 1; c <= LetterCount; ++c) {
    const TCodeProperties& p = kCodeProperties[static_cast<std::size_t>(c)];
    if ((p.Digit || p.InNumber) && p.RunKind != kOtherRun) return false;
  }
  return true;
}

static_assert(LineEndsStandAlone(), "a key other than CR LF holds a CR or an LF");
static_assert(LineEndsAreLikeTextEnds(), "a CR LF joins or continues what is around it");
static_assert(DigitRunsStayInOneRun(), "a digit run can span two kinds of run");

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
