#include "zelvar/convert_in_pieces.h"

#include <string>

#include "zelvar/convert.h"

namespace zelvar {

void ConvertTextInPieces(std::string_view Text, const TFont& Font, std::int32_t Width,
                         bool DoJustify, std::size_t PieceSize,
                         const std::function<void(std::string_view)>& Write) {
  constexpr std::string_view kLineBreak = "\r\n";
  std::string result;
  while (!Text.empty()) {
    // A piece keeps its line break, because what happens at the break belongs to the line
    // before it: that line is not widened, and it is followed by an empty one when its last
    // part did not fit. A piece then ends on an empty line, which is where the next piece
    // starts, as the text itself starts.
    const std::size_t cut = Text.size() > PieceSize ? Text.find(kLineBreak, PieceSize) : Text.npos;
    const std::size_t size = cut == Text.npos ? Text.size() : cut + kLineBreak.size();
    ConvertText(Text.substr(0, size), Font, Width, DoJustify, result);
    if (!result.empty()) Write(result);
    Text.remove_prefix(size);
  }
}

}  // namespace zelvar
