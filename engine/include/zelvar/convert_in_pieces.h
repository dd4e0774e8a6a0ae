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

/// Where a stream stops keeping things in memory. The defaults are the program's; tests
/// and the fuzz target make them small, so that short texts go the ways of long ones.
struct TStreamLimits {
  /// A digit run at least this long that goes on past a piece is laid as it comes and
  /// turned around on its line, instead of waiting whole.
  std::size_t LongDigitRun = 4096;
  /// A line longer than this keeps its right part in a temporary file until it ends.
  std::size_t LineInMemory = 1 << 20;
  /// A line longer than this ends the conversion (std::length_error): it could never be
  /// written, as a line's first byte is its last character's, and it would fill the disk
  /// (a never-ending line: /dev/zero).
  std::size_t LongestLine = std::size_t{1} << 30;
};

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
                 TBreakRule Breaks = TBreakRule::BetweenRuns, const TStreamLimits& Limits = {});
  TConvertStream(const TConvertStream&) = delete;
  TConvertStream& operator=(const TConvertStream&) = delete;
  ~TConvertStream();

  void Add(std::string_view Text);
  /// After the text's last piece: writes the last line.
  void Finish();

  /// How many lines the width ended were left unjustified so far, as they would take more
  /// kashidas than typesetting uses or are too long (TJustified::LeftShort). A font that
  /// is not additive counts none.
  std::size_t LeftShort() const;
  /// How many bytes of text were shaped again so far because they waited for more: the
  /// work a digit run costs beyond its own length, bounded per piece.
  std::size_t Reshaped() const;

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
                         TBreakRule Breaks = TBreakRule::BetweenRuns,
                         const TStreamLimits& Limits = {});

}  // namespace zelvar
