// ConvertText over a large text, a group of paragraphs at a time: the engine keeps several
// words of working data per input byte, and a batch job that converts a book should not
// need all of it at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "measure.h"

namespace zelvar {

/// The result of ConvertText(Text, Font, Width, DoJustify), computed in pieces of about
/// ChunkBytes that end at a CR LF where cutting there cannot change the result.
void ConvertInChunks(std::string_view Text, const TFont& Font, std::int32_t Width, bool DoJustify,
                     std::string& Result, std::size_t ChunkBytes = 1 << 12);

}  // namespace zelvar
