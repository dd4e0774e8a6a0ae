// Text from outside the engine (UTF-8 files, the window's Unicode memo, Windows-1256
// files) made into what the engine reads: Windows-1256 bytes with CR LF line breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvar {

/// The byte that stands for a character Windows-1256 lacks: SUB, the control character
/// meant for a character that could not be represented. The letter table has no entry for
/// it, so it converts exactly as any unknown character does (a space that joins nothing),
/// and unlike a printable byte it is told apart at once in a trace.
inline constexpr std::uint8_t kUnknownByte = 0x1A;

struct TInputText {
  std::string Text;              // Windows-1256, lines separated by CR LF
  std::size_t UnknownCount = 0;  // characters that Windows-1256 lacks, now kUnknownByte
  std::size_t DroppedCount = 0;  // marks that Windows-1256 lacks, left out
};

/// The characters an input lost, each once and in code point order: those that became
/// kUnknownByte (an unpaired surrogate as its code unit), and the marks left out. A hamza or
/// madda composed into the letter before it is not lost.
struct TLostChars {
  std::vector<char32_t> Unknown;
  std::vector<char32_t> Dropped;
};

enum class TUtf8Fault : std::uint8_t {
  StrayContinuation,  // a continuation byte where a character should begin
  InvalidByte,        // F8 to FF, never part of UTF-8
  Truncated,          // a sequence cut short by the end or by a byte that is no continuation
  Overlong,           // a longer sequence than the character needs
  Surrogate,          // U+D800 to U+DFFF, which UTF-8 may not encode
  BeyondUnicode,      // above U+10FFFF
};

struct TUtf8Error {
  std::size_t Offset;  // of the first byte of the faulty sequence
  TUtf8Fault Fault;
};

/// A short English description of a fault, for error messages.
std::string_view DescribeUtf8Fault(TUtf8Fault fault);

struct TUtf8Input {
  TInputText Input;                 // empty when Error is set
  std::optional<TUtf8Error> Error;  // the first fault of invalid UTF-8
};

/// UTF-8 to engine input. Presentation forms are folded into their letters, Arabic-Indic
/// digits become ASCII digits, the Arabic comma and semicolon the Latin ones, marks that
/// Windows-1256 lacks (SUPERSCRIPT ALEF, U+0653 to U+065F but for a hamza or madda that
/// composes with the letter before, U+06D6 to U+06ED) are dropped and counted, LF, CR, CR LF,
/// U+2028 and U+2029 become CR LF. A byte order mark is dropped at the start of a text; a later
/// piece of a text (atTextStart false) keeps one as the character it then is. A text cut just after
/// its LFs decodes piece by piece as it does whole, but for the error offsets, which count from the
/// piece's start.
TUtf8Input InputFromUtf8(std::string_view bytes, bool atTextStart = true);

/// Which steps InputFromUtf8 takes over plain text: the fastest this processor has, or only
/// the portable ones, which give the same (the tests compare them).
enum class TUtf8Steps : std::uint8_t { Fastest, Portable };
TUtf8Input InputFromUtf8(std::string_view bytes, bool atTextStart, TUtf8Steps steps);

/// The first fault of invalid UTF-8, as InputFromUtf8 reports it; nullopt when the bytes
/// are valid UTF-8. It writes nothing, for checking a whole input before converting any.
std::optional<TUtf8Error> FindUtf8Error(std::string_view bytes);

/// UTF-16 text, as a Qt widget holds it, to engine input, as InputFromUtf8 does. An
/// unpaired surrogate counts as an unknown character. A later piece of a text (atTextStart
/// false) keeps a leading U+FEFF as the character it then is.
TInputText InputFromUtf16(std::u16string_view text, bool atTextStart = true);

/// Which characters InputFromUtf16 counts as unknown and as dropped in text, from the same
/// decoding.
TLostChars LostInUtf16(std::u16string_view text);

/// Whether a text may be cut before this unit: decoded apart, the pieces give what the whole
/// gives, counts included. Nothing before it changes what it becomes (an LF after a CR, a
/// surrogate's second half, a mark that composes with the letter before or is dropped), and
/// it always gives a byte, so that nothing after it reaches back across the cut.
constexpr bool IsUtf16CutPoint(char16_t unit) {
  return unit != u'\n' && (unit < 0x0653 || (unit > 0x065F && unit < 0xD800 && unit != 0x0670 &&
                                             (unit < 0x06D6 || unit > 0x06ED)));
}

/// Windows-1256 bytes to engine input: only the line breaks change, to CR LF.
TInputText InputFromWindows1256(std::string_view bytes);

}  // namespace zelvar
