// The program a converted text is pasted into, as far as it measures glyphs differently:
// lines fit only where they are measured as the target program measures them.
#pragma once

#include <optional>
#include <string_view>

namespace zelvar {

/// Windows' GDI takes an unhinted font's design advances, rounded; Wine's GDI loads every
/// glyph with FreeType's default flags, so FreeType's auto-hinter fits an unhinted font with
/// an ordinary cmap and moves its advances by a pixel or so. A font with a hinting program
/// of its own, or with only a symbol cmap, measures alike in both.
enum class TMeasureTarget { Windows, Wine };

/// The name a user gives: "windows" or "wine".
std::string_view MeasureTargetName(TMeasureTarget target);
/// The target of a name that MeasureTargetName gives; nullopt for any other.
std::optional<TMeasureTarget> MeasureTargetFromName(std::string_view name);

}  // namespace zelvar
