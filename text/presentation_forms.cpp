/*
 * Looks up a character's letters in a compile-time table of presentation forms, sorted by form and
 * checked at compile time, so a binary search finds each form; characters outside the two blocks
 * return an empty view without searching.
 */
#include "presentation_forms.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

namespace zelvar {

namespace {

struct TFolding {
  char16_t Form = 0;
  std::uint8_t Size = 0;
  std::array<char16_t, 18> Letters{};  // U+FDFA, the longest, shows 18

  constexpr TFolding(char16_t form, std::initializer_list<char16_t> letters) : Form(form) {
    for (char16_t c : letters) Letters[Size++] = c;
  }
};

constexpr TFolding kFoldings[] = {
#include "presentation_forms_table.inc"
};

constexpr bool SortedByForm() {
  for (std::size_t i = 1; i < std::size(kFoldings); ++i) {
    if (kFoldings[i - 1].Form >= kFoldings[i].Form) return false;
  }
  return true;
}
static_assert(SortedByForm(), "the lookup below is a binary search");

}  // namespace

std::u16string_view FoldPresentationForm(char32_t c) {
  const bool inBlocks = (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
  if (!inBlocks) return {};
  const auto it = std::lower_bound(std::begin(kFoldings), std::end(kFoldings), c,
                                   [](const TFolding& f, char32_t x) { return f.Form < x; });
  // A form within the blocks but absent from the table also yields an empty view.
  if (it == std::end(kFoldings) || it->Form != c) return {};
  // The view points into the static table, so it outlives every call.
  return {it->Letters.data(), it->Size};
}

}  // namespace zelvar
