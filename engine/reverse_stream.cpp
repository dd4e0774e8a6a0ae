// The reverse conversion of a stream of glyph codes: cut into lines, each line read back
// as soon as it has ended, paragraphs joined where the forward options are known.

#include <algorithm>
#include <optional>
#include <utility>

#include "paragraph_joiner.h"
#include "read_line_codes.h"
#include "zelvar/reverse.h"

namespace zelvar {

TReverseStream::TReverseStream(const TReverseOptions& Options, const TForwardLayout* Layout,
                               TWrite Write)
    : options_(Options),
      write_(std::move(Write)),
      joiner_(Layout ? std::make_unique<TParagraphJoiner>(*Layout) : nullptr),
      out_(own_) {}

TReverseStream::TReverseStream(const TReverseOptions& Options, const TForwardLayout* Layout,
                               std::string& Into)
    : options_(Options),
      joiner_(Layout ? std::make_unique<TParagraphJoiner>(*Layout) : nullptr),
      out_(Into),
      direct_(true) {}

TReverseStream::~TReverseStream() = default;

void TReverseStream::Add(std::string_view Codes) {
  anyInput_ = anyInput_ || !Codes.empty();
  if (!direct_) out_.clear();
  std::size_t start = 0;
  // The next CR and the next LF, each found once by a memchr.
  std::size_t nextCr = Codes.find('\r');
  std::size_t nextLf = Codes.find('\n');
  for (;;) {
    const std::size_t k = std::min(nextCr, nextLf);
    if (k == std::string_view::npos) break;
    const char c = Codes[k];
    if (c == '\r') {
      nextCr = Codes.find('\r', k + 1);
    } else {
      nextLf = Codes.find('\n', k + 1);
    }
    const bool secondHalf = c == '\n' && afterCr_ && k == start;
    afterCr_ = c == '\r';
    if (!secondHalf) {
      // A line that began in an earlier piece is put together; any other is read in place.
      if (line_.empty()) {
        EndLine(Codes.substr(start, k - start));
      } else {
        line_.append(Codes.substr(start, k - start));
        EndLine(line_);
        line_.clear();
      }
    }
    start = k + 1;
    lineStart_ = offset_ + k + 1;
  }
  if (start < Codes.size()) {
    afterCr_ = false;
    line_.append(Codes.substr(start));
  }
  offset_ += Codes.size();
  Flush();
}

void TReverseStream::EndLine(std::string_view Line) {
  if (joiner_) {
    // For a font whose widths add up, the line is measured as it is read.
    const std::size_t textStart = out_.size();
    TLineText text;
    if (joiner_->TakesLineText() &&
        AppendMeasuredLineText(Line, options_, joiner_->WideLineAdvances(), joiner_->PartKinds(),
                               out_, text)) {
      // A common line with nothing held before it: its text is written straight from its
      // codes.
      joiner_->AddLineText(Line, text, out_, textStart);
    } else if (const TAdvances* advances = joiner_->LineAdvances()) {
      const std::optional<std::int64_t> width =
          ReadGlyphLineMeasured(Line, options_, lineStart_, *advances, read_, unread_);
      joiner_->AddLine(Line, read_, out_, width);
    } else {
      ReadGlyphLine(Line, options_, lineStart_, read_, unread_);
      joiner_->AddLine(Line, read_, out_);
    }
  } else {
    // Without the joiner only the text is asked for: the common line's is written
    // straight from its codes.
    if (anyLine_) out_ += "\r\n";
    if (!AppendCommonLineText(Line, options_, out_)) {
      ReadGlyphLineCodes(Line, options_, lineStart_, read_, unread_);
      AppendLineText(read_, {}, out_);
    }
  }
  anyLine_ = true;
  // A long stretch of short lines goes out in blocks, not all at the end of the piece.
  if (out_.size() >= kFlushSize) Flush();
}

void TReverseStream::Flush() {
  if (direct_) return;
  if (!out_.empty()) write_(out_);
  out_.clear();
}

void TReverseStream::Finish() {
  if (!anyInput_) return;
  if (!direct_) out_.clear();
  EndLine(line_);
  line_.clear();
  if (joiner_) joiner_->Finish(out_);
  Flush();
}

std::string ReverseText(std::string_view Codes, const TReverseOptions& Options,
                        const TForwardLayout* Layout, TUnreadBytes* Unread) {
  std::string result;
  // The text read back is about as long as its codes: a character for each glyph string,
  // none for a kashida, several only where a ligature stood.
  result.reserve(Codes.size());
  TReverseStream stream(Options, Layout, result);
  stream.Add(Codes);
  stream.Finish();
  if (Unread) *Unread = stream.Unread();
  return result;
}

}  // namespace zelvar
