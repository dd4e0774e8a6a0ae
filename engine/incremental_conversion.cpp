#include "zelvar/incremental_conversion.h"

#include <algorithm>
#include <stdexcept>

#include "route.h"
#include "single_pass.h"
#include "zelvar/changed_span.h"
#include "zelvar/contract.h"
#include "zelvar/convert.h"
#include "zelvar/room_to_grow.h"

namespace zelvar {

namespace {

constexpr std::string_view kParagraphEnd = "\r\n";

// The end of the paragraph that starts at From: just past its CR LF, or the text's end.
std::size_t ParagraphEnd(std::string_view Text, std::size_t From) {
  const std::size_t found = Text.find(kParagraphEnd, From);
  return found == std::string_view::npos ? Text.size() : found + kParagraphEnd.size();
}

// A conversion that may stop at a line start it shares with the old result takes the text
// in pieces, growing from this size: most edits settle within a line or two.
constexpr std::size_t kFirstPiece = 256;

// The first of Lines whose line an edit at byte Edit of its paragraph may change: the
// lines before it, and the line start before it, stay as they were.
std::vector<TLineStart>::const_iterator FirstLineTouched(const std::vector<TLineStart>& Lines,
                                                         std::size_t Edit) {
  return std::partition_point(Lines.begin(), Lines.end(),
                              [Edit](const TLineStart& line) { return line.Horizon <= Edit; });
}

}  // namespace

struct TIncrementalConversion::TParagraph {
  std::size_t Size;               // of its text, CR LF included
  std::string Result;             // its lines, CR LF after each but the last
  std::vector<TLineStart> Lines;  // its line starts but the first, for an additive font
};

TIncrementalConversion::TIncrementalConversion() = default;
TIncrementalConversion::TIncrementalConversion(TIncrementalConversion&&) noexcept = default;
TIncrementalConversion& TIncrementalConversion::operator=(TIncrementalConversion&&) noexcept =
    default;
TIncrementalConversion::~TIncrementalConversion() = default;

struct TIncrementalConversion::TResume {
  // The old line start the conversion begins at, or none: the paragraph's start. The
  // paragraph's result and line starts up to there are in place already.
  std::optional<TLineStart> From;
  // The old paragraph whose end is this one's, or none. A line start of the new paragraph
  // at Settled or beyond, past the edit, reads the old paragraph's text from there on; where
  // the old paragraph had the same line start (Byte - Shift), the rest of its lines follow.
  const TParagraph* Old = nullptr;
  std::size_t Settled = 0;
  std::ptrdiff_t Shift = 0;
};

bool TIncrementalConversion::SameSettings(const TFont& Font, std::int32_t Width, bool DoJustify,
                                          TBreakRule Breaks) const {
  // Old line starts can be taken up only by a pass with the settings that observed them.
  const TRoute route = RouteFor(Font, DoJustify, Breaks);
  return font_ != nullptr && route.Advances && advances_ && *route.Advances == *advances_ &&
         Width == width_ && route.Justify == justify_ && route.Breaks == breaks_;
}

void TIncrementalConversion::KeepSettings(const TFont& Font, std::int32_t Width, bool DoJustify,
                                          TBreakRule Breaks) {
  const TRoute route = RouteFor(Font, DoJustify, Breaks);
  font_ = &Font;
  width_ = Width;
  justify_ = route.Justify;
  breaks_ = route.Breaks;
  if (route.Advances) {
    advances_ = *route.Advances;
  } else {
    advances_.reset();
  }
}

TIncrementalConversion::TConverted TIncrementalConversion::ConvertFrom(std::string_view Paragraph,
                                                                       const TResume& Resume,
                                                                       TParagraph& Out,
                                                                       std::size_t ResultBase) {
  ++converted_;
  if (!advances_) {
    ConvertText(Paragraph, *font_, width_, justify_, Out.Result, nullptr, breaks_);
    return {Paragraph.size(), std::nullopt};
  }
  // As ConvertText does it for this font, with every line start noted on the way.
  const std::size_t from = Resume.From ? Resume.From->Byte : 0;
  TSinglePass converter(*advances_, width_, justify_, breaks_, Out.Lines, Out.Result, Resume.From,
                        Paragraph.substr(0, from), ResultBase);
  std::size_t at = from;
  if (Resume.Old == nullptr) {
    converter.Add(Paragraph.substr(at), Out.Result);
    converter.Finish(Out.Result);
    return {Paragraph.size() - from, std::nullopt};
  }
  const std::vector<TLineStart>& old = Resume.Old->Lines;
  std::size_t checked = Out.Lines.size();
  for (std::size_t piece = kFirstPiece; at < Paragraph.size(); piece *= 2) {
    const std::size_t size = std::min(piece, Paragraph.size() - at);
    converter.Add(Paragraph.substr(at, size), Out.Result);
    at += size;
    for (; checked < Out.Lines.size(); ++checked) {
      const TLineStart& line = Out.Lines[checked];
      if (line.Byte < Resume.Settled) continue;
      const auto oldByte =
          static_cast<std::size_t>(static_cast<std::ptrdiff_t>(line.Byte) - Resume.Shift);
      auto same = std::lower_bound(
          old.begin(), old.end(), oldByte,
          [](const TLineStart& start, std::size_t byte) { return start.Byte < byte; });
      while (same != old.end() && same->Byte == oldByte &&
             (same->Before != line.Before || same->ByWidth != line.ByWidth)) {
        ++same;
      }
      if (same == old.end() || same->Byte != oldByte) continue;
      // The same line start on the same text: the old lines from here on are the new ones.
      ZELVAR_EXPECT(line.ResultEnd - ResultBase <= Out.Result.size() &&
                    same->ResultEnd <= Resume.Old->Result.size());
      return {at - from, TJoin{checked, static_cast<std::size_t>(same - old.begin())}};
    }
  }
  converter.Finish(Out.Result);
  return {at - from, std::nullopt};
}

// The old lines from Join on follow the new ones in Out, moved to where their text now is.
void TIncrementalConversion::JoinOld(const TResume& Resume, const TJoin& Join, TParagraph& Out) {
  const TParagraph& old = *Resume.Old;
  const std::size_t resultEnd = Out.Lines[Join.Line].ResultEnd;
  const std::size_t oldEnd = old.Lines[Join.Old].ResultEnd;
  Out.Result.resize(resultEnd);
  Out.Result.append(old.Result, oldEnd);
  spliced_ = old.Result.size() - oldEnd;
  Out.Lines.resize(Join.Line + 1);
  for (std::size_t next = Join.Old + 1; next < old.Lines.size(); ++next) {
    TLineStart moved = old.Lines[next];
    moved.Byte = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(moved.Byte) + Resume.Shift);
    moved.Horizon =
        static_cast<std::size_t>(static_cast<std::ptrdiff_t>(moved.Horizon) + Resume.Shift);
    moved.ResultEnd = moved.ResultEnd - oldEnd + resultEnd;
    Out.Lines.push_back(moved);
  }
}

