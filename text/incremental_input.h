// The decoding of a text that changes a little at a time: after each change, only units
// around it decode again, and the change comes out as an edit of the decoded bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "input_text.h"

namespace zelvar {

/// An edit of a text in UTF-16 units: units Position to Position + Removed became Added
/// units. The text box knows it as it makes it, and it travels to the screen whole.
struct TTextChange {
  std::size_t Position = 0;
  std::size_t Removed = 0;
  std::size_t Added = 0;
};

class TIncrementalInput {
 public:
  /// Text() becomes Bytes.replace(Position, Removed, Added).
  struct TByteEdit {
    std::size_t Position = 0;
    std::size_t Removed = 0;
    std::string Added;
  };

  /// Decodes Text whole, as InputFromUtf16 does, and keeps where it may be cut.
  TInputText Reset(std::u16string_view Text);
  /// The edit that turns the decoding of the text last given into that of Text, which is
  /// that text after Change. Only the units from a cut point before the change to one
  /// after it decode again.
  TByteEdit Edit(std::u16string_view Text, const TTextChange& Change);

  /// The counts of a whole decoding of the text last given.
  std::size_t UnknownCount() const { return unknown_; }
  std::size_t DroppedCount() const { return dropped_; }
  /// The size of the decoding of the text last given.
  std::size_t Size() const { return bytes_; }

 private:
  // A cut point (IsUtf16CutPoint) and what the units before it decode to.
  struct TCut {
    std::size_t Unit;
    std::size_t Byte;
    std::size_t Unknown;
    std::size_t Dropped;
  };
  // Decodes units From to To (cut points, or the text's ends) of Text onto Out, the cuts
  // passed on the way appended to Cuts; Start is the cut at From.
  static void Decode(std::u16string_view Text, const TCut& Start, std::size_t To, std::string& Out,
                     std::vector<TCut>& Cuts, TCut& End);

  std::vector<TCut> cuts_;  // a few hundred units apart, the first at unit 0
  std::size_t units_ = 0;
  std::size_t bytes_ = 0;
  std::size_t unknown_ = 0;
  std::size_t dropped_ = 0;
};

}  // namespace zelvar
