// Glyph text as a Unicode program holds it, back to the font's byte codes: what
// "--output text" writes, and what a program copies from a document set in a QV font.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvar {

/// A character that reaches no glyph code of a QV font: SUB, which no glyph string
/// begins, so that it reads back as an unread byte.
inline constexpr char kNotAFontCode = '\x1A';

struct TFontTextCodes {
  std::string Codes;
  std::size_t SymbolChars = 0;   // characters U+F020 to U+F0FF: a symbol font's text
  std::size_t ForeignChars = 0;  // characters of neither kind, each now kNotAFontCode
};

/// The byte code of each character of valid UTF-8 text: U+F000 + code for a font with a
/// symbol cmap, the code's Windows-1252 character for an ordinary font. The two ranges
/// do not overlap, so each character tells which kind of font it came from; CR and LF
/// stay line ends. Appends to Out.
void AppendCodesFromFontText(std::string_view Utf8, TFontTextCodes& Out);

}  // namespace zelvar
