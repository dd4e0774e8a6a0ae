// Arabic presentation forms (U+FB50-U+FDFF, U+FE70-U+FEFF): the contextual glyphs and
// ligatures of which text copied from PDF files is full, folded back into the letters
// that they show.
#pragma once

#include <string_view>

namespace zelvar {

/// The letters that a presentation form shows, or an empty view for any other character.
/// The spacing forms of the vowel marks give the mark alone, without the space or tatweel
/// that carries it in its Unicode decomposition, so that it stays on the letter before it.
std::u16string_view FoldPresentationForm(char32_t c);

}  // namespace zelvar
