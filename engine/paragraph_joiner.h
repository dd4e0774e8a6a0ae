// Which line ends of glyph text the width made, so that the reverse conversion can give
// whole paragraphs back. The forward line breaking is deterministic: a line end is the
// width's own when the forward conversion of the recovered paragraph breaks there.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "zelvar/reverse.h"

namespace zelvar {

class TParagraphJoiner {
 public:
  explicit TParagraphJoiner(const TForwardLayout& Layout) : layout_(Layout) {}

  /// The next line: its bytes as given, and as read back as a paragraph's first line.
  /// Appends to Out the line ends settled before it (CR LF each) and its text.
  void AddLine(std::string_view Given, TReadLine& Line, std::string& Out);
  /// After the last line: appends the line ends that follow the last text.
  void Finish(std::string& Out);

 private:
  // What the lines so far leave for deciding the next line end.
  struct TState {
    bool AnyText = false;
    std::uint64_t Pending = 0;  // line ends given since the last line with text
    // The last line with text: its width for a font whose widths add up, else its parts'
    // glyphs in logical order (as the forward conversion measures a line); the run kind
    // of its last part; whether it holds kashidas, and if not (and lines are justified)
    // the line itself.
    std::int64_t LastWidth = 0;
    std::string LastParts;
    std::uint8_t LastKind = 0;
    bool LastHasKashida = false;
    std::string LastPlain;
    TLineContext Context;  // what the last line leaves to a line that continues it
  };
  // The last line with text, not yet written: the line end after it can still change the
  // reading of its question marks.
  struct THeld {
    bool Present = false;
    std::string Given;
    TReadLine Line;              // its glyph strings point into Given or into the letter table
    std::uint64_t LineEnds = 0;  // the line breaks before it
    TLineContext Before;
    TState StateBefore;
  };
  // The readings of a line's question marks tried in turn: by the rule with the paragraph
  // before, then each of the three ways (by the rule, Latin, Arabic) for those at the
  // line's start with each for those at its end.
  static constexpr int kReadings = 10;

  /// Whether a stretch of a line reaches the width: Sum is its width for a font whose
  /// widths add up, Glyphs its glyphs for any other.
  bool Reaches(std::int64_t Sum, std::string_view Glyphs) const;
  bool StaysWhole(const TReadLine& Line) const;
  /// The line breaks before the line that give the line ends seen; nullopt when none do.
  std::optional<std::uint64_t> LineEndsBefore(const TReadLine& Line) const;
  /// The same, for the first reading of the line's question marks from FirstReading on
  /// that the line ends bear out (which it leaves in Line).
  /// Used receives the reading taken.
  std::optional<std::uint64_t> Decide(TReadLine& Line, int FirstReading, int* Used) const;
  std::optional<std::uint64_t> TrailingLineEnds() const;
  static bool HasQuestionMark(const TReadLine& Line);
  bool Justifying() const;
  bool JustificationShowsHardEnd() const;
  void Settle(std::string_view Given, const TReadLine& Line, std::uint64_t LineEnds);
  void Hold(std::string_view Given, const TReadLine& Line);
  void Release(std::string& Out);
  /// Reads the held line's question marks another way until NextFits; false (and the held
  /// line as it was) when no reading makes it.
  bool RereadHeld(const std::function<bool()>& NextFits);

  TForwardLayout layout_;
  bool anyLine_ = false;
  TState state_;
  THeld held_;
};

}  // namespace zelvar
