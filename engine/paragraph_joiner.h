// Which line ends of glyph text the width made, so that the reverse conversion can give
// whole paragraphs back. The forward line breaking is deterministic: a line end is the
// width's own when the forward conversion of the recovered paragraph breaks there.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "read_line_codes.h"
#include "zelvar/measure.h"
#include "zelvar/reverse.h"

namespace zelvar {

class TParagraphJoiner {
 public:
  explicit TParagraphJoiner(const TForwardLayout& Layout);

  /// A line's runs as the forward conversion made them, measured.
  struct TLineParts;

  /// The next line: its bytes as given, and as read back as a paragraph's first line.
  /// Appends to Out the line ends settled before it (CR LF each) and its text.
  /// Width: the line's width where the reading measured it (ReadGlyphLineMeasured).
  /// A line that must wait for the lines after it takes Line's buffers over and leaves
  /// others in their place, so that nothing is copied but the bytes as given.
  void AddLine(std::string_view Given, TReadLine& Line, std::string& Out,
               std::optional<std::int64_t> Width = std::nullopt);
  /// For a font whose widths add up, what each byte adds to the width of a line read
  /// without tatweels: its advance, none for the kashidas taken out; else null.
  const TAdvances* LineAdvances() const { return lineAdvances_ ? &*lineAdvances_ : nullptr; }
  /// Whether a line may be given as its text alone (AddLineText): the font's widths add
  /// up, so that AppendMeasuredLineText measures it.
  bool TakesLineText() const { return lineAdvances_.has_value(); }
  /// LineAdvances, each as wide as a line's width; only where TakesLineText.
  const TWideAdvances& WideLineAdvances() const { return wideLineAdvances_; }
  /// The kind of part of each entry under the break rule.
  const std::uint8_t* PartKinds() const { return kinds_; }
  /// AddLine for a line whose text (as a paragraph's first line) AppendMeasuredLineText
  /// has written at TextStart, the end of Out; only where TakesLineText. The line has one
  /// reading: it is written before the call returns, after any lines held before it.
  void AddLineText(std::string_view Given, const TLineText& Text, std::string& Out,
                   std::size_t TextStart);
  /// After the last line: appends the line ends that follow the last text.
  void Finish(std::string& Out);

 private:
  // What a line weighs whatever its question marks are read as: its width for a font
  // whose widths add up, and whether it holds kashidas (asked only where lines are
  // justified, or to take them out of a width summed from the bytes as given).
  struct TLineMeasure {
    std::int64_t Width = 0;
    bool HasKashida = false;
  };
  // What the lines so far leave for deciding the next line end.
  struct TState {
    bool AnyText = false;
    std::uint64_t Pending = 0;  // line ends given since the last line with text
    // The last line with text: its width for a font whose widths add up, else its parts'
    // glyphs in logical order (as the forward conversion measures a line); whether it
    // reaches the width; the run kind of its last part; whether it holds kashidas, and if
    // not (and lines are justified) the line itself.
    std::int64_t LastWidth = 0;
    std::string LastParts;
    bool LastReaches = false;
    std::uint8_t LastKind = 0;
    bool LastHasKashida = false;
    std::string LastPlain;
    TLineContext Context;  // what the last line leaves to a line that continues it
  };
  // A line with text not yet written: the line ends after it can still change the
  // reading of its question marks, and so the line ends before it.
  struct THeld {
    // The line as given: its own copy (Kept) when it stays held after the call that gave
    // it, else the caller's bytes.
    std::string Kept;
    std::string_view Given;
    TReadLine Line;  // its glyph strings point into Given or the letter table
    // Given as its text (in textKept_) rather than as Line, what the joiner asks of it in
    // Text.
    bool IsText = false;
    TLineText Text;
    TLineMeasure Measure;
    TState StateBefore;  // what the lines before it leave (Pending: its own)
    bool Marks = false;  // it holds question marks: more than one reading
    // Its first entry other than spaces is a question mark, the one place where the text
    // before the line changes how its question marks read by the rule.
    bool MarksAtStart = false;
    int Reading = -1;  // the reading taken (see Decide), -1 before any
    // The reading its question marks are in now, the paragraph before as ShownContext
    // for reading 0: each reading is chosen only when another one is shown.
    int Shown = 1;
    TLineContext ShownContext;
    std::uint64_t LineEnds = 0;  // the line breaks before it
    TLineContext Before;
  };
  // The readings of a line's question marks tried in turn: by the rule with the paragraph
  // before, then each of the three ways (by the rule, Latin, Arabic) for those at the
  // line's start with each for those at its end.
  static constexpr int kReadings = 10;
  // At most so many lines are held back, and so many readings tried for one line; past
  // them the first readings stand.
  static constexpr std::size_t kMaxHeld = 32;
  static constexpr int kSearchBudget = 4096;