void TIncrementalConversion::ConvertParagraph(std::string_view Text, std::vector<TParagraph>& Out) {
  TParagraph paragraph{Text.size(), {}, {}};
  convertedBytes_ += ConvertFrom(Text, TResume{}, paragraph).Bytes;
  // A keystroke edits a paragraph's result and line starts in place (EditInPlace).
  KeepRoomToGrow(paragraph.Result);
  KeepRoomToGrow(paragraph.Lines);
  resultSize_ += paragraph.Result.size();
  Out.push_back(std::move(paragraph));
}

void TIncrementalConversion::ConvertAll() {
  paragraphs_.clear();
  spare_.clear();
  converted_ = 0;
  convertedBytes_ = 0;
  const std::size_t oldSize = resultSize_;
  resultSize_ = 0;
  for (std::size_t start = 0; start < text_.size();) {
    const std::size_t end = ParagraphEnd(text_, start);
    ConvertParagraph(std::string_view(text_).substr(start, end - start), paragraphs_);
    start = end;
  }
  change_ = {0, oldSize, resultSize_};
}

void TIncrementalConversion::Convert(std::string_view Text, const TFont& Font, std::int32_t Width,
                                     bool DoJustify, TBreakRule Breaks) {
  const bool same = SameSettings(Font, Width, DoJustify, Breaks);
  KeepSettings(Font, Width, DoJustify, Breaks);
  if (!same) {
    ReserveToGrow(text_, Text.size());
    text_.assign(Text);
    ConvertAll();
    return;
  }
  const TChangedSpan change = ChangedSpan(text_, Text);
  if (change.Empty()) {
    converted_ = 0;
    convertedBytes_ = 0;
    change_ = {};
    return;
  }
  Edit(change.Start, change.Removed(), Text.substr(change.Start, change.Added()));
}

