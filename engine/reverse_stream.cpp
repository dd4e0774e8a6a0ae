// The reverse conversion of a stream of glyph codes: cut into lines, each line read back
// as soon as it has ended, paragraphs joined where the forward options are known.

#include <utility>

#include "paragraph_joiner.h"
#include "zelvar/reverse.h"

namespace zelvar {

TReverseStream::TReverseStream(const TReverseOptions& Options, const TForwardLayout* Layout,
                               TWrite Write)
    : options_(Options),
      write_(std::move(Write)),
      joiner_(Layout ? std::make_unique<TParagraphJoiner>(*Layout) : nullptr) {}

TReverseStream::~TReverseStream() = default;

void TReverseStream::Add(std::string_view Codes) {
  anyInput_ = anyInput_ || !Codes.empty();
  std::size_t start = 0;
  for (std::size_t k = 0; k < Codes.size(); ++k) {
    const char c = Codes[k];
    if (c != '\r' && c != '\n') {
      afterCr_ = false;
      continue;
    }
    const bool secondHalf = c == '\n' && afterCr_;
    afterCr_ = c == '\r';
    line_.append(Codes.substr(start, k - start));
    start = k + 1;
    if (!secondHalf) EndLine();
    lineStart_ = offset_ + k + 1;
  }
  line_.append(Codes.substr(start));
  offset_ += Codes.size();
}

void TReverseStream::EndLine() {
  ReadGlyphLine(line_, options_, lineStart_, read_, unread_);
  out_.clear();
  if (joiner_) {
    joiner_->AddLine(line_, read_, out_);
  } else {
    if (anyLine_) out_ += "\r\n";
    AppendLineText(read_, {}, out_);
  }
  anyLine_ = true;
  line_.clear();
  if (!out_.empty()) write_(out_);
}

void TReverseStream::Finish() {
  if (!anyInput_) return;
  EndLine();
  if (joiner_) {
    out_.clear();
    joiner_->Finish(out_);
    if (!out_.empty()) write_(out_);
  }
}

std::string ReverseText(std::string_view Codes, const TReverseOptions& Options,
                        const TForwardLayout* Layout, TUnreadBytes* Unread) {
  std::string result;
  TReverseStream stream(Options, Layout, [&](std::string_view piece) { result += piece; });
  stream.Add(Codes);
  stream.Finish();
  if (Unread) *Unread = stream.Unread();
  return result;
}

}  // namespace zelvar
