#include "live_result.h"

#include <string_view>

#include "result_view.h"

namespace zelvar {

void ShowConversion(TLiveConversion& Conversion, TResultView& View, QStringView Text,
                    const TTextChange& Change, const TFont& Font, std::int32_t Width,
                    bool DoJustify, TBreakRule Breaks) {
  const std::u16string_view units(reinterpret_cast<const char16_t*>(Text.utf16()),
                                  static_cast<std::size_t>(Text.size()));
  try {
    if (!Conversion.Started()) {
      Conversion.Reset(units, Font, Width, DoJustify, Breaks);
      View.SetCaption(Conversion.Result());
      return;
    }
    const TIncrementalConversion::TChange& change =
        Conversion.Update(units, Change, Font, Width, DoJustify, Breaks);
    View.ReplaceCaption(change.Position, change.Removed,
                        Conversion.Result(change.Position, change.Added));
    // An edit of the text is seen where it took effect; a new setting keeps the place.
    if (Change.Removed > 0 || Change.Added > 0) View.ShowEdit(change.Position, change.Added);
  } catch (...) {
    // The view may not hold the last result: the next update shows the whole text anew.
    Conversion.Forget();
    throw;
  }
}

}  // namespace zelvar
