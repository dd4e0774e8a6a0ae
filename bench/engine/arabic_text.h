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

/// The same words as real articles hold them, as a UTF-8 file of about Size bytes: one
/// paragraph of 150 to 1,500 characters a line, and after one letter in sixteen a
/// character that Windows-1256 lacks (a mark that is left out, a letter of another
/// language that becomes a space).
std::string Utf8ArticleText(std::size_t Size);

}  // namespace zelvar::bench
