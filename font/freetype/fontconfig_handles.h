// fontconfig's objects owned, so that every way out of a lookup frees them.
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>

namespace zelvar {

struct TFcFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

using TFcPattern = std::unique_ptr<FcPattern, TFcFree>;
using TFcObjectSet = std::unique_ptr<FcObjectSet, TFcFree>;
using TFcFontSet = std::unique_ptr<FcFontSet, TFcFree>;

}  // namespace zelvar
