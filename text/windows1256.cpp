#include "windows1256.h"

#include <array>
#include <cstddef>

#include "utf8.h"

namespace zelvar {

namespace {

// Every character of the code page lies below U+2123 (TRADE MARK SIGN is the highest), so
// a direct table answers each lookup in one step; converting a large text is one lookup
// per character.
constexpr char16_t kHighest = 0x2122;
constexpr std::int16_t kAbsent = -1;

constexpr std::array<std::int16_t, kHighest + 1> MakeByteOfChar() {
  std::array<std::int16_t, kHighest + 1> bytes{};
  for (auto& b : bytes) b = kAbsent;
  for (std::size_t byte = 0; byte < kWindows1256Chars.size(); ++byte) {
    bytes[kWindows1256Chars[byte]] = static_cast<std::int16_t>(byte);
  }
  return bytes;
}

constexpr std::array<std::int16_t, kHighest + 1> kByteOfChar = MakeByteOfChar();

}  // namespace

char16_t Windows1256ToUnicode(std::uint8_t byte) { return kWindows1256Chars[byte]; }

int UnicodeToWindows1256(char32_t c) { return c <= kHighest ? kByteOfChar[c] : kAbsent; }

void AppendWindows1256AsUtf8(std::string_view Text, std::uint8_t Unread, std::string& Out) {
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(Text[i]);
    if (byte == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') continue;
    AppendUtf8(Out, byte == Unread ? U'\uFFFD' : Windows1256ToUnicode(byte));
  }
}

}  // namespace zelvar
