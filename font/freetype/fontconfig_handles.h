// fontconfig's objects owned, so that every way out of a lookup frees them.
#pragma once

#include <memory>

#include "fontconfig_library.h"

namespace zelvar {

// Made only once fontconfig is loaded.
struct TFcFree {
  void operator()(FcPattern* p) const { Fontconfig()->PatternDestroy(p); }
  void operator()(FcObjectSet* s) const { Fontconfig()->ObjectSetDestroy(s); }
  void operator()(FcFontSet* s) const { Fontconfig()->FontSetDestroy(s); }
};

using TFcPattern = std::unique_ptr<FcPattern, TFcFree>;
using TFcObjectSet = std::unique_ptr<FcObjectSet, TFcFree>;
using TFcFontSet = std::unique_ptr<FcFontSet, TFcFree>;

}  // namespace zelvar
