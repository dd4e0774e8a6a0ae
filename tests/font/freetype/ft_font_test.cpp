// The FreeType layer on its own, as the command line uses it where Qt is absent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ft_font.h"

namespace zelvar {
namespace {

namespace fs = std::filesystem;

TEST(FtFont, LoadingFailuresNameTheirCause) {
  const fs::path notAFont = fs::path(ZELVAR_FIXTURE_FONTS) / "README.md";
  const struct {
    std::string Path;
    int Face;
    const char* Cause;
  } cases[] = {
      {"/nonexistent/font.ttf", 0, "No such file or directory"},
      {notAFont.string(), 0, "not a font file"},
      {ZELVAR_FIXTURE_FONTS "/QVtFixtureAnsi.ttf", 3,
       "FreeType cannot load it: invalid argument (FreeType error 0x06)"},
      {"/dev/null", 0, "it is a character device, not a font file"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(FtFont::FromFile(c.Path, c.Face, 16, &error)) << c.Path;
    EXPECT_NE(error.find(c.Cause), std::string::npos) << c.Path << ": " << error;
  }
}

// Wine's GDI lets FreeType's auto-hinter fit a font without a hinting program, which moves
// advances only where it finds a script to fit: through an ordinary cmap, not a symbol one.
// The GDI test under Wine holds both targets to what the real programs measure; this one
// says where they part, also where Wine is absent.
TEST(FtFont, TargetsMeasureApartOnlyAnUnhintedFontWithAnOrdinaryCmap) {
  const struct {
    const char* Font;
    int Pixels;
    bool Apart;
  } cases[] = {
      {ZELVAR_FIXTURE_FONTS "/QVtFixtureUnhinted.ttf", 12, true},
      {ZELVAR_FIXTURE_FONTS "/QVtFixtureUnhinted.ttf", 27, true},
      // At 16 px the fixture's design advances are whole pixels, which hinting keeps.
      {ZELVAR_FIXTURE_FONTS "/QVtFixtureUnhinted.ttf", 16, false},
      {ZELVAR_FIXTURE_FONTS "/QVtFixtureAnsi.ttf", 12, false},
      {ZELVAR_FIXTURE_FONTS "/QVtFixtureSymbol.ttf", 12, false},
      {ZELVAR_FIXTURE_FONTS "/QVtFixtureSymbol.ttf", 27, false},
      {ZELVAR_SOURCE_DIR "/fonts/QVZelvarNaskh.ttf", 12, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Font) + " at " + std::to_string(c.Pixels) + " px");
    std::string error;
    const auto windows = FtFont::FromFile(c.Font, 0, c.Pixels, &error, TMeasureTarget::Windows);
    const auto wine = FtFont::FromFile(c.Font, 0, c.Pixels, &error, TMeasureTarget::Wine);
    ASSERT_TRUE(windows && wine) << error;
    EXPECT_EQ(wine->target(), TMeasureTarget::Wine);
    int apart = 0;
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      const int difference = (*wine->Advances())[byte] - (*windows->Advances())[byte];
      EXPECT_LE(std::abs(difference), 1) << "byte " << b << ": hinting moves by a pixel at most";
      apart += difference != 0;
    }
    if (c.Apart) {
      EXPECT_GT(apart, 10);
    } else {
      EXPECT_EQ(apart, 0);
    }
  }
}

}  // namespace
}  // namespace zelvar
