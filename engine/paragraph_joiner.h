// Which line ends of glyph text the width made, so that the reverse conversion can give
// whole paragraphs back. The forward line breaking is deterministic: a line end is the
// width's own when the forward conversion of the recovered paragraph breaks there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelvar/reverse.h"

namespace zelvar {

class TParagraphJoiner {
 public:
  explicit TParagraphJoiner(const TForwardLayout& Layout) : layout_(Layout) {}

  /// The next line: its bytes as given, and as read back as a paragraph's first line.
  /// Appends to Out the line ends settled before it (CR LF each) and its text.
  void AddLine(std::string_view Given, TReadLine& Line, std::string& Out);
  /// After the last line: appends the line ends that follow the last text.
  void Finish(std::string& Out);

 private:
  bool Reaches(std::string_view Glyphs) const;
  bool StaysWhole(const TReadLine& Line) const;
  /// The line breaks before the line that give the line ends seen; nullopt when none do.
  std::optional<std::uint64_t> LineEndsBefore(const TReadLine& Line) const;
  static bool HasQuestionMark(const TReadLine& Line);
  bool JustificationShowsHardEnd() const;

  TForwardLayout layout_;
  bool anyLine_ = false;
  bool anyText_ = false;
  std::uint64_t pending_ = 0;  // line ends given since the last line with text
  // The last line with text: its parts' glyphs in logical order (as the forward conversion
  // measures a line), the run kind of its last part, and the line as given and without
  // kashidas.
  std::string lastParts_;
  std::uint8_t lastKind_ = 0;
  std::string lastGiven_;
  std::string lastPlain_;
  TLineContext context_;  // what the last line with text leaves to a line that continues it
};

}  // namespace zelvar
