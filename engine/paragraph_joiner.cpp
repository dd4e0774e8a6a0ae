#include "paragraph_joiner.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "zelvar/code_properties.h"
#include "zelvar/justify.h"

namespace zelvar {

namespace {

// A line's parts as the forward conversion made them: runs of one kind in logical order,
// each run's glyph strings last to first. Joined is every part's text in part order, as
// the forward line breaking measures a line; First is the first part's text.
struct TLineParts {
  std::string Joined;
  std::vector<std::size_t> Ends;  // where each part ends in Joined
  std::string First;
  std::uint8_t FirstKind = kOtherRun;
  std::uint8_t LastKind = kOtherRun;
};

TLineParts PartsOf(const TReadLine& line) {
  TLineParts parts;
  const std::size_t n = line.Codes.size();
  auto kind = [&](std::size_t k) { return PropertiesOf(line.Codes[k]).RunKind; };
  std::size_t i = 0;
  while (i < n) {
    std::size_t end = i;
    while (end < n && kind(end) == kind(i)) ++end;
    const std::size_t start = parts.Joined.size();
    for (std::size_t k = end; k > i; --k) parts.Joined += line.Glyphs[k - 1];
    if (i == 0) {
      parts.First = parts.Joined.substr(start);
      parts.FirstKind = kind(i);
    }
    parts.LastKind = kind(i);
    parts.Ends.push_back(parts.Joined.size());
    i = end;
  }
  return parts;
}

// Line ends as the forward line breaking makes them (each part is tested against the
// width from the last break, a line-break part then ends the line as well):
//   no line break between two lines:   b0, where b0 = the line and the next part reach;
//   c >= 1 line breaks:                a + c + (c - 1) z + b1,
// where a = the line alone reaches the width, b1 = the next part alone does, z = the
// width is 0 or less (then even an empty line reaches it). Solved here for c.
std::optional<std::uint64_t> SolveLineBreaks(std::uint64_t lineEnds, bool a, bool b1, bool z) {
  const std::int64_t step = z ? 2 : 1;
  const std::int64_t rest = static_cast<std::int64_t>(lineEnds) - a - b1 + z;
  if (rest >= step && rest % step == 0) return static_cast<std::uint64_t>(rest / step);
  return std::nullopt;
}

}  // namespace

bool TParagraphJoiner::Reaches(std::string_view Glyphs) const {
  return GetTextWidth(Glyphs, layout_.Font) >= layout_.Width;
}

// Whether the forward line breaking keeps the line's parts on one line: from its first
// part, no later part brings the width to the limit.
bool TParagraphJoiner::StaysWhole(const TReadLine& Line) const {
  const TLineParts parts = PartsOf(Line);
  if (const TAdvances* advances = layout_.Font.Advances()) {
    std::int64_t width = 0;
    std::size_t start = 0;
    for (std::size_t k = 0; k < parts.Ends.size(); ++k) {
      width += SumOfAdvances(std::string_view(parts.Joined).substr(start, parts.Ends[k] - start),
                             *advances);
      start = parts.Ends[k];
      if (k > 0 && ClampToInteger(width) >= layout_.Width) return false;
    }
    return true;
  }
  for (std::size_t k = 1; k < parts.Ends.size(); ++k) {
    if (Reaches(std::string_view(parts.Joined).substr(0, parts.Ends[k]))) return false;
  }
  return true;
}

std::optional<std::uint64_t> TParagraphJoiner::LineEndsBefore(const TReadLine& Line) const {
  const TLineParts parts = PartsOf(Line);
  const bool z = layout_.Width <= 0;
  const bool b1 = Reaches(parts.First);
  if (!anyText_) {
    // At the start of the text there is no line before: an empty one reaches the width
    // only when every width does.
    if (pending_ == static_cast<std::uint64_t>(b1)) return std::uint64_t{0};
    return SolveLineBreaks(pending_, z, b1, z);
  }
  const bool a = Reaches(lastParts_);
  const bool b0 = parts.FirstKind != lastKind_ && Reaches(lastParts_ + parts.First);
  if (pending_ == 1 && b0) {
    // One line end, which the width alone makes: it is the width's, unless a line break
    // there would give the same line end and the missing kashidas show it was one.
    return std::uint64_t{!a && !b1 && JustificationShowsHardEnd() ? 1u : 0u};
  }
  return SolveLineBreaks(pending_, a, b1, z);
}

bool TParagraphJoiner::HasQuestionMark(const TReadLine& Line) {
  return std::any_of(Line.Glyphs.begin(), Line.Glyphs.end(),
                     [](std::string_view glyph) { return glyph == "?"; });
}

bool TParagraphJoiner::JustificationShowsHardEnd() const {
  if (!layout_.DoJustify || !layout_.Font.HasKashidaGlyph() || lastGiven_ != lastPlain_) {
    return false;
  }
  std::string justified;
  if (const TAdvances* advances = layout_.Font.Advances()) {
    JustifyLine(lastPlain_, *advances, layout_.Width, justified);
  } else {
    JustifyLine(lastPlain_, layout_.Font, layout_.Width, justified);
  }
  return justified != lastPlain_;
}

void TParagraphJoiner::AddLine(std::string_view Given, TReadLine& Line, std::string& Out) {
  if (anyLine_) ++pending_;
  anyLine_ = true;
  if (Line.Codes.empty()) return;
  // The reading of a question mark changes the runs and so where the forward conversion
  // breaks lines: where the form of the letter before it does not decide, the reading
  // that the line ends given bear out is taken. The first is the documented choice, with
  // what comes before in the paragraph when the line continues one.
  const bool continues = anyText_ && pending_ == 1;
  bool settled = false;
  std::uint64_t lineEnds = 0;
  if (HasQuestionMark(Line)) {
    struct TReading {
      TQuestionMarkReading Reading;
      bool Continues;
    };
    for (const TReading reading : {TReading{TQuestionMarkReading::ByContext, true},
                                   TReading{TQuestionMarkReading::ByContext, false},
                                   TReading{TQuestionMarkReading::Latin, false},
                                   TReading{TQuestionMarkReading::Arabic, false}}) {
      if (reading.Continues && !continues) continue;
      ChooseQuestionMarks(Line, reading.Continues ? context_ : TLineContext{}, reading.Reading);
      const std::optional<std::uint64_t> breaks = LineEndsBefore(Line);
      if (breaks && (*breaks == 0 || !reading.Continues) && StaysWhole(Line)) {
        settled = true;
        lineEnds = *breaks;
        break;
      }
    }
    if (!settled) ChooseQuestionMarks(Line, {}, TQuestionMarkReading::ByContext);
  }
  if (!settled) {
    // Codes that no conversion with these options makes: every line end is kept.
    lineEnds = LineEndsBefore(Line).value_or(pending_);
  }
  for (std::uint64_t k = 0; k < lineEnds; ++k) Out += "\r\n";
  const TLineContext before = lineEnds == 0 && anyText_ ? context_ : TLineContext{};
  AppendLineText(Line, before, Out);
  context_ = ContextAfter(Line, before);
  pending_ = 0;
  anyText_ = true;
  TLineParts parts = PartsOf(Line);
  lastParts_ = std::move(parts.Joined);
  lastKind_ = parts.LastKind;
  lastGiven_.assign(Given);
  lastPlain_.clear();
  std::copy_if(Given.begin(), Given.end(), std::back_inserter(lastPlain_),
               [](char c) { return c != static_cast<char>(KashidaGlyph); });
}

void TParagraphJoiner::Finish(std::string& Out) {
  const bool z = layout_.Width <= 0;
  std::uint64_t breaks = 0;
  if (!anyText_) {
    // Nothing but line breaks: each makes z + 1 line ends.
    breaks = SolveLineBreaks(pending_, z, false, z).value_or(pending_);
  } else if (pending_ > 0) {
    breaks = SolveLineBreaks(pending_, Reaches(lastParts_), false, z).value_or(pending_);
  }
  for (std::uint64_t k = 0; k < breaks; ++k) Out += "\r\n";
  pending_ = 0;
}

}  // namespace zelvar
