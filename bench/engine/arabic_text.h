// Deterministic Windows-1256 Arabic text for the engine benchmarks.
#pragma once

#include <cstddef>
#include <string>

namespace zelvar::bench {

/// About Size bytes of Arabic prose: real words, spaces, numbers, punctuation, and a CR LF
/// every 60 to 200 characters, or a space in its place when Paragraph is set. The same
/// Size and Paragraph always give the same text.
std::string ArabicText(std::size_t Size, bool Paragraph);

/// The same prose as a UTF-8 file saved on Linux holds it: each character in UTF-8, LF
/// line breaks, cut at a character boundary to at most Size bytes.
std::string Utf8ArabicText(std::size_t Size);

}  // namespace zelvar::bench
