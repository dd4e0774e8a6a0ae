// The work of zelvar-convert once its options are parsed: read, decode, load the font,
// convert, and write, reporting any failure by its cause.
#pragma once

#include <cstdio>

#include "cli_options.h"

namespace zelvar {

inline constexpr int kExitFailure = 2;

/// Runs one conversion. Messages go to err. Returns the exit code.
int RunConvertCommand(const TCliOptions& options, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace zelvar
