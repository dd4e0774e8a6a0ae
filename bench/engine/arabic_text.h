// Deterministic Windows-1256 Arabic text for the engine benchmarks.
#pragma once

#include <cstddef>
#include <string>

namespace zelvar::bench {

/// About Size bytes of Arabic prose: real words, spaces, numbers, punctuation, and a CR LF
/// every 60 to 200 characters, or a space in its place when Paragraph is set. The same
/// Size and Paragraph always give the same text.
std::string ArabicText(std::size_t Size, bool Paragraph);

}  // namespace zelvar::bench
