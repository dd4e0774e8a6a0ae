// The command line of zelvar-convert, parsed without touching fonts or files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "measure_target.h"
#include "qv_families.h"
#include "zelvar/break_rule.h"

namespace zelvar {

// Text in for the conversion; glyph codes in (raw, or as the font's characters) for the
// reverse conversion.
enum class TInputEncoding { Utf8, Windows1256, Bytes, FontText };
enum class TOutputKind { Bytes, Text };
enum class TOutputEncoding { Utf8, Windows1256 };

struct TCliOptions {
  std::string Family;    // empty: the default family, or the bundled one
  std::string FontFile;  // set instead of Family
  int Points = 12;
  int Dpi = 96;  // the resolution that makes points pixels
  std::int32_t Width = 352;
  bool Justify = true;
  TMeasureTarget Target = TMeasureTarget::Windows;  // the program the result is pasted into
  TBreakRule Breaks = TBreakRule::BetweenRuns;
  TInputEncoding Encoding = TInputEncoding::Utf8;
  TOutputKind Output = TOutputKind::Bytes;
  std::string OutputFile;  // empty: standard output
  bool Trace = false;
  std::string InputFile;  // empty or "-": standard input
  // With OutputDir: the files to convert, each to a file of the same name in OutputDir, by
  // Jobs threads (0: one per core). InputFile is then unused.
  std::vector<std::string> InputFiles;
  std::string OutputDir;
  int Jobs = 0;
  // The reverse conversion: glyph codes back to Arabic text.
  bool Reverse = false;
  bool WidthGiven = false;  // the codes' options are known: the width's line ends are joined
  TOutputEncoding OutputEncoding = TOutputEncoding::Utf8;
  bool Strict = false;       // a byte that cannot be read back is an error
  bool KeepTatweel = false;  // code 60 read back as TATWEEL
};

struct TCliCommand {
  enum class TAction { Convert, Help, Version, Error } Action = TAction::Convert;
  TCliOptions Options;
  std::string Error;  // for TAction::Error
};

/// The options of a command line, without the program name.
TCliCommand ParseCliOptions(const std::vector<std::string>& args);

/// The text that --help prints.
std::string CliUsage();

}  // namespace zelvar
