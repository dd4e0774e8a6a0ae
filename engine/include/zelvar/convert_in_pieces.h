// Converting a text of any size in memory the size of a page of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "break_rule.h"
#include "measure.h"

namespace zelvar {

class TSinglePass;

/// ConvertText's result for a text that arrives in pieces, handed to Write as it is
/// settled. A font that measures by sums of advances is converted in one pass that takes
/// the text cut anywhere and holds little more than the current line. Any other font is
/// converted a paragraph at a time: what follows the last line break waits for the next
/// piece (no line runs across a line break, so the paragraphs' results, written in order,
/// are exactly the whole text's).
class TConvertStream {
 public:
  using TWrite = std::function<void(std::string_view)>;
  TConvertStream(const TFont& Font, std::int32_t Width, bool DoJustify, TWrite Write,
                 TBreakRule Breaks = TBreakRule::BetweenRuns);
  TConvertStream(const TConvertStream&) = delete;
  TConvertStream& operator=(const TConvertStream&) = delete;
  ~TConvertStream();

  void Add(std::string_view Text);
  /// After the text's last piece: writes the last line.
  void Finish();

 private:
  void Flush();

  const TFont& font_;
  std::int32_t width_;
  bool doJustify_;  // as asked; ConvertText decides what the font allows
  TBreakRule breaks_;
  TWrite write_;
  std::unique_ptr<TSinglePass> singlePass_;  // null for a font that is not additive
  std::string pending_;  // a font that is not additive: the paragraph not yet ended
  std::string result_;
};

/// ConvertText's result, handed to Write piece by piece: the text is given to a
/// TConvertStream in pieces of PieceSize bytes (at least one), so that only one piece and
/// the current line (or paragraph) are held at a time, and the work stays in the cache.
void ConvertTextInPieces(std::string_view Text, const TFont& Font, std::int32_t Width,
                         bool DoJustify, std::size_t PieceSize,
                         const std::function<void(std::string_view)>& Write,
                         TBreakRule Breaks = TBreakRule::BetweenRuns);

}  // namespace zelvar
