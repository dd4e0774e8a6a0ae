#include "zelvar/incremental_conversion.h"

#include <algorithm>
#include <stdexcept>

#include "zelvar/convert.h"

namespace zelvar {

namespace {

constexpr std::string_view kParagraphEnd = "\r\n";

// The end of the paragraph that starts at From: just past its CR LF, or the text's end.
std::size_t ParagraphEnd(std::string_view Text, std::size_t From) {
  const std::size_t found = Text.find(kParagraphEnd, From);
  return found == std::string_view::npos ? Text.size() : found + kParagraphEnd.size();
}

}  // namespace

void TIncrementalConversion::ConvertParagraph(std::string_view Text, std::vector<TParagraph>& Out) {
  TParagraph paragraph{Text.size(), {}};
  ConvertText(Text, *font_, width_, justify_, paragraph.Result);
  Out.push_back(std::move(paragraph));
  ++converted_;
}

void TIncrementalConversion::ConvertAll() {
  paragraphs_.clear();
  converted_ = 0;
  for (std::size_t start = 0; start < text_.size();) {
    const std::size_t end = ParagraphEnd(text_, start);
    ConvertParagraph(std::string_view(text_).substr(start, end - start), paragraphs_);
    start = end;
  }
}

void TIncrementalConversion::Convert(std::string_view Text, const TFont& Font, std::int32_t Width,
                                     bool DoJustify) {
  const TAdvances* advances = Font.Advances();
  const bool same =
      advances && advances_ && *advances == *advances_ && Width == width_ && DoJustify == justify_;
  font_ = &Font;
  width_ = Width;
  justify_ = DoJustify;
  if (advances) {
    advances_ = *advances;
  } else {
    advances_.reset();
  }
  if (!same) {
    text_.assign(Text);
    ConvertAll();
    return;
  }
  // The shortest span whose replacement makes the held text into Text.
  const std::size_t shorter = std::min(text_.size(), Text.size());
  const std::size_t prefix = static_cast<std::size_t>(
      std::mismatch(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(shorter),
                    Text.begin())
          .first -
      text_.begin());
  std::size_t suffix = 0;
  while (suffix < shorter - prefix &&
         text_[text_.size() - 1 - suffix] == Text[Text.size() - 1 - suffix]) {
    ++suffix;
  }
  if (prefix == text_.size() && prefix == Text.size()) {
    converted_ = 0;
    return;
  }
  Edit(prefix, text_.size() - prefix - suffix, Text.substr(prefix, Text.size() - prefix - suffix));
}

void TIncrementalConversion::Edit(std::size_t Position, std::size_t Removed,
                                  std::string_view Added) {
  if (font_ == nullptr) throw std::logic_error("TIncrementalConversion::Edit before Convert");
  if (Position > text_.size() || Removed > text_.size() - Position) {
    throw std::out_of_range("TIncrementalConversion::Edit beyond the text");
  }
  converted_ = 0;
  // The paragraphs from the one that holds the byte before the edit (the edit may complete
  // or break its CR LF) to the one that holds the byte after it.
  const std::size_t from = Position == 0 ? 0 : Position - 1;
  const std::size_t to = Position + Removed;
  std::size_t first = 0;
  std::size_t start = 0;
  while (first < paragraphs_.size() && start + paragraphs_[first].Size <= from) {
    start += paragraphs_[first++].Size;
  }
  std::size_t last = first;  // one past the last paragraph replaced
  std::size_t end = start;
  while (last < paragraphs_.size() && end <= to) end += paragraphs_[last++].Size;

  text_.replace(Position, Removed, Added);
  end = end + Added.size() - Removed;
  // Unchanged paragraphs follow only where the new text ends on a CR LF; otherwise the
  // next one joins the span.
  while (last < paragraphs_.size() &&
         !std::string_view(text_).substr(0, end).ends_with(kParagraphEnd)) {
    end += paragraphs_[last++].Size;
  }

  std::vector<TParagraph> replaced;
  for (std::size_t at = start; at < end;) {
    const std::size_t stop = std::min(end, ParagraphEnd(text_, at));
    ConvertParagraph(std::string_view(text_).substr(at, stop - at), replaced);
    at = stop;
  }
  const auto begin = paragraphs_.begin();
  paragraphs_.erase(begin + static_cast<std::ptrdiff_t>(first),
                    begin + static_cast<std::ptrdiff_t>(last));
  paragraphs_.insert(paragraphs_.begin() + static_cast<std::ptrdiff_t>(first),
                     std::make_move_iterator(replaced.begin()),
                     std::make_move_iterator(replaced.end()));
}

std::string TIncrementalConversion::Result() const {
  std::size_t size = 0;
  for (const TParagraph& paragraph : paragraphs_) size += paragraph.Result.size();
  std::string result;
  result.reserve(size);
  for (const TParagraph& paragraph : paragraphs_) result += paragraph.Result;
  return result;
}

}  // namespace zelvar
