// fontconfig, loaded the first time a family is looked up: a run whose answer the family
// cache remembers never maps it and the libraries it needs, nor binds their symbols, which
// costs a short conversion's time at every start.
#pragma once

#include <fontconfig/fontconfig.h>

namespace zelvar {

/// The fontconfig calls that the lookup of installed families makes.
struct TFontconfig {
  decltype(&::FcConfigGetCurrent) ConfigGetCurrent;
  decltype(&::FcConfigAppFontAddFile) ConfigAppFontAddFile;
  decltype(&::FcConfigGetFontDirs) ConfigGetFontDirs;
  decltype(&::FcConfigGetConfigFiles) ConfigGetConfigFiles;
  decltype(&::FcConfigGetConfigDirs) ConfigGetConfigDirs;
  decltype(&::FcStrListNext) StrListNext;
  decltype(&::FcStrListDone) StrListDone;
  decltype(&::FcStrCmpIgnoreCase) StrCmpIgnoreCase;
  decltype(&::FcPatternCreate) PatternCreate;
  decltype(&::FcPatternDestroy) PatternDestroy;
  decltype(&::FcPatternAddString) PatternAddString;
  decltype(&::FcPatternGetString) PatternGetString;
  decltype(&::FcPatternGetInteger) PatternGetInteger;
  decltype(&::FcObjectSetBuild) ObjectSetBuild;
  decltype(&::FcObjectSetDestroy) ObjectSetDestroy;
  decltype(&::FcFontList) FontList;
  decltype(&::FcFontSetDestroy) FontSetDestroy;
};

/// fontconfig's calls, loaded on the first call; nullptr when the library or one of them
/// cannot be loaded, which finds no installed family.
const TFontconfig* Fontconfig();

}  // namespace zelvar
