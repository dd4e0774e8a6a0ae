// The size list's view of the installed fonts. Qt rounds bitmap point sizes its own way and
// registers only some strikes, so the strikes' pixel sizes come from fontconfig itself.
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "font_size_combo_box.h"
#include "fontconfig_handles.h"

namespace zelvar {

namespace {

class TFontconfigSizes final : public TFontSizeSource {
 public:
  std::int32_t PixelsPerInch() const override {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<std::int32_t>(std::lround(screen->logicalDotsPerInchY())) : 96;
  }

  void EnumFontFamilies(const QString& Family, TFontEnumProc Proc, void* Data) const override {
    const QByteArray family = Family.toUtf8();
    TFcPattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.constData()));
    TFcObjectSet objects(
        FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, FC_OUTLINE, FC_PIXEL_SIZE, nullptr));
    // The application's own fonts (registered through Qt) are listed with the system's.
    TFcFontSet fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts) return;
    for (int i = 0; i < fonts->nfont; ++i) {
      const FcPattern* font = fonts->fonts[i];
      FcBool scalable = FcFalse;
      FcBool outline = FcFalse;
      FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
      FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
      if (scalable || outline) {
        const TLogFont logFont{};
        const TTextMetric metric{};
        if (Proc(&logFont, &metric, TRUETYPE_FONTTYPE, Data) == 0) return;
        continue;
      }
      // A bitmap font may hold several strikes; each one's pixel size is its em height.
      double pixels = 0;
      for (int n = 0; FcPatternGetDouble(font, FC_PIXEL_SIZE, n, &pixels) == FcResultMatch; ++n) {
        const TLogFont logFont{static_cast<std::int32_t>(std::lround(pixels))};
        const TTextMetric metric{0};
        if (Proc(&logFont, &metric, RASTER_FONTTYPE, Data) == 0) return;
      }
    }
  }
};

}  // namespace

const TFontSizeSource& SystemFontSizes() {
  static const TFontconfigSizes sizes;
  return sizes;
}

}  // namespace zelvar
