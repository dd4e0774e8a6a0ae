#include "live_conversion.h"

#include <algorithm>
#include <string_view>

namespace zelvar {

namespace {

std::u16string_view Units(const QString& Text) {
  return {reinterpret_cast<const char16_t*>(Text.utf16()), static_cast<std::size_t>(Text.size())};
}

}  // namespace

TLiveConversion& TLiveConversion::Of(QObject* Owner) {
  // Found by its name: without a meta-object of its own, findChild would take any child.
  static const QString kName = QStringLiteral("zelvarLiveConversion");
  for (QObject* child : Owner->children()) {
    if (child->objectName() == kName) {
      if (auto* found = dynamic_cast<TLiveConversion*>(child)) return *found;
    }
  }
  auto* made = new TLiveConversion(Owner);
  made->setObjectName(kName);
  return *made;
}

void TLiveConversion::ConvertChange(const QString& Text, const TFont& Font, std::int32_t Width,
                                    bool DoJustify, TBreakRule Breaks) {
  TIncrementalInput::TByteEdit edit = decoder_.Edit(Units(text_), Units(Text));
  // The units decoded again reach from one cut point to another, around the change: only
  // the bytes that differ go to the conversion, which starts again from the lines before
  // them.
  const std::string_view old =
      std::string_view(conversion_.Text()).substr(edit.Position, edit.Removed);
  const std::string_view added = edit.Added;
  const std::size_t shorter = std::min(old.size(), added.size());
  const auto start = static_cast<std::size_t>(
      std::mismatch(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(shorter), added.begin())
          .first -
      old.begin());
  std::size_t end = 0;
  while (end < shorter - start && old[old.size() - 1 - end] == added[added.size() - 1 - end]) {
    ++end;
  }
  conversion_.Edit(edit.Position + start, old.size() - start - end,
                   added.substr(start, added.size() - start - end), Font, Width, DoJustify, Breaks);
}

const TIncrementalConversion::TChange& TLiveConversion::Update(const QString& Text,
                                                               const TFont& Font,
                                                               std::int32_t Width, bool DoJustify,
                                                               TBreakRule Breaks) {
  if (!started_) {
    TInputText input = decoder_.Reset(Units(Text));
    conversion_ = TIncrementalConversion();
    conversion_.Convert(input.Text, Font, Width, DoJustify, Breaks);
    started_ = true;
  } else {
    try {
      ConvertChange(Text, Font, Width, DoJustify, Breaks);
    } catch (...) {
      // Out of memory half-way, the kept state may not fit together: the next update
      // starts from the whole text.
      started_ = false;
      throw;
    }
  }
  text_ = Text;
  input_.UnknownCount = decoder_.UnknownCount();
  input_.DroppedCount = decoder_.DroppedCount();
  return conversion_.LastChange();
}

std::string TLiveConversion::Convert(const QString& Text, const TFont& Font, std::int32_t Width,
                                     bool DoJustify, TBreakRule Breaks) {
  Update(Text, Font, Width, DoJustify, Breaks);
  return conversion_.Result();
}

}  // namespace zelvar
