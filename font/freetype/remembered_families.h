// FindFamily for the command line, whose every run would otherwise load fontconfig: the
// answers are remembered in the user's cache folder and used while nothing that could
// change them has changed.
#pragma once

#include <optional>
#include <string>

#include "installed_fonts.h"

namespace zelvar {

/// The cache file: $XDG_CACHE_HOME/zelvar/families, else ~/.cache/zelvar/families; empty
/// when there is no home folder.
std::string FamilyCachePath();

/// What FindFamily(family) gives. Taken from the cache while it is whole, was written under
/// the same fontconfig environment, program and bundled fonts, and every font folder,
/// fontconfig setting file and font file it names is as it was then; else found through
/// fontconfig and the cache written anew.
std::optional<TFontFace> FindFamilyRemembered(const std::string& family);

}  // namespace zelvar
