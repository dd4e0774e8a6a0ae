// A text file as the window opens it: UTF-8 or Windows-1256, told apart by its bytes, since
// the window, unlike the command line, has no option to say which.
#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "input_text.h"

namespace zelvar {

struct TTextFile {
  QString Text;                     // the file's characters, its line ends as they are
  bool Windows1256 = false;         // how it was read
  std::optional<TUtf8Error> Error;  // UTF-8 with a fault in it; Text is then empty
};

/// UTF-8 when the bytes start with its byte order mark (dropped), are valid UTF-8, or hold
/// more well-formed sequences of two or more bytes than faults: such a text is UTF-8 that
/// was damaged, and read as Windows-1256 it would only turn into other letters. Otherwise
/// Windows-1256, where Arabic letters seldom come in pairs that UTF-8 accepts. The line
/// ends stay as they are: the text box makes every one an LF.
TTextFile DecodeTextFile(std::string_view bytes);

/// The fault in words, in Arabic, for the window's messages.
QString DescribeUtf8FaultArabic(TUtf8Fault fault);

}  // namespace zelvar
