#include "incremental_input.h"

#include <algorithm>
#include <stdexcept>

#include "zelvar/changed_span.h"
#include "zelvar/contract.h"

namespace zelvar {

namespace {

// Cut points kept about this many units apart: an edit decodes again up to about twice
// as many units, and the list costs a few bytes a unit.
constexpr std::size_t kCutSpacing = 256;

}  // namespace

void TIncrementalInput::Decode(std::u16string_view Text, const TCut& Start, std::size_t To,
                               std::string& Out, std::vector<TCut>& Cuts, TCut& End) {
  TCut at = Start;
  while (at.Unit < To) {
    std::size_t next = std::min(To, at.Unit + kCutSpacing);
    while (next < To && !IsUtf16CutPoint(Text[next])) ++next;
    const TInputText piece = InputFromUtf16(Text.substr(at.Unit, next - at.Unit), at.Unit == 0);
    Out += piece.Text;
    at = {next, at.Byte + piece.Text.size(), at.Unknown + piece.UnknownCount,
          at.Dropped + piece.DroppedCount};
    if (next < To) Cuts.push_back(at);
  }
  End = at;
}

TInputText TIncrementalInput::Reset(std::u16string_view Text) {
  cuts_.assign(1, TCut{0, 0, 0, 0});
  TInputText input;
  input.Text.reserve(Text.size() + Text.size() / 8);
  TCut end;
  Decode(Text, cuts_.front(), Text.size(), input.Text, cuts_, end);
  units_ = Text.size();
  bytes_ = end.Byte;
  input.UnknownCount = unknown_ = end.Unknown;
  input.DroppedCount = dropped_ = end.Dropped;
  return input;
}

TIncrementalInput::TByteEdit TIncrementalInput::Edit(std::u16string_view Text,
                                                     const TTextChange& Change) {
  if (cuts_.empty() || Change.Position > units_ || Change.Removed > units_ - Change.Position ||
      Text.size() != units_ - Change.Removed + Change.Added) {
    throw std::logic_error("TIncrementalInput::Edit of another text than the last one");
  }
  if (Change.Removed == 0 && Change.Added == 0) return {bytes_, 0, {}};
  const std::size_t start = Change.Position;
  const std::size_t oldEnd = Change.Position + Change.Removed;

  // From the last cut before the change, where both texts are still the same (or the
  // text's start), to the first cut in the same end of both (or the text's end).
  auto from = std::partition_point(cuts_.begin(), cuts_.end(),
                                   [start](const TCut& cut) { return cut.Unit < start; });
  if (from != cuts_.begin()) --from;
  const auto to = std::partition_point(cuts_.begin() + 1, cuts_.end(),
                                       [oldEnd](const TCut& cut) { return cut.Unit < oldEnd; });
  const TCut oldTo = to == cuts_.end() ? TCut{units_, bytes_, unknown_, dropped_} : *to;
  const std::size_t newTo = oldTo.Unit - units_ + Text.size();
  // Decoded again from a cut before the change to one in the text's unchanged end, which
  // is a cut point in the new text too: the units after it decode as they did.
  ZELVAR_EXPECT(from->Unit <= start && oldTo.Unit >= oldEnd);
  ZELVAR_EXPECT(newTo == Text.size() || IsUtf16CutPoint(Text[newTo]));

  TByteEdit edit;
  edit.Position = from->Byte;
  edit.Removed = oldTo.Byte - from->Byte;
  std::vector<TCut> middle;
  TCut newEnd;
  Decode(Text, *from, newTo, edit.Added, middle, newEnd);

  // The cuts after the change move with it; modular arithmetic shifts them either way.
  const TCut shift{newTo - oldTo.Unit, newEnd.Byte - oldTo.Byte, newEnd.Unknown - oldTo.Unknown,
                   newEnd.Dropped - oldTo.Dropped};
  const std::size_t kept = static_cast<std::size_t>(from - cuts_.begin()) + 1;
  const std::size_t tail = static_cast<std::size_t>(to - cuts_.begin());
  for (auto cut = to; cut != cuts_.end(); ++cut) {
    cut->Unit += shift.Unit;
    cut->Byte += shift.Byte;
    cut->Unknown += shift.Unknown;
    cut->Dropped += shift.Dropped;
  }
  cuts_.erase(cuts_.begin() + static_cast<std::ptrdiff_t>(kept),
              cuts_.begin() + static_cast<std::ptrdiff_t>(tail));
  cuts_.insert(cuts_.begin() + static_cast<std::ptrdiff_t>(kept), middle.begin(), middle.end());
  units_ = Text.size();
  bytes_ += shift.Byte;
  unknown_ += shift.Unknown;
  dropped_ += shift.Dropped;
  return edit;
}

}  // namespace zelvar
