// Converting a text of any size in memory the size of a page of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "measure.h"

namespace zelvar {

/// ConvertText's result, handed to Write piece by piece. The text is cut after the first
/// line break that follows PieceSize bytes, and each piece is converted alone; no line
/// runs across a line break, so the pieces' results, written in order, are exactly
/// ConvertText's result. Only one piece is held at a time (a paragraph longer than
/// PieceSize stays whole), so the work stays in the cache and in memory already touched.
void ConvertTextInPieces(std::string_view Text, const TFont& Font, std::int32_t Width,
                         bool DoJustify, std::size_t PieceSize,
                         const std::function<void(std::string_view)>& Write);

}  // namespace zelvar
