/*
 * Maps each byte code to the character that reaches its glyph, and uses that table to write a
 * converted result as UTF-8, line by line.
 */
#include "font_encoding.h"

#include "code_page_1252.h"
#include "utf8.h"

namespace zelvar {

TFontChars FontChars(TFontEncoding encoding) {
  TFontChars chars{};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    // For a symbol font, byte 0x41 becomes U+F041.
    chars[byte] = encoding == TFontEncoding::Symbol ? static_cast<char16_t>(0xF000 + b)
                                                    : Windows1252ToUnicode(byte);
  }
  return chars;
}

std::string FontTextUtf8(std::string_view result, const TFontChars& chars,
                         std::string_view lineBreak) {
  std::string text;
  text.reserve(result.size() * 3);
  for (;;) {
    const std::size_t end = result.find("\r\n");
    for (const char c : result.substr(0, end))
      AppendUtf8(text, chars[static_cast<std::uint8_t>(c)]);
    // The last segment, after the final CR LF or with none at all, gets no lineBreak.
    if (end == std::string_view::npos) return text;
    text += lineBreak;
    result.remove_prefix(end + 2);
  }
}

}  // namespace zelvar
