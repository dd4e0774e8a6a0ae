// Back from glyph codes to text: visual-order lines of a QV font's codes, as the forward
// conversion writes them, read back into logical-order Windows-1256 text.
//
// What the codes cannot tell apart reads back as one documented choice (the normal form):
// a Latin letter and the hyphen as "-"; any character without an entry as a space; CR,
// LF and CR LF as CR LF; a kashida stroke, and a tatweel typed in the text, as nothing
// (or, on request, as TATWEEL); the full stops that a number takes along as following
// it; the question mark, comma and semicolon as the Arabic ones when the nearest
// character before them in the line, spaces aside, is Arabic and no digit touches them
// (and the question mark whenever the form of the letter before it shows which one it was).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "break_rule.h"
#include "glyph_index.h"
#include "measure.h"
#include "shaping.h"

namespace zelvar {

/// The byte put for a glyph code that begins no glyph string: SUB, as for an input
/// character that Windows-1256 lacks, so that it is never mistaken for text.
inline constexpr std::uint8_t kUnreadByte = 0x1A;

struct TReverseOptions {
  bool KeepTatweel = false;  // read code 60 as TATWEEL instead of taking the kashida out
};

/// The forward options the codes were made with, when known: the line ends that the
/// width made are then taken out, and the paragraphs come back whole.
struct TForwardLayout {
  const TFont& Font;
  std::int32_t Width;
  bool DoJustify;
  TBreakRule Breaks = TBreakRule::BetweenRuns;  // where the width could end a line
};

struct TUnreadBytes {
  std::uint64_t Count = 0;
  std::uint64_t FirstOffset = 0;  // of the first unread byte in the whole input; with Count
  void Add(std::uint64_t Offset) {
    if (Count++ == 0) FirstOffset = Offset;
  }
};

/// One line read back, in logical order: the letter-table entries (ligatures whole,
/// kUnreadCode for an unread byte) and the glyph string each was read from.
struct TReadLine {
  TCodes Codes;
  TCodesStr Glyphs;
  bool QuestionMarks = false;  // the line holds the glyph that both question marks share
};

/// What the text before a line holds, for the choice of the question mark, comma and
/// semicolon at its start: nothing for the first line of a paragraph.
struct TLineContext {
  bool ArabicBefore = false;  // the nearest character before, spaces aside, is Arabic
  bool DigitBefore = false;   // the character right before is a digit
};

/// Reads one visual line (without its line end) back into entries, the line taken as a
/// paragraph's first. Offset is the line's place in the whole input, for reporting
/// unread bytes into Unread.
void ReadGlyphLine(std::string_view Line, const TReverseOptions& Options, std::uint64_t Offset,
                   TReadLine& Out, TUnreadBytes& Unread);

/// How a question mark is read where the form of the letter before it does not show:
/// by the documented rule, or one way (to find the reading that the line ends bear out).
enum class TQuestionMarkReading : std::uint8_t { ByContext, Latin, Arabic };

/// Chooses again between the Latin and the Arabic question mark, for the line put after
/// Before: those at the line's start (before any other character but spaces) as AtStart
/// says, those at its end as AtEnd says, the others by the rule.
void ChooseQuestionMarks(TReadLine& Line, TLineContext Before,
                         TQuestionMarkReading AtStart = TQuestionMarkReading::ByContext,
                         TQuestionMarkReading AtEnd = TQuestionMarkReading::ByContext);

/// What the line leaves for the line after it, when that one continues its paragraph.
TLineContext ContextAfter(const TReadLine& Line, TLineContext Before);

/// Appends the Windows-1256 text of a line read back: each entry's characters, the
/// documented choice for the comma and the semicolon, kUnreadByte for an unread byte.
void AppendLineText(const TReadLine& Line, TLineContext Before, std::string& Out);

class TParagraphJoiner;

/// The reverse conversion of glyph codes that arrive in pieces cut anywhere: each line
/// is written as soon as it has ended, and only the current line is held. Line ends in
/// the input may be CR LF, CR or LF; the text written has CR LF. With a Layout, the line
/// ends that the width made are left out (decided when the next line has come).
class TReverseStream {
 public:
  using TWrite = std::function<void(std::string_view)>;
  TReverseStream(const TReverseOptions& Options, const TForwardLayout* Layout, TWrite Write);
  TReverseStream(const TReverseStream&) = delete;
  TReverseStream& operator=(const TReverseStream&) = delete;
  ~TReverseStream();

  void Add(std::string_view Codes);
  /// After the last piece: reads the last line and writes what is left.
  void Finish();
  const TUnreadBytes& Unread() const { return unread_; }

 private:
  friend std::string ReverseText(std::string_view, const TReverseOptions&, const TForwardLayout*,
                                 TUnreadBytes*);
  /// Writes the text straight into Into, which is never flushed nor cleared: for the
  /// whole conversion at once, whose result is the whole text anyway.
  TReverseStream(const TReverseOptions& Options, const TForwardLayout* Layout, std::string& Into);

  static constexpr std::size_t kFlushSize = 64 * 1024;
  void EndLine(std::string_view Line);
  void Flush();

  TReverseOptions options_;
  TWrite write_;
  std::unique_ptr<TParagraphJoiner> joiner_;  // null without a layout
  std::string line_;
  bool anyInput_ = false;
  bool anyLine_ = false;
  bool afterCr_ = false;  // the last byte given was a CR: an LF next belongs to it
  std::uint64_t offset_ = 0;
  std::uint64_t lineStart_ = 0;
  TReadLine read_;
  std::string own_;
  std::string& out_;     // own_, or the string written into
  bool direct_ = false;  // out_ is the string written into
  TUnreadBytes unread_;
};

/// The whole reverse conversion of Codes at once.
std::string ReverseText(std::string_view Codes, const TReverseOptions& Options = {},
                        const TForwardLayout* Layout = nullptr, TUnreadBytes* Unread = nullptr);

}  // namespace zelvar
