// How a QV font's byte codes reach its glyphs, and the characters that stand for them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelvar {

/// As their Windows-1252 characters (an ordinary font), or as U+F000 + byte through a
/// symbol cmap.
enum class TFontEncoding { Windows1252, Symbol };

using TFontChars = std::array<char16_t, 256>;

/// The character that reaches each byte's glyph in a font of this encoding.
TFontChars FontChars(TFontEncoding encoding);

/// A converted result as UTF-8 text of the font: each line's glyph codes as their
/// characters, the lines joined by lineBreak. The CR LF between lines is no glyph: a symbol
/// font would otherwise turn it into private-use characters no editor breaks a line at.
std::string FontTextUtf8(std::string_view result, const TFontChars& chars,
                         std::string_view lineBreak);

}  // namespace zelvar
