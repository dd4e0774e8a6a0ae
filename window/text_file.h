// A text file as the window opens it: UTF-8, UTF-16 or Windows-1256, told apart by its
// bytes, since the window, unlike the command line, has no option to say which; and a file
// that is no text at all (a program, a picture) told from one that is.
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <string_view>

#include "input_text.h"

namespace zelvar {

enum class TFileEncoding { Utf8, Utf16LE, Utf16BE, Windows1256 };

/// A character that no text holds: a control character other than the line and page
/// breaks and the tab (NUL above all), or half of a UTF-16 surrogate pair on its own.
struct TNotText {
  char16_t Code = 0;
  std::size_t Offset = 0;  // in bytes, from the file's start
};

struct TTextFile {
  QString Text;  // the file's characters, its line ends as they are; empty after a fault
  TFileEncoding Encoding = TFileEncoding::Utf8;  // how it was read
  std::optional<TUtf8Error> Error;               // UTF-8 with a fault in it
  std::optional<TNotText> NotText;               // read as Encoding, it is no text
};

/// UTF-16 when the bytes start with its byte order mark, or, without one, when at least
/// half of the code units in one byte order are Latin or Arabic (high byte 0x00 or 0x06):
/// text in any other encoding would be mostly NULs and control bytes there. Then UTF-8
/// when the bytes start with its byte order mark (dropped), are valid UTF-8, or hold more
/// well-formed sequences of two or more bytes than faults: such a text is UTF-8 that was
/// damaged, and read as Windows-1256 it would only turn into other letters. Otherwise
/// Windows-1256, where Arabic letters seldom come in pairs that UTF-8 accepts. What is read
/// must be text (see TNotText). The line ends stay as they are: the text box makes every one
/// an LF.
TTextFile DecodeTextFile(std::string_view bytes);

/// The fault in words, in Arabic, for the window's messages.
QString DescribeUtf8FaultArabic(TUtf8Fault fault);
/// Why a file is no text, in Arabic, for the window's messages.
QString DescribeNotTextArabic(const TNotText& notText);

}  // namespace zelvar
