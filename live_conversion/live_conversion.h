// The window's conversion of its text, kept from one edit to the next: an edit decodes
// again only the units around it and converts again only the lines it can change, and
// comes out as the change of the result, which a view that holds the last result applies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "incremental_input.h"
#include "input_text.h"
#include "zelvar/break_rule.h"
#include "zelvar/incremental_conversion.h"

namespace zelvar {

class TLiveConversion {
 public:
  /// Converts Text whole, forgetting what was kept. Font must outlive the next call.
  void Reset(std::u16string_view Text, const TFont& Font, std::int32_t Width, bool DoJustify,
             TBreakRule Breaks = TBreakRule::BetweenRuns);
  /// Text is the text last given after Change (an empty change where only the settings
  /// are new). Returns what changed in the result: bytes Position to Position + Removed of
  /// the last result are now Result(Position, Added). Font must outlive the next call.
  /// After Update has failed, or before the first Reset, nothing is kept: Started() is false
  /// and the next call must be a Reset.
  const TIncrementalConversion::TChange& Update(std::u16string_view Text, const TTextChange& Change,
                                                const TFont& Font, std::int32_t Width,
                                                bool DoJustify,
                                                TBreakRule Breaks = TBreakRule::BetweenRuns);
  bool Started() const { return started_; }
  /// Forgets what was kept: the next call must be a Reset.
  void Forget() { started_ = false; }

  /// Size bytes of the result from From on, or all of it.
  std::string Result(std::size_t From, std::size_t Size) const {
    return conversion_.Result(From, Size);
  }
  std::string Result() const { return conversion_.Result(); }
  /// The counts of the last text converted, as a whole decoding gives them; its Text is
  /// left empty.
  const TInputText& Input() const { return input_; }
  /// The conversion itself, for what the last update converted again.
  const TIncrementalConversion& Conversion() const { return conversion_; }

 private:
  bool started_ = false;
  TIncrementalInput decoder_;
  TIncrementalConversion conversion_;
  TInputText input_;
};

}  // namespace zelvar
