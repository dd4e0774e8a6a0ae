#include "installed_fonts.h"

#include <cstdlib>
#include <tuple>
#include <utility>

#include "bundled_font_files.h"
#include "fontconfig_handles.h"

namespace zelvar {
namespace {

bool HasFamily(const TFontconfig& fc, FcPattern* font, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; fc.PatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (fc.StrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) {
      return true;
    }
  }
  return false;
}

int IntOf(FcPattern* font, const char* object, int otherwise) {
  int value = otherwise;
  Fontconfig()->PatternGetInteger(font, object, 0, &value);
  return value;
}

// Lower is nearer to what a plain font of the family is asked for: upright, regular weight,
// normal width.
std::tuple<int, int, int> DistanceFromRegular(FcPattern* font) {
  return {IntOf(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN,
          std::abs(IntOf(font, FC_WEIGHT, FC_WEIGHT_REGULAR) - FC_WEIGHT_REGULAR),
          std::abs(IntOf(font, FC_WIDTH, FC_WIDTH_NORMAL) - FC_WIDTH_NORMAL)};
}

}  // namespace

std::optional<TFontFace> FindFamily(const std::string& family) {
  const TFontconfig* fc = Fontconfig();
  if (!fc) return std::nullopt;
  FcConfig* config = fc->ConfigGetCurrent();
  if (!config) return std::nullopt;
  // The bundled fonts join the installed ones for this process only, as the window adds
  // them as application fonts.
  static const bool bundledAdded = [fc, config] {
    for (const auto& file : BundledFontFiles()) {
      fc->ConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
    }
    return true;
  }();
  (void)bundledAdded;
  const TFcPattern pattern(fc->PatternCreate());
  fc->PatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  const TFcObjectSet objects(fc->ObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_SLANT, FC_WEIGHT,
                                                FC_WIDTH, static_cast<char*>(nullptr)));
  const TFcFontSet fonts(fc->FontList(config, pattern.get(), objects.get()));
  if (!fonts) return std::nullopt;

  // fontconfig also lists names that differ in spaces; only the name itself counts.
  FcPattern* best = nullptr;
  std::string bestPath;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcPattern* font = fonts->fonts[i];
    FcChar8* file = nullptr;
    if (!HasFamily(*fc, font, family) ||
        fc->PatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
      continue;
    }
    const std::string path = reinterpret_cast<const char*>(file);
    // The file name breaks ties, so that the same face is chosen on every run.
    if (!best || std::make_pair(DistanceFromRegular(font), path) <
                     std::make_pair(DistanceFromRegular(best), bestPath)) {
      best = font;
      bestPath = path;
    }
  }
  if (!best) return std::nullopt;
  return TFontFace{bestPath, IntOf(best, FC_INDEX, 0)};
}

}  // namespace zelvar
