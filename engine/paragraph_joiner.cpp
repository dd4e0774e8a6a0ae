#include "paragraph_joiner.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "read_line_codes.h"
#include "zelvar/code_properties.h"
#include "zelvar/justify.h"

namespace zelvar {

namespace {

constexpr TCode kArabicQuestionMark = 36;
constexpr TCode kLatinQuestionMark = 106;
static_assert(Letter(kArabicQuestionMark).Key == TBytes{0xBF});
static_assert(Letter(kLatinQuestionMark).Key == TBytes{0x3F});

// The kind of part of each entry under each break rule, as PartKindOf gives it: the joiner
// asks it of the entries of every line.
using TPartKinds = std::array<std::uint8_t, LetterCount + 1>;

constexpr TPartKinds PartKinds(TBreakRule rule) {
  TPartKinds kinds{};
  for (TCode c = 0; c <= LetterCount; ++c) kinds[static_cast<std::size_t>(c)] = PartKindOf(c, rule);
  return kinds;
}

constexpr TPartKinds kKindsBetweenRuns = PartKinds(TBreakRule::BetweenRuns);
constexpr TPartKinds kKindsAtSpaces = PartKinds(TBreakRule::AtSpaces);

}  // namespace

// A line's parts as the forward conversion made them: runs of one kind in logical order,
// each run's glyph strings last to first. For a font whose widths add up, the widths of
// the line and of its first part are summed; for any other, Joined is every part's text in
// part order, as the forward line breaking measures a line, the first part's text First()
// at its start.
struct TParagraphJoiner::TLineParts {
  std::int64_t Width = 0;
  std::int64_t FirstWidth = 0;
  std::string Joined;
  std::size_t FirstSize = 0;
  std::uint8_t FirstKind = kOtherRun;
  std::uint8_t LastKind = kOtherRun;
  bool OnePart = true;      // the line is one run
  bool HasKashida = false;  // the line as given holds kashidas (see TLineMeasure)
  std::string_view First() const { return std::string_view(Joined).substr(0, FirstSize); }
};

namespace {

// The advances of a whole line summed in four independent sums: each byte's add need not
// wait for the one before, and a line is summed once for every line read.
std::int64_t SumOfLine(std::string_view line, const TAdvances& advances) {
  const auto* const bytes = reinterpret_cast<const std::uint8_t*>(line.data());
  const std::size_t n = line.size();
  std::int64_t w0 = 0;
  std::int64_t w1 = 0;
  std::int64_t w2 = 0;
  std::int64_t w3 = 0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    w0 += advances[bytes[i]];
    w1 += advances[bytes[i + 1]];
    w2 += advances[bytes[i + 2]];
    w3 += advances[bytes[i + 3]];
  }
  for (; i < n; ++i) w0 += advances[bytes[i]];
  return w0 + w1 + w2 + w3;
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

TParagraphJoiner::TParagraphJoiner(const TForwardLayout& Layout)
    : layout_(Layout),
      advances_(layout_.Font.Advances()),
      atSpaces_(layout_.Breaks == TBreakRule::AtSpaces),
      kinds_(atSpaces_ ? kKindsAtSpaces.data() : kKindsBetweenRuns.data()),
      justifying_(layout_.DoJustify && layout_.Font.HasKashidaGlyph()) {
  if (advances_) {
    lineAdvances_ = *advances_;
    (*lineAdvances_)[KashidaGlyph] = 0;
    std::copy(lineAdvances_->begin(), lineAdvances_->end(), wideLineAdvances_.begin());
    widthsOnlyGrow_ =
        std::all_of(advances_->begin(), advances_->end(), [](std::int32_t a) { return a >= 0; });
  }
  // One more than are kept held: the line that comes before the oldest are written.
  held_.resize(kMaxHeld + 1);
}

bool TParagraphJoiner::Reaches(std::int64_t Sum, std::string_view Glyphs) const {
  const std::int32_t width = advances_ ? ClampToInteger(Sum) : GetTextWidth(Glyphs, layout_.Font);
  return width >= layout_.Width;
}

TParagraphJoiner::TLineMeasure TParagraphJoiner::MeasureOf(
    std::string_view Given, const TReadLine& Line, std::optional<std::int64_t> Width) const {
  TLineMeasure measure;
  if (justifying_ || (advances_ && !Width)) {
    measure.HasKashida = Given.find(static_cast<char>(KashidaGlyph)) != std::string_view::npos;
  }
  if (Width) {
    measure.Width = *Width;
  } else if (advances_) {
    measure.Width = WidthOfLine(Given, Line, measure.HasKashida);
  }
  return measure;
}

std::int64_t TParagraphJoiner::WidthOfLine(std::string_view Given, const TReadLine& Line,
                                           bool HasKashida) const {
  // The order of the glyphs does not change a sum: the line as given, but for the
  // kashidas that were taken out (those not read back as tatweels).
  std::int64_t width = SumOfLine(Given, *advances_);
  if (HasKashida) {
    std::int64_t kashidas = std::count(Given.begin(), Given.end(), static_cast<char>(KashidaGlyph));
    for (const TCode code : Line.Codes) kashidas -= code == CodeOfGlyph(KashidaGlyph);
    width -= kashidas * (*advances_)[KashidaGlyph];
  }
  return width;
}

TParagraphJoiner::TLineParts TParagraphJoiner::PartsOf(const TReadLine& Line,
                                                       std::string_view Given,
                                                       const TLineMeasure& Measure) const {
  TLineParts parts;
  parts.Width = Measure.Width;
  parts.HasKashida = Measure.HasKashida;
  const std::size_t n = Line.Codes.size();
  if (n == 0) return parts;
  auto kind = [&](std::size_t k) { return kinds_[static_cast<std::size_t>(Line.Codes[k])]; };
  parts.FirstKind = kind(0);
  parts.LastKind = kind(n - 1);
  std::size_t firstEnd = 1;
  while (firstEnd < n && kind(firstEnd) == parts.FirstKind) ++firstEnd;
  parts.OnePart = firstEnd == n;
  if (advances_) {
    if (Line.Glyphs.empty()) {
      parts.FirstWidth = WidthOfFirstEntries(Given, firstEnd, *advances_);
      return parts;
    }
    std::int64_t firstWidth = 0;
    for (std::size_t k = 0; k < firstEnd; ++k)
      firstWidth += SumOfAdvances(Line.Glyphs[k], *advances_);
    parts.FirstWidth = firstWidth;
    return parts;
  }
  for (std::size_t i = 0; i < n;) {
    std::size_t end = i;
    while (end < n && kind(end) == kind(i)) ++end;
    for (std::size_t k = end; k > i; --k) parts.Joined += Line.Glyphs[k - 1];
    if (i == 0) parts.FirstSize = parts.Joined.size();
    i = end;
  }
  return parts;
}

TParagraphJoiner::TLineParts TParagraphJoiner::PartsOf(const TLineText& Text) const {
  TLineParts parts;
  parts.Width = Text.Width;
  parts.FirstWidth = Text.FirstWidth;
  parts.FirstKind = Text.FirstKind;
  parts.LastKind = Text.LastKind;
  parts.OnePart = Text.OnePart;
  // Asked only where lines are justified, as MeasureOf does for a measured line.
  parts.HasKashida = justifying_ && Text.HasKashida;
  return parts;
}

TParagraphJoiner::TLineParts TParagraphJoiner::PartsOf(const THeld& Line) const {
  return Line.IsText ? PartsOf(Line.Text) : PartsOf(Line.Line, Line.Given, Line.Measure);
}

// Whether the forward line breaking keeps the line's parts on one line: from its first
// part, no later part brings the width to the limit.
bool TParagraphJoiner::StaysWhole(const TReadLine& Line, const TLineMeasure& Measure,
                                  const TLineParts& Parts) const {
  const std::size_t n = Line.Codes.size();
  auto kind = [&](std::size_t k) { return kinds_[static_cast<std::size_t>(Line.Codes[k])]; };
  const bool atSpaces = atSpaces_;
  // At spaces the width ends a line only before a word.
  auto mayBreakBefore = [&](std::size_t i) { return i > 0 && (!atSpaces || kind(i) == kWord); };
  const TAdvances* advances = advances_;
  if (advances && widthsOnlyGrow_) {
    // The width only grows part by part: the last part that the width may end a line
    // before decides alone. Between runs that is the line's last, and the whole line's
    // width decides.
    if (!atSpaces) return Parts.OnePart || !Reaches(Measure.Width, {});
    std::size_t end = 0;
    bool inBreakable = false;  // within a part that the width may end a line before
    for (std::size_t k = 1; k < n; ++k) {
      const std::uint8_t here = kind(k);
      if (here == kind(k - 1)) continue;
      if (inBreakable) end = k;
      inBreakable = here == kWord;
    }
    if (inBreakable) end = n;
    if (end == 0) return true;
    // The glyphs after that part, mostly none or a few spaces, taken from the whole.
    std::int64_t width = Measure.Width;
    for (std::size_t k = end; k < n; ++k) width -= SumOfAdvances(Line.Glyphs[k], *advances);
    return !Reaches(width, {});
  }
  std::int64_t width = 0;
  std::string joined;
  for (std::size_t i = 0; i < n;) {
    std::size_t end = i;
    while (end < n && kind(end) == kind(i)) ++end;
    if (advances) {
      for (std::size_t k = i; k < end; ++k) width += SumOfAdvances(Line.Glyphs[k], *advances);
    } else {
      for (std::size_t k = end; k > i; --k) joined += Line.Glyphs[k - 1];
    }
    if (mayBreakBefore(i) && Reaches(width, joined)) return false;
    i = end;
  }
  return true;
}

std::optional<std::uint64_t> TParagraphJoiner::LineEndsBefore(const TLineParts& parts) const {
  // At spaces the width ends no line before a line break nor before a line's first part,
  // so a, b1 and z never count: every line end between two lines of text is a line break
  // but the one that the width may make between spaces and the word after them.
  const bool atSpaces = atSpaces_;
  const bool z = !atSpaces && layout_.Width <= 0;
  const bool b1 = !atSpaces && Reaches(parts.FirstWidth, parts.First());
  if (!state_.AnyText) {
    // At the start of the text there is no line before: an empty one reaches the width
    // only when every width does.
    if (state_.Pending == static_cast<std::uint64_t>(b1)) return std::uint64_t{0};
    return SolveLineBreaks(state_.Pending, z, b1, z);
  }
  const bool a = !atSpaces && state_.LastReaches;
  const bool kinds = atSpaces ? state_.LastKind == kSpaces && parts.FirstKind == kWord
                              : parts.FirstKind != state_.LastKind;
  const bool b0 = kinds && (advances_ ? Reaches(state_.LastWidth + parts.FirstWidth, {})
                                      : Reaches(0, state_.LastParts + std::string(parts.First())));
  if (state_.Pending == 1 && b0) {
    // One line end, which the width alone makes: it is the width's, unless a line break
    // there would give the same line end and the missing kashidas show it was one.
    return std::uint64_t{!a && !b1 && JustificationShowsHardEnd() ? 1u : 0u};
  }
  const std::optional<std::uint64_t> breaks = SolveLineBreaks(state_.Pending, a, b1, z);
  // Only a line that the width ended is justified: kashidas in a line that a line break
  // ended rule this reading out.
  if (breaks && !a && justifying_ && state_.LastHasKashida) return std::nullopt;
  return breaks;
}

bool TParagraphJoiner::JustifyingWidensLastLine() const {
  std::string justified;
  if (advances_) {
    JustifyLine(state_.LastPlain, *advances_, layout_.Width, justified);
  } else {
    JustifyLine(state_.LastPlain, layout_.Font, layout_.Width, justified);
  }
  return justified != state_.LastPlain;
}

// The reading of a question mark changes the runs and so where the forward conversion
// breaks lines: where the form of the letter before it does not decide, the reading that
// the line ends given bear out is taken. The first tried is the documented choice, with
// what comes before in the paragraph when the line continues one.
std::optional<std::uint64_t> TParagraphJoiner::Decide(THeld& Held, int FirstReading, int* Used,
                                                      TLineParts& Parts) const {
  if (!Held.Marks) {
    Parts = PartsOf(Held);
    return LineEndsBefore(Parts);
  }
  const bool continues = state_.AnyText && state_.Pending == 1;
  for (int reading = FirstReading; reading < kReadings; ++reading) {
    // Reading 0: by the rule, with the paragraph before; then every way of reading the
    // line's two ends, by the rule alone first.
    const bool withContext = reading == 0;
    if (withContext && !continues) continue;
    Show(Held, reading);
    Parts = PartsOf(Held.Line, Held.Given, Held.Measure);
    const std::optional<std::uint64_t> breaks = LineEndsBefore(Parts);
    if (breaks && (*breaks == 0 || !withContext) && StaysWhole(Held.Line, Held.Measure, Parts)) {
      *Used = reading;
      return breaks;
    }
  }
  Show(Held, 1);
  Parts = PartsOf(Held.Line, Held.Given, Held.Measure);
  return std::nullopt;
}

void TParagraphJoiner::Show(THeld& Held, int Reading) const {
  static constexpr TQuestionMarkReading kWays[] = {
      TQuestionMarkReading::ByContext, TQuestionMarkReading::Latin, TQuestionMarkReading::Arabic};
  // The paragraph before changes nothing of the rule's reading but at the line's start.
  if (Reading == 0 && !Held.MarksAtStart) Reading = 1;
  const TLineContext before = Reading == 0 ? state_.Context : TLineContext{};
  if (Reading == Held.Shown && before.ArabicBefore == Held.ShownContext.ArabicBefore &&
      before.DigitBefore == Held.ShownContext.DigitBefore) {
    return;
  }
  const int ends = Reading == 0 ? 0 : Reading - 1;
  ChooseQuestionMarks(Held.Line, before, kWays[ends / 3], kWays[ends % 3]);
  Held.Shown = Reading;
  Held.ShownContext = before;
}

void TParagraphJoiner::Settle(THeld& Line, TLineParts&& Parts, std::uint64_t LineEnds) {
  if (Line.IsText) {
    Line.Before = ContextBefore(LineEnds);
    Take(Line.Text.After(Line.Before), Line.Given, std::move(Parts));
  } else {
    Line.Before = Settle(Line.Line, Line.Given, std::move(Parts), LineEnds);
  }
  Line.LineEnds = LineEnds;
}

TLineContext TParagraphJoiner::Settle(const TReadLine& Line, std::string_view Given,
                                      TLineParts&& Parts, std::uint64_t LineEnds) {
  const TLineContext before = ContextBefore(LineEnds);
  Take(ContextAfter(Line, before), Given, std::move(Parts));
  return before;
}

void TParagraphJoiner::Take(TLineContext After, std::string_view Given, TLineParts&& Parts) {
  state_.Context = After;
  state_.Pending = 0;
  state_.AnyText = true;
  state_.LastWidth = Parts.Width;
  state_.LastReaches = Reaches(Parts.Width, Parts.Joined);
  state_.LastParts = std::move(Parts.Joined);
  state_.LastKind = Parts.LastKind;
  state_.LastHasKashida = Parts.HasKashida;
  // Only justification asks how the line would have been widened.
  state_.LastPlain.clear();
  if (justifying_ && !state_.LastHasKashida) state_.LastPlain.assign(Given);
}

bool TParagraphJoiner::Search(const std::function<bool()>& EndFits) {
  // Depth first over the readings of the held lines, newest first: each line must bear
  // out the line ends before it, read after the lines before it as they are read.
  int budget = kSearchBudget;
  std::size_t i = heldCount_ - 1;
  for (;;) {
    if (budget-- == 0) return false;
    THeld& line = Held(i);
    state_ = line.StateBefore;
    int used = 0;
    std::optional<std::uint64_t> breaks;
    TLineParts parts;
    // A line without question marks has one reading only.
    if (line.Reading < 0 || line.Marks) {
      breaks = Decide(line, line.Reading + 1, &used, parts);
    }
    if (breaks) {
      line.Reading = used;
      Settle(line, std::move(parts), *breaks);
      if (i + 1 == heldCount_) {
        if (EndFits()) return true;
        continue;  // the next reading of the newest line
      }
      ++i;
      THeld& next = Held(i);
      const std::uint64_t pending = next.StateBefore.Pending;
      next.StateBefore = state_;
      next.StateBefore.Pending = pending;
      next.Reading = -1;
      continue;
    }
    line.Reading = -1;
    if (i == 0) return false;
    --i;
  }
}

// No reading bears out every line end (codes that no conversion with these options makes,
// or a search cut short): each held line is read as the documented choice first says, and
// a line end that no reading explains is kept.
void TParagraphJoiner::SettleAsFirstRead() {
  for (std::size_t i = 0; i < heldCount_; ++i) {
    THeld& line = Held(i);
    if (i > 0) {
      const std::uint64_t pending = line.StateBefore.Pending;
      line.StateBefore = state_;
      line.StateBefore.Pending = pending;
    }
    state_ = line.StateBefore;
    int used = 0;
    TLineParts parts;
    const std::optional<std::uint64_t> breaks = Decide(line, 0, &used, parts);
    line.Reading = used;
    Settle(line, std::move(parts), breaks.value_or(state_.Pending));
  }
}

void TParagraphJoiner::Release(std::size_t Count, std::string& Out) {
  for (std::size_t k = 0; k < Count; ++k) {
    const THeld& line = Held(0);
    for (std::uint64_t e = 0; e < line.LineEnds; ++e) Out += "\r\n";
    if (line.IsText) {
      const std::size_t at = Out.size();
      Out += textKept_;
      ContinueLineText(Out.data() + at, Out.data() + Out.size(), line.Before);
    } else {
      AppendLineText(line.Line, line.Before, Out);
    }
    oldest_ = (oldest_ + 1) % held_.size();
    --heldCount_;
  }
}

void TParagraphJoiner::AddLine(std::string_view Given, TReadLine& Line, std::string& Out,
                               std::optional<std::int64_t> Width) {
  if (anyLine_) ++state_.Pending;
  anyLine_ = true;
  if (Line.Codes.empty()) return;
  const TLineMeasure measure = MeasureOf(Given, Line, Width);
  if (heldCount_ == 0 && !Line.QuestionMarks) {
    // One reading only and nothing held before it: the line is settled and written at
    // once, measured once and never copied.
    TLineParts parts = PartsOf(Line, Given, measure);
    const std::uint64_t lineEnds = LineEndsBefore(parts).value_or(state_.Pending);
    const TLineContext before = Settle(Line, Given, std::move(parts), lineEnds);
    for (std::uint64_t e = 0; e < lineEnds; ++e) Out += "\r\n";
    AppendLineText(Line, before, Out);
    return;
  }
  assert(heldCount_ < held_.size());
  THeld& held = Held(heldCount_++);
  held.IsText = false;
  std::swap(held.Line, Line);
  held.Measure = measure;
  held.Marks = held.Line.QuestionMarks;
  held.Given = Given;
  held.MarksAtStart = false;
  if (held.Marks) {
    // It stays held after this call, the bytes given do not: they are copied, and the
    // glyph strings read from them point into the copy.
    held.Kept.assign(Given);
    held.Given = held.Kept;
    const auto from = reinterpret_cast<std::uintptr_t>(Given.data());
    const auto to = reinterpret_cast<std::uintptr_t>(held.Kept.data());
    for (std::string_view& glyph : held.Line.Glyphs) {
      const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(glyph.data()) - from;
      const std::uintptr_t now = at < Given.size() ? to + at : from + at;
      glyph = std::string_view(reinterpret_cast<const char*>(now), glyph.size());
    }
    const TCodes& codes = held.Line.Codes;
    const auto first =
        std::find_if(codes.begin(), codes.end(), [](TCode code) { return code != UnknownCode; });
    held.MarksAtStart =
        first != codes.end() && (*first == kLatinQuestionMark || *first == kArabicQuestionMark);
  }
  held.Reading = -1;
  // As read, the question marks are read by the rule for a paragraph's first line.
  held.Shown = 1;
  held.ShownContext = {};
  held.LineEnds = 0;
  held.Before = {};
  held.StateBefore = state_;
  if (!Search([] { return true; })) SettleAsFirstRead();
  // A line with no question mark has one reading: the lines before it can no longer
  // change. Otherwise a few lines are held back for the line ends after them.
  if (!Held(heldCount_ - 1).Marks) {
    Release(heldCount_, Out);
  } else if (heldCount_ > kMaxHeld) {
    Release(heldCount_ - kMaxHeld, Out);
  }
}

void TParagraphJoiner::AddLineText(std::string_view Given, const TLineText& Text, std::string& Out,
                                   std::size_t TextStart) {
  assert(TakesLineText());
  if (anyLine_) ++state_.Pending;
  anyLine_ = true;
  if (Text.Empty) return;
  if (heldCount_ > 0) {
    // As AddLine holds a line with one reading after lines held before it, its text kept
    // apart until they are written, with it.
    assert(heldCount_ < held_.size());
    THeld& held = Held(heldCount_++);
    held.IsText = true;
    held.Text = Text;
    textKept_.assign(Out, TextStart);
    Out.resize(TextStart);
    held.Given = Given;
    held.Marks = false;
    held.MarksAtStart = false;
    held.Reading = -1;
    held.LineEnds = 0;
    held.Before = {};
    held.StateBefore = state_;
    if (!Search([] { return true; })) SettleAsFirstRead();
    Release(heldCount_, Out);
    return;
  }
  // As AddLine settles a line with one reading when nothing is held.
  TLineParts parts = PartsOf(Text);
  const std::uint64_t lineEnds = LineEndsBefore(parts).value_or(state_.Pending);
  const TLineContext before = ContextBefore(lineEnds);
  Take(Text.After(before), Given, std::move(parts));
  ContinueLineText(Out.data() + TextStart, Out.data() + Out.size(), before);
  if (lineEnds > 0) {
    std::string ends;
    for (std::uint64_t e = 0; e < lineEnds; ++e) ends += "\r\n";
    Out.insert(TextStart, ends);
  }
}

std::optional<std::uint64_t> TParagraphJoiner::TrailingLineEnds() const {
  const bool atSpaces = atSpaces_;
  const bool z = !atSpaces && layout_.Width <= 0;
  if (!state_.AnyText) return SolveLineBreaks(state_.Pending, z, false, z);
  const bool a = !atSpaces && state_.LastReaches;
  // The last line of the text is never justified, nor one that a line break ended.
  if (!a && justifying_ && state_.LastHasKashida) return std::nullopt;
  if (state_.Pending == 0) return std::uint64_t{0};
  return SolveLineBreaks(state_.Pending, a, false, z);
}

void TParagraphJoiner::Finish(std::string& Out) {
  const std::uint64_t trailing = state_.Pending;
  std::optional<std::uint64_t> breaks = TrailingLineEnds();
  if (!breaks && heldCount_ > 0) {
    const auto fits = [&] {
      state_.Pending = trailing;
      return (breaks = TrailingLineEnds()).has_value();
    };
    if (!Search(fits)) {
      SettleAsFirstRead();
      state_.Pending = trailing;
      breaks = TrailingLineEnds();
    }
  }
  Release(heldCount_, Out);
  const std::uint64_t lineEnds = breaks.value_or(trailing);
  for (std::uint64_t k = 0; k < lineEnds; ++k) Out += "\r\n";
  state_.Pending = 0;
}

}  // namespace zelvar
