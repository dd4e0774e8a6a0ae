#include "font_text_input.h"

#include <array>
#include <cstdint>

#include "font_encoding.h"

namespace zelvar {

namespace {

// The byte of each character below U+2200 that an ordinary font's code page gives, or -1.
struct TWindows1252Codes {
  std::array<std::int16_t, 0x2200> Byte{};
  TWindows1252Codes() {
    Byte.fill(-1);
    const TFontChars chars = FontChars(TFontEncoding::Windows1252);
    for (int b = 0; b < 256; ++b) {
      const char16_t c = chars[static_cast<std::size_t>(b)];
      if (c < Byte.size()) Byte[c] = static_cast<std::int16_t>(b);
    }
  }
};

const TWindows1252Codes& Windows1252Codes() {
  static const TWindows1252Codes codes;
  return codes;
}

// The next character of valid UTF-8 at p; p moves past it.
char32_t NextChar(std::string_view s, std::size_t& p) {
  const auto b0 = static_cast<std::uint8_t>(s[p++]);
  if (b0 < 0x80) return b0;
  const int more = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : 1;
  char32_t c = b0 & (0x3F >> more);
  for (int k = 0; k < more && p < s.size(); ++k) {
    c = (c << 6) | (static_cast<std::uint8_t>(s[p++]) & 0x3F);
  }
  return c;
}

}  // namespace

void AppendCodesFromFontText(std::string_view Utf8, TFontTextCodes& Out) {
  const TWindows1252Codes& windows1252 = Windows1252Codes();
  std::size_t p = 0;
  while (p < Utf8.size()) {
    const char32_t c = NextChar(Utf8, p);
    if (c >= 0xF020 && c <= 0xF0FF) {
      Out.Codes += static_cast<char>(c - 0xF000);
      ++Out.SymbolChars;
    } else if (c < windows1252.Byte.size() && windows1252.Byte[c] >= 0) {
      Out.Codes += static_cast<char>(windows1252.Byte[c]);
    } else {
      Out.Codes += kNotAFontCode;
      ++Out.ForeignChars;
    }
  }
}

}  // namespace zelvar