  /// Whether a stretch of a line reaches the width: Sum is its width for a font whose
  /// widths add up, Glyphs its glyphs for any other.
  bool Reaches(std::int64_t Sum, std::string_view Glyphs) const;
  TLineMeasure MeasureOf(std::string_view Given, const TReadLine& Line,
                         std::optional<std::int64_t> Width) const;
  /// For a font whose widths add up, the width of a line that the reading did not measure.
  std::int64_t WidthOfLine(std::string_view Given, const TReadLine& Line, bool HasKashida) const;
  /// The line's runs as its question marks are read now.
  TLineParts PartsOf(const TReadLine& Line, std::string_view Given,
                     const TLineMeasure& Measure) const;
  TLineParts PartsOf(const TLineText& Text) const;
  /// The same for a held line, given either way.
  TLineParts PartsOf(const THeld& Line) const;
  bool StaysWhole(const TReadLine& Line, const TLineMeasure& Measure,
                  const TLineParts& Parts) const;
  /// The line breaks before the line that give the line ends seen; nullopt when none do.
  std::optional<std::uint64_t> LineEndsBefore(const TLineParts& Parts) const;
  /// The same, for the first reading of the line's question marks from FirstReading on
  /// that the line ends bear out (which it leaves in Line, measured in Parts).
  /// Used receives the reading taken.
  std::optional<std::uint64_t> Decide(THeld& Line, int FirstReading, int* Used,
                                      TLineParts& Parts) const;
  /// Reads the line's question marks as Reading says (see Decide).
  void Show(THeld& Line, int Reading) const;
  std::optional<std::uint64_t> TrailingLineEnds() const;
  /// Whether the last line, justified and without kashidas, would have been widened had
  /// the width ended it: then a line break did.
  bool JustificationShowsHardEnd() const {
    return justifying_ && !state_.LastHasKashida && JustifyingWidensLastLine();
  }
  bool JustifyingWidensLastLine() const;
  /// Takes the line as read, after LineEnds line breaks, into the state.
  void Settle(THeld& Line, TLineParts&& Parts, std::uint64_t LineEnds);
  /// The same for any line measured as Parts; returns what the text before it leaves.
  TLineContext Settle(const TReadLine& Line, std::string_view Given, TLineParts&& Parts,
                      std::uint64_t LineEnds);
  /// What the text before a line left after LineEnds line breaks.
  TLineContext ContextBefore(std::uint64_t LineEnds) const {
    return LineEnds == 0 && state_.AnyText ? state_.Context : TLineContext{};
  }
  /// Takes a line that leaves After into the state.
  void Take(TLineContext After, std::string_view Given, TLineParts&& Parts);
  /// Finds readings of the held lines, the newest from its first, that bear out every
  /// line end and then EndFits; false when there are none.
  bool Search(const std::function<bool()>& EndFits);
  void SettleAsFirstRead();
  /// The I-th oldest held line.
  THeld& Held(std::size_t I) { return held_[(oldest_ + I) % held_.size()]; }
  /// Writes the Count oldest held lines.
  void Release(std::size_t Count, std::string& Out);

  TForwardLayout layout_;
  const TAdvances* advances_;  // the font's, for a font whose widths add up
  std::optional<TAdvances> lineAdvances_;
  TWideAdvances wideLineAdvances_{};
  std::string textKept_;         // the text of the held line given as its text, the newest
  bool widthsOnlyGrow_ = false;  // the font's widths add up, and no glyph has a negative one
  bool atSpaces_;
  const std::uint8_t* kinds_;  // the kind of part of each entry under the break rule
  bool justifying_;            // lines are justified, and the font can show kashidas
  bool anyLine_ = false;
  TState state_;  // after the newest held line
  // The held lines, oldest_ first, in a ring of slots that keep their buffers from one
  // line to the next: a held line is never moved, as its glyph strings point into it.
  std::vector<THeld> held_;
  std::size_t oldest_ = 0;
  std::size_t heldCount_ = 0;
};

}  // namespace zelvar
