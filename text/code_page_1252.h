// Windows-1252, the code page through which an ordinary (non-symbol) QV font is reached.
#pragma once

#include <cstdint>

namespace zelvar {

/// The Unicode character of a Windows-1252 byte. The five bytes the code page leaves
/// undefined (81 8D 8F 90 9D) stand for the C1 controls of the same value, as Windows maps
/// them, so that every byte reaches a glyph.
char16_t Windows1252ToUnicode(std::uint8_t byte);

}  // namespace zelvar
