// The work of zelvar-convert once its options are parsed: read, decode, load the font,
// convert, and write, reporting any failure by its cause.
#pragma once

#include <cstdio>
#include <optional>

#include "cli_options.h"
#include "ft_font.h"

namespace zelvar {

inline constexpr int kExitFailure = 2;

/// Runs one conversion. Messages go to err. Returns the exit code.
int RunConvertCommand(const TCliOptions& options, std::FILE* in, std::FILE* out, std::FILE* err);

/// The font that options ask for, its warnings said on err; nullopt once err says why not.
std::optional<FtFont> LoadConvertFont(const TCliOptions& options, std::FILE* err);

/// Converts options.InputFile in font, as RunConvertCommand does once it has the font.
int ConvertWithFont(const FtFont& font, const TCliOptions& options, std::FILE* in, std::FILE* out,
                    std::FILE* err);

}  // namespace zelvar
