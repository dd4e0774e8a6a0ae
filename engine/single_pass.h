// The single pass: the conversion for fonts whose widths are additive, done over flat byte
// arrays in one pass over the text, which may arrive in pieces cut anywhere. It gives
// exactly what the stages give (convert.cpp), and it is what every route takes for such a
// font: ConvertText, the stream of the command line and the live conversion of the window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "held_line.h"
#include "zelvar/break_rule.h"
#include "zelvar/convert_in_pieces.h"
#include "zelvar/justify.h"
#include "zelvar/letters.h"
#include "zelvar/measure.h"

namespace zelvar {

/// A line start inside a paragraph, where the single pass can be taken up again: from
/// there on, the lines depend only on the paragraph's bytes from Byte - 1 on, on the code
/// before the line and on how the line above ended (and on the settings of the pass that
/// observed it, the break rule among them, which a later pass must share).
struct TLineStart {
  std::size_t Byte;       // in the paragraph's text, where the line's first code begins
  std::size_t Horizon;    // no byte from here on had a say in the lines above the line
  std::size_t ResultEnd;  // in the paragraph's result, where the line begins
  std::uint8_t Before;    // the code before the line's first code
  bool ByWidth;           // the width ended the line above, at the first run's end
};

/// Gives exactly what the stages give for a font with these advances, with one array of
/// one-byte codes and one glyph buffer instead of an array per stage and a string per run.
void ConvertInSinglePass(std::string_view Text, const TAdvances& Advances, std::int32_t Width,
                         bool DoJustify, std::string& Result,
                         TBreakRule Breaks = TBreakRule::BetweenRuns);

/// Makes a vector's new elements without a value: a buffer that resize grows ahead of the
/// writes that fill it, and so need not be filled with zeros first.
template <class T>
struct TUnfilled : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = TUnfilled<U>;
  };
  TUnfilled() = default;
  template <class U>
  TUnfilled(const TUnfilled<U>&) noexcept {}
  template <class U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... TArgs>
  void construct(U* at, TArgs&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<TArgs>(args)...);
  }
};

/// The codes of the single pass, one byte each.
using TCodeBuffer = std::vector<std::uint8_t, TUnfilled<std::uint8_t>>;

/// A long digit run that had not ended where the bytes stopped: its codes are laid in text
/// order as they come, instead of waiting whole, and the run is turned around once it ends.
struct TDigitRun {
  bool Open = false;
  std::size_t Length = 0;       // the open run's codes so far
  std::size_t EndedAt = 0;      // 0, or one past its last code among the codes once it ended
  std::size_t EndedLength = 0;  // that run's codes
};

/// The single pass with the text given in pieces, cut anywhere: each line goes out as
/// soon as it is settled. Besides the current line it holds only the few bytes whose codes
/// wait for the next ones. The pieces' results, appended in order, are exactly
/// ConvertInSinglePass's result for the whole text.
class TSinglePass {
 public:
  /// With Spill, memory stays bounded whatever the text: a line longer than a megabyte is
  /// held in a temporary file, and handed over in parts when it ends.
  TSinglePass(const TAdvances& Advances, std::int32_t Width, bool DoJustify,
              TBreakRule Breaks = TBreakRule::BetweenRuns, TSpill Spill = {},
              const TStreamLimits& Limits = {});
  TSinglePass(const TSinglePass&) = delete;
  TSinglePass& operator=(const TSinglePass&) = delete;
  ~TSinglePass();

  /// An observed pass: every line start after the first is recorded in LineStarts, as a
  /// later pass can take it up (TLineStart), its ResultEnd an offset into Result, the
  /// string that Add and Finish must then be given. With From, a line start observed
  /// before, the pass begins there instead of at the text's beginning: Result holds the
  /// lines above it, and the bytes then added are the text's from From->Byte on, which
  /// follow Before, the text up to there. Result may leave out the first ResultBase bytes
  /// of those lines (ResultEnd still counts them), so that a pass taken up in a long
  /// paragraph writes only its new lines. It has no Spill: a line held in a file would
  /// have no place in Result.
  TSinglePass(const TAdvances& Advances, std::int32_t Width, bool DoJustify, TBreakRule Breaks,
              std::vector<TLineStart>& LineStarts, const std::string& Result,
              const std::optional<TLineStart>& From = std::nullopt, std::string_view Before = {},
              std::size_t ResultBase = 0);

  /// Appends to Out the lines that Text settles, each followed by CR LF.
  void Add(std::string_view Text, std::string& Out);
  /// Appends the last line, after the text's end. The converter is then done.
  void Finish(std::string& Out);

  /// How many lines the width ended were left as they were, as wider than typesetting
  /// would draw them out (TJustified::LeftShort).
  std::size_t LeftShort() const { return leftShort_; }
  /// How many bytes of text were shaped again because their codes had waited for more.
  std::size_t Reshaped() const { return reshaped_; }

 private:
  struct TGlyph;
  using TGlyphs = std::array<std::array<TGlyph, 4>, LetterCount + 1>;

  std::int64_t FullAt(std::int64_t lineStart) const;
  void Resume(const TLineStart& Start, std::string_view Before);
  void Shape(bool last);
  void Lay(bool last, std::string& Out);
  void LayUpTo(std::size_t count, std::string& Out);
  template <bool Observed, bool Held>
  void LayCodes(std::size_t count, std::string& Out);
  void Hold();
  void TurnDigits(std::size_t count);
  void EmitLine(const char* from, bool justify, std::int64_t lineWidth, std::size_t held,
                std::string& Out);

  TAdvances advances_;
  std::int32_t width_;
  bool doJustify_;
  bool atSpaces_;  // lines break only at spaces (TBreakRule::AtSpaces)
  TSpill spill_;
  TStreamLimits limits_;
  std::unique_ptr<TGlyphs> glyph_;
  std::string pending_;             // bytes not yet shaped, after context_ bytes that were
  std::size_t context_ = 0;         // 1 once a byte was shaped: the one before pending ones
  TCodeBuffer codes_;               // the code laid last, then codes still to lay
  std::unique_ptr<char[]> buffer_;  // the current line at its top, written downwards
  std::size_t capacity_ = 0;
  std::size_t lineSize_ = 0;
  std::size_t runSize_ = 0;  // the line's bytes right of the current run
  std::int64_t total_ = 0;   // the running width of the whole text
  std::int64_t lineStart_ = 0;
  std::int64_t runStart_ = 0;
  std::int64_t full_ = 0;  // the running width at which the current line is full
  // Only when line starts are observed: the text's bytes of the codes laid so far, and
  // where the current run began in them and the code before it.
  std::vector<TLineStart>* lineStarts_ = nullptr;
  const std::string* observedResult_ = nullptr;  // what ResultEnd counts in
  std::size_t resultBase_ = 0;                   // the bytes before observedResult_'s first
  std::size_t bytes_ = 0;
  std::size_t runBytes_ = 0;
  std::uint8_t runBefore_ = 0;
  int heldRuns_ = 0;  // runs to begin before the line can be full (see Resume)
  TDigitRun digits_;
  // The right part of a long line, when a Spill is given: held_ holds it, the current line
  // in buffer_ is its left part. runHeld_ tells that the current run began in held_, at
  // runHeldAt_ bytes from the line's right end.
  THeldLine held_;
  bool runHeld_ = false;
  std::size_t runHeldAt_ = 0;
  std::size_t leftShort_ = 0;
  std::size_t reshaped_ = 0;
};

}  // namespace zelvar