void TIncrementalConversion::Edit(std::size_t Position, std::size_t Removed, std::string_view Added,
                                  const TFont& Font, std::int32_t Width, bool DoJustify,
                                  TBreakRule Breaks) {
  if (Position > text_.size() || Removed > text_.size() - Position) {
    throw std::out_of_range("TIncrementalConversion::Edit beyond the text");
  }
  if (SameSettings(Font, Width, DoJustify, Breaks)) {
    font_ = &Font;
    Edit(Position, Removed, Added);
    return;
  }
  KeepSettings(Font, Width, DoJustify, Breaks);
  text_.replace(Position, Removed, Added);
  ConvertAll();
}

void TIncrementalConversion::Edit(std::size_t Position, std::size_t Removed,
                                  std::string_view Added) {
  if (font_ == nullptr) throw std::logic_error("TIncrementalConversion::Edit before Convert");
  if (Position > text_.size() || Removed > text_.size() - Position) {
    throw std::out_of_range("TIncrementalConversion::Edit beyond the text");
  }
  converted_ = 0;
  convertedBytes_ = 0;
  if (Removed == 0 && Added.empty()) {
    change_ = {};
    return;
  }
  // The paragraphs from the one that holds the byte before the edit (the edit may complete
  // or break its CR LF) to the one that holds the byte after it.
  const std::size_t from = Position == 0 ? 0 : Position - 1;
  const std::size_t to = Position + Removed;
  std::size_t first = 0;
  std::size_t start = 0;
  std::size_t resultStart = 0;
  while (first < paragraphs_.size() && start + paragraphs_[first].Size <= from) {
    resultStart += paragraphs_[first].Result.size();
    start += paragraphs_[first++].Size;
  }
  std::size_t last = first;  // one past the last paragraph replaced
  std::size_t end = start;
  while (last < paragraphs_.size() && end <= to) end += paragraphs_[last++].Size;

  ReserveToGrow(text_, text_.size() - Removed + Added.size());
  text_.replace(Position, Removed, Added);
  end = end + Added.size() - Removed;
  // Unchanged paragraphs follow only where the new text ends on a CR LF; otherwise the
  // next one joins the span.
  while (last < paragraphs_.size() &&
         !std::string_view(text_).substr(0, end).ends_with(kParagraphEnd)) {
    end += paragraphs_[last++].Size;
  }
  if (last == first + 1 && EditInPlace(first, start, end, resultStart, Position, Added.size())) {
    return;
  }
  std::size_t oldResult = 0;
  for (std::size_t p = first; p < last; ++p) oldResult += paragraphs_[p].Result.size();

  // The first paragraph takes up its old conversion at the last line start that nothing
  // from the edit on had a say in; the lines above it stay as they were.
  TResume resume;
  std::vector<TParagraph> replaced;
  replaced.push_back({0, {}, {}});
  if (first < last) {
    const TParagraph& old = paragraphs_[first];
    if (!spare_.empty()) {
      replaced.back().Result = std::move(spare_.back().Result);
      replaced.back().Lines = std::move(spare_.back().Lines);
      spare_.clear();
      replaced.back().Result.clear();
      replaced.back().Lines.clear();
    }
    // Room for the old paragraph and some growth, so that taking up its tail, or typing on
    // in it, moves its head no more.
    replaced.back().Result.reserve(old.Result.size() + old.Result.size() / 8);
    replaced.back().Lines.reserve(old.Lines.size() + old.Lines.size() / 8);
    const auto kept = FirstLineTouched(old.Lines, Position - start);
    if (kept != old.Lines.begin()) {
      resume.From = kept[-1];
      replaced.back().Result.assign(old.Result, 0, resume.From->ResultEnd);
      replaced.back().Lines.assign(old.Lines.begin(), kept);
    }
  }
  const std::size_t keptHead = replaced.back().Result.size();
  // The last paragraph may join the old lines of the last one replaced.
  std::size_t oldLastStart = 0;  // in the text before the edit
  const std::ptrdiff_t shift =
      static_cast<std::ptrdiff_t>(Added.size()) - static_cast<std::ptrdiff_t>(Removed);
  if (first < last) {
    oldLastStart = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(end) - shift) -
                   paragraphs_[last - 1].Size;
  }

  spliced_ = 0;
  for (std::size_t at = start; at < end;) {
    const std::size_t stop = std::min(end, ParagraphEnd(text_, at));
    if (replaced.back().Size != 0) replaced.push_back({0, {}, {}});
    TParagraph& paragraph = replaced.back();
    paragraph.Size = stop - at;
    if (stop == end && first < last) {
      resume.Old = &paragraphs_[last - 1];
      // The byte before a line start is read as its context: it must be past the edit.
      const std::size_t settled = Position + Added.size() + 1;
      resume.Settled = settled > at ? settled - at : 0;
      // Where the old paragraph's text lies in the new text, from this paragraph's start.
      resume.Shift =
          static_cast<std::ptrdiff_t>(oldLastStart) + shift - static_cast<std::ptrdiff_t>(at);
    }
    const TConverted converted =
        ConvertFrom(std::string_view(text_).substr(at, stop - at), resume, paragraph);
    convertedBytes_ += converted.Bytes;
    if (converted.Join) JoinOld(resume, *converted.Join, paragraph);
    KeepRoomToGrow(paragraph.Result);
    KeepRoomToGrow(paragraph.Lines);
    resume.From.reset();
    at = stop;
  }
  if (replaced.back().Size == 0) replaced.pop_back();  // the edit left no text there
  // The paragraphs kept after the span begin after a CR LF, as they did: no line of theirs
  // can have changed.
  ZELVAR_EXPECT(last == paragraphs_.size() ||
                std::string_view(text_).substr(0, end).ends_with(kParagraphEnd));

  std::size_t newResult = 0;
  for (const TParagraph& paragraph : replaced) newResult += paragraph.Result.size();
  if (first < last) spare_.push_back(std::move(paragraphs_[first]));
  const auto begin = paragraphs_.begin();
  paragraphs_.erase(begin + static_cast<std::ptrdiff_t>(first),
                    begin + static_cast<std::ptrdiff_t>(last));
  paragraphs_.insert(paragraphs_.begin() + static_cast<std::ptrdiff_t>(first),
                     std::make_move_iterator(replaced.begin()),
                     std::make_move_iterator(replaced.end()));
  resultSize_ = resultSize_ - oldResult + newResult;
  change_ = {resultStart + keptHead, oldResult - keptHead - spliced_,
             newResult - keptHead - spliced_};
}

