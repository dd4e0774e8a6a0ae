// The work of zelvar-convert --reverse: glyph codes read, decoded, read back into Arabic
// text and written, in memory that stays small however long the input.
#pragma once

#include <cstdio>

#include "cli_options.h"

namespace zelvar {

/// Runs one reverse conversion. Messages go to err. Returns the exit code.
int RunReverseCommand(const TCliOptions& options, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace zelvar
