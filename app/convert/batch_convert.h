// zelvar-convert FILE... --output-dir DIR: many files converted in one process, each on its
// own as a single run with --output-file converts it, by threads that share one font.
#pragma once

#include <cstdio>

#include "cli_options.h"

namespace zelvar {

/// Converts options.InputFiles into options.OutputDir. Messages go to err, each naming its
/// file, with a line of progress when err is a terminal. Returns the exit code: failure
/// when any file failed, after the others have been converted.
int RunBatchConvert(const TCliOptions& options, std::FILE* err);

}  // namespace zelvar