bool TIncrementalConversion::EditInPlace(std::size_t Index, std::size_t Start, std::size_t End,
                                         std::size_t ResultStart, std::size_t Position,
                                         std::size_t Added) {
  // The paragraph had no CR LF but at its end: a new one can only touch the added bytes.
  if (!advances_ || End == Start) return false;
  const std::size_t near = std::max(Start, Position == 0 ? 0 : Position - 1);
  const std::size_t far = std::min(End, Position + Added + 1);
  const std::size_t found = std::string_view(text_).substr(near, far - near).find(kParagraphEnd);
  if (found != std::string_view::npos && near + found + kParagraphEnd.size() < End) return false;
  TParagraph& paragraph = paragraphs_[Index];
  const std::ptrdiff_t shift =
      static_cast<std::ptrdiff_t>(End - Start) - static_cast<std::ptrdiff_t>(paragraph.Size);
  TResume resume;
  const auto kept = FirstLineTouched(paragraph.Lines, Position - Start);
  const auto keptLines = static_cast<std::size_t>(kept - paragraph.Lines.begin());
  std::size_t head = 0;
  if (kept != paragraph.Lines.begin()) {
    resume.From = kept[-1];
    head = resume.From->ResultEnd;
  }
  resume.Old = &paragraph;
  // The byte before a line start is read as its context: it must be past the edit.
  resume.Settled = Position + Added + 1 - Start;
  resume.Shift = shift;
  if (scratch_.empty()) scratch_.push_back({0, {}, {}});
  TParagraph& lines = scratch_.front();
  lines.Result.clear();
  lines.Lines.clear();
  spliced_ = 0;
  const TConverted converted =
      ConvertFrom(std::string_view(text_).substr(Start, End - Start), resume, lines, head);
  convertedBytes_ += converted.Bytes;

  // The new lines go over the old from the head on, up to the old line they joined, or
  // to the end.
  const std::size_t oldSize = paragraph.Result.size();
  std::size_t oldEnd = oldSize;
  std::size_t oldLinesEnd = paragraph.Lines.size();
  std::size_t newLines = lines.Lines.size();
  std::size_t newEnd = head + lines.Result.size();
  if (converted.Join) {
    oldEnd = paragraph.Lines[converted.Join->Old].ResultEnd;
    oldLinesEnd = converted.Join->Old + 1;
    newLines = converted.Join->Line + 1;
    newEnd = lines.Lines[converted.Join->Line].ResultEnd;
    spliced_ = oldSize - oldEnd;
  }
  ReserveToGrow(paragraph.Result, oldSize - oldEnd + newEnd);
  paragraph.Result.replace(head, oldEnd - head, lines.Result, 0, newEnd - head);
  const std::size_t common = std::min(newLines, oldLinesEnd - keptLines);
  ReserveToGrow(paragraph.Lines, paragraph.Lines.size() + newLines - common);
  const auto at = paragraph.Lines.begin() + static_cast<std::ptrdiff_t>(keptLines);
  std::copy_n(lines.Lines.begin(), common, at);
  if (newLines > common) {
    paragraph.Lines.insert(at + static_cast<std::ptrdiff_t>(common),
                           lines.Lines.begin() + static_cast<std::ptrdiff_t>(common),
                           lines.Lines.begin() + static_cast<std::ptrdiff_t>(newLines));
  } else {
    paragraph.Lines.erase(at + static_cast<std::ptrdiff_t>(common),
                          paragraph.Lines.begin() + static_cast<std::ptrdiff_t>(oldLinesEnd));
  }
  // The old lines after the join, where their text and result now are.
  for (auto moved = paragraph.Lines.begin() + static_cast<std::ptrdiff_t>(keptLines + newLines);
       moved != paragraph.Lines.end(); ++moved) {
    moved->Byte = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(moved->Byte) + shift);
    moved->Horizon = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(moved->Horizon) + shift);
    moved->ResultEnd = moved->ResultEnd - oldEnd + newEnd;
  }
  paragraph.Size = End - Start;
  resultSize_ = resultSize_ - oldSize + paragraph.Result.size();
  change_ = {ResultStart + head, oldEnd - head, newEnd - head};
  return true;
}

std::string TIncrementalConversion::Result() const {
  std::string result;
  result.reserve(resultSize_);
  for (const TParagraph& paragraph : paragraphs_) result += paragraph.Result;
  return result;
}

std::string TIncrementalConversion::Result(std::size_t From, std::size_t Size) const {
  std::string result;
  result.reserve(Size);
  std::size_t start = 0;
  for (const TParagraph& paragraph : paragraphs_) {
    if (result.size() == Size) break;
    const std::size_t size = paragraph.Result.size();
    if (start + size > From) {
      const std::size_t offset = From > start ? From - start : 0;
      result.append(paragraph.Result, offset, std::min(size - offset, Size - result.size()));
    }
    start += size;
  }
  return result;
}

}  // namespace zelvar
