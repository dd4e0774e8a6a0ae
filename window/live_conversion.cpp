#include "live_conversion.h"

#include <string_view>

namespace zelvar {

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

std::string TLiveConversion::Convert(const QString& Text, const TFont& Font, std::int32_t Width,
                                     bool DoJustify) {
  // Decoding the whole text again costs a pass over it, far less than converting it; the
  // conversion then finds what changed by comparing the engine's bytes.
  input_ = InputFromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(Text.utf16()),
                                              static_cast<std::size_t>(Text.size())));
  conversion_.Convert(input_.Text, Font, Width, DoJustify);
  input_.Text.clear();
  return conversion_.Result();
}

}  // namespace zelvar
