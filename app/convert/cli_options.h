// The command line of zelvar-convert, parsed without touching fonts or files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "measure_target.h"
#include "qv_families.h"
#include "zelvar/break_rule.h"

namespace zelvar {

enum class TInputEncoding { Utf8, Windows1256 };
enum class TOutputKind { Bytes, Text };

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
