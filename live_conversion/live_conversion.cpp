#include "live_conversion.h"

#include <algorithm>
#include <stdexcept>

namespace zelvar {

namespace {

// The decoded bytes that differ: the units decoded again reach from one cut point to
// another around the change, a few hundred bytes, of which a keystroke changes one or two.
// The conversion starts again from the line before the first byte that differs.
TIncrementalInput::TByteEdit Narrowed(std::string_view Old, TIncrementalInput::TByteEdit Edit) {
  const std::string_view old = Old.substr(Edit.Position, Edit.Removed);
  const std::string_view added = Edit.Added;
  const std::size_t shorter = std::min(old.size(), added.size());
  const auto start = static_cast<std::size_t>(
      std::mismatch(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(shorter), added.begin())
          .first -
      old.begin());
  std::size_t end = 0;
  while (end < shorter - start && old[old.size() - 1 - end] == added[added.size() - 1 - end]) {
    ++end;
  }
  return {Edit.Position + start, old.size() - start - end,
          std::string(added.substr(start, added.size() - start - end))};
}

}  // namespace

void TLiveConversion::Reset(std::u16string_view Text, const TFont& Font, std::int32_t Width,
                            bool DoJustify, TBreakRule Breaks) {
  started_ = false;
  TInputText input = decoder_.Reset(Text);
  conversion_ = TIncrementalConversion();
  conversion_.Convert(input.Text, Font, Width, DoJustify, Breaks);
  input_.UnknownCount = input.UnknownCount;
  input_.DroppedCount = input.DroppedCount;
  started_ = true;
}

const TIncrementalConversion::TChange& TLiveConversion::Update(std::u16string_view Text,
                                                               const TTextChange& Change,
                                                               const TFont& Font,
                                                               std::int32_t Width, bool DoJustify,
                                                               TBreakRule Breaks) {
  if (!started_) throw std::logic_error("TLiveConversion::Update before Reset");
  try {
    const TIncrementalInput::TByteEdit edit =
        Narrowed(conversion_.Text(), decoder_.Edit(Text, Change));
    conversion_.Edit(edit.Position, edit.Removed, edit.Added, Font, Width, DoJustify, Breaks);
  } catch (...) {
    // Out of memory half-way, the kept state may not fit together: the caller starts again
    // from the whole text.
    started_ = false;
    throw;
  }
  input_.UnknownCount = decoder_.UnknownCount();
  input_.DroppedCount = decoder_.DroppedCount();
  return conversion_.LastChange();
}

}  // namespace zelvar
