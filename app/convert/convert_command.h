// The work of zelvar-convert once its options are parsed: read, decode, load the font,
// convert, and write, reporting any failure by its cause.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "cli_options.h"
#include "ft_font.h"

namespace zelvar {

inline constexpr int kExitFailure = 2;

/// The font the options name (or the default one), or nullopt with the cause in failure.
/// A word on standard error (err) when the bundled font stands in for the default.
std::optional<FtFont> LoadCliFont(const TCliOptions& options, std::FILE* err, std::string& failure);

/// Runs one conversion. Messages go to err. Returns the exit code.
int RunConvertCommand(const TCliOptions& options, std::FILE* in, std::FILE* out, std::FILE* err);

/// The font that options ask for, its warnings said on err; nullopt once err says why not.
std::optional<FtFont> LoadConvertFont(const TCliOptions& options, std::FILE* err);

/// Converts options.InputFile in font, as RunConvertCommand does once it has the font, with
/// threads converting paragraphs besides the caller's (none: the caller alone).
int ConvertWithFont(const FtFont& font, const TCliOptions& options, std::FILE* in, std::FILE* out,
                    std::FILE* err, unsigned threads = 0);

}  // namespace zelvar
