// ConvertText's result kept paragraph by paragraph, so that an edit converts again only
// the paragraphs it touches: no line runs across a CR LF (see ConvertTextInPieces), so
// each paragraph, with its CR LF, converts alone to its share of the result. Inside a long
// paragraph, for a font whose widths add up, an edit converts again only from a line start
// shortly before it to the first line start after it that the old result shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "break_rule.h"
#include "measure.h"

namespace zelvar {

class TIncrementalConversion {
 public:
  TIncrementalConversion();
  TIncrementalConversion(TIncrementalConversion&&) noexcept;
  TIncrementalConversion& operator=(TIncrementalConversion&&) noexcept;
  ~TIncrementalConversion();

  /// Makes the result that of Text. With the font's advances, the width, the justify
  /// setting and the break rule of the last call, only what changed since then converts
  /// again: the span between the texts' common start and common end. Any other setting,
  /// or a font whose strings do not measure as sums of advances, converts the whole text.
  void Convert(std::string_view Text, const TFont& Font, std::int32_t Width, bool DoJustify,
               TBreakRule Breaks = TBreakRule::BetweenRuns);

  /// Replaces bytes Position to Position + Removed of the text held by Added, with the
  /// settings of the last Convert, and converts again the part of the result that the
  /// edit can change.
  void Edit(std::size_t Position, std::size_t Removed, std::string_view Added);
  /// The same edit with these settings: where they differ from the last ones, the whole
  /// text converts again. Font must outlive the next call.
  void Edit(std::size_t Position, std::size_t Removed, std::string_view Added, const TFont& Font,
            std::int32_t Width, bool DoJustify, TBreakRule Breaks = TBreakRule::BetweenRuns);

  const std::string& Text() const { return text_; }
  /// ConvertText's result for Text().
  std::string Result() const;
  /// Size bytes of the result from From on.
  std::string Result(std::size_t From, std::size_t Size) const;
  std::size_t ResultSize() const { return resultSize_; }

  /// What the last Convert or Edit changed in the result: bytes Position to Position +
  /// Removed of the result before it are now bytes Position to Position + Added.
  struct TChange {
    std::size_t Position = 0;
    std::size_t Removed = 0;
    std::size_t Added = 0;
  };
  const TChange& LastChange() const { return change_; }

  /// How many paragraphs converted again at the last Convert or Edit, in part or whole.
  std::size_t Converted() const { return converted_; }
  /// How many bytes of the text went through the conversion at the last Convert or Edit.
  std::size_t ConvertedBytes() const { return convertedBytes_; }

 private:
  // A paragraph's text size, result and line starts (private to the engine, as the single
  // pass that makes them is).
  struct TParagraph;
  // Where a conversion of a paragraph takes up an old one: the old line start it begins
  // at, and the old paragraph whose line starts it may join again.
  struct TResume;

  bool SameSettings(const TFont& Font, std::int32_t Width, bool DoJustify, TBreakRule Breaks) const;
  void KeepSettings(const TFont& Font, std::int32_t Width, bool DoJustify, TBreakRule Breaks);
  void ConvertAll();
  void ConvertParagraph(std::string_view Text, std::vector<TParagraph>& Out);
  // Where a conversion joined the old lines: its line start Line and the old paragraph's
  // Old, the same line start on the same text.
  struct TJoin {
    std::size_t Line;
    std::size_t Old;
  };
  // The bytes it converted, and where it joined the old lines, if it did. Out.Result may
  // leave out the first ResultBase bytes of the lines above Resume.From.
  struct TConverted {
    std::size_t Bytes = 0;
    std::optional<TJoin> Join;
  };
  TConverted ConvertFrom(std::string_view Paragraph, const TResume& Resume, TParagraph& Out,
                         std::size_t ResultBase = 0);
  void JoinOld(const TResume& Resume, const TJoin& Join, TParagraph& Out);
  // An edit inside one paragraph that stays one paragraph, made in place: its lines from a
  // line start before the edit to where the old ones join again are written over the old.
  // False, with nothing changed, where that does not apply.
  // Index is the paragraph, which began at Start in the text and at ResultStart in the
  // result and now ends at End; the text is edited already, Added bytes at Position.
  bool EditInPlace(std::size_t Index, std::size_t Start, std::size_t End, std::size_t ResultStart,
                   std::size_t Position, std::size_t Added);

  std::string text_;
  std::vector<TParagraph> paragraphs_;
  // The buffers of the paragraph the last edit replaced, emptied, for the next edit's to
  // write into: a keystroke in a paragraph of megabytes then touches no fresh memory, whose
  // page faults cost a frame or more. At most one paragraph's worth.
  std::vector<TParagraph> spare_;
  // The new lines of an edit made in place, before they are written over the old ones:
  // kept from one keystroke to the next, as they hold a line or a few.
  std::vector<TParagraph> scratch_;
  std::size_t resultSize_ = 0;
  const TFont* font_ = nullptr;
  std::optional<TAdvances> advances_;
  std::int32_t width_ = 0;
  bool justify_ = false;  // as the font allows (RouteFor)
  TBreakRule breaks_ = TBreakRule::BetweenRuns;
  std::size_t converted_ = 0;
  std::size_t convertedBytes_ = 0;
  std::size_t spliced_ = 0;  // of the last paragraph's result, the old lines joined again
  TChange change_;
};

}  // namespace zelvar
