// The Windows-1256 code page, the single-byte Arabic text that the engine reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelvar {

/// The Unicode character of each byte, in byte order: the one copy of the code page, from
/// which the lookups in both directions are derived.
inline constexpr std::array<char16_t, 256> kWindows1256Chars = {
#include "windows1256_table.inc"
};

/// The Unicode character of a Windows-1256 byte; every byte has one.
char16_t Windows1256ToUnicode(std::uint8_t byte);

/// The Windows-1256 byte of a Unicode character, or -1 when the code page lacks it.
int UnicodeToWindows1256(char32_t c);

/// Windows-1256 text appended to Out as UTF-8 in the way a recovered text is written: each
/// CR LF becomes an LF, and the byte Unread, which stands for what could not be read back,
/// becomes U+FFFD.
void AppendWindows1256AsUtf8(std::string_view Text, std::uint8_t Unread, std::string& Out);

}  // namespace zelvar
