// ConvertText's result kept paragraph by paragraph, so that an edit converts again only
// the paragraphs it touches: no line runs across a CR LF (see ConvertTextInPieces), so
// each paragraph, with its CR LF, converts alone to its share of the result.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measure.h"

namespace zelvar {

class TIncrementalConversion {
 public:
  /// Makes the result that of Text. With the font's advances, the width and the justify
  /// setting of the last call, only what changed since then converts again: the span
  /// between the texts' common start and common end. Any other setting, or a font whose
  /// strings do not measure as sums of advances, converts the whole text.
  void Convert(std::string_view Text, const TFont& Font, std::int32_t Width, bool DoJustify);

  /// Replaces bytes Position to Position + Removed of the text held by Added, with the
  /// settings of the last Convert, and converts again the paragraphs that the edit touches.
  void Edit(std::size_t Position, std::size_t Removed, std::string_view Added);

  const std::string& Text() const { return text_; }
  /// ConvertText's result for Text().
  std::string Result() const;
  /// How many paragraphs converted again at the last Convert or Edit.
  std::size_t Converted() const { return converted_; }

 private:
  struct TParagraph {
    std::size_t Size;    // of its text, CR LF included
    std::string Result;  // its lines, CR LF after each but the last
  };

  void ConvertAll();
  void ConvertParagraph(std::string_view Text, std::vector<TParagraph>& Out);

  std::string text_;
  std::vector<TParagraph> paragraphs_;
  const TFont* font_ = nullptr;
  std::optional<TAdvances> advances_;
  std::int32_t width_ = 0;
  bool justify_ = false;
  std::size_t converted_ = 0;
};

}  // namespace zelvar
