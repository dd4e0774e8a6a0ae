#include "zelvar/convert_in_pieces.h"

#include <algorithm>
#include <string>
#include <utility>

#include "route.h"
#include "single_pass.h"
#include "zelvar/convert.h"

namespace zelvar {

TConvertStream::TConvertStream(const TFont& Font, std::int32_t Width, bool DoJustify, TWrite Write,
                               TBreakRule Breaks, const TStreamLimits& Limits)
    : font_(Font), width_(Width), doJustify_(DoJustify), breaks_(Breaks), write_(std::move(Write)) {
  const TRoute route = RouteFor(Font, DoJustify, Breaks);
  if (route.Advances != nullptr) {
    singlePass_ = std::make_unique<TSinglePass>(
        *route.Advances, Width, route.Justify, route.Breaks,
        [this](std::string& out) {
          write_(out);
          out.clear();
        },
        Limits);
  }
}

TConvertStream::~TConvertStream() = default;

void TConvertStream::Flush() {
  if (!result_.empty()) write_(result_);
  result_.clear();
}

void TConvertStream::Add(std::string_view Text) {
  if (Text.empty()) return;
  if (singlePass_) {
    singlePass_->Add(Text, result_);
    Flush();
    return;
  }
  // A paragraph keeps its line break, because what happens at the break belongs to the
  // line before it: that line is not widened, and it is followed by an empty one when its
  // last part did not fit. A paragraph then ends on an empty line, which is where the
  // next one starts, as the text itself starts.
  constexpr std::string_view kLineBreak = "\r\n";
  pending_.append(Text);
  const std::size_t last = pending_.rfind(kLineBreak);
  if (last == std::string::npos) return;
  const std::size_t size = last + kLineBreak.size();
  ConvertText(std::string_view(pending_).substr(0, size), font_, width_, doJustify_, result_,
              nullptr, breaks_);
  // The paragraphs' results join without a separator: each ends with its empty last line.
  Flush();
  pending_.erase(0, size);
}

void TConvertStream::Finish() {
  if (singlePass_) {
    singlePass_->Finish(result_);
  } else if (!pending_.empty()) {
    ConvertText(pending_, font_, width_, doJustify_, result_, nullptr, breaks_);
    pending_.clear();
  }
  Flush();
}

std::size_t TConvertStream::LeftShort() const { return singlePass_ ? singlePass_->LeftShort() : 0; }

std::size_t TConvertStream::Reshaped() const { return singlePass_ ? singlePass_->Reshaped() : 0; }

void ConvertTextInPieces(std::string_view Text, const TFont& Font, std::int32_t Width,
                         bool DoJustify, std::size_t PieceSize,
                         const std::function<void(std::string_view)>& Write, TBreakRule Breaks,
                         const TStreamLimits& Limits) {
  TConvertStream stream(Font, Width, DoJustify, Write, Breaks, Limits);
  const std::size_t step = std::max<std::size_t>(PieceSize, 1);
  for (std::size_t at = 0; at < Text.size(); at += step) stream.Add(Text.substr(at, step));
  stream.Finish();
}

}  // namespace zelvar
