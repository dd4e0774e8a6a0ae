// The command line measures through FreeType alone and the window through Qt; a line
// broken by one must be the line the other shows. Both must give the same glyph and the
// same whole-pixel advance for every byte, in every kind of font, at every size.
#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ft_font.h"
#include "qv_font.h"

namespace zelvar {
namespace {

namespace fs = std::filesystem;

// The fixtures cover both encodings, a zero-width kashida and fractional design advances;
// the bundled font is the one most conversions use; DejaVu's fonts carry real hinting
// programs whose hinted advances differ from the rounded design ones at small sizes.
std::vector<std::string> FontsToCompare() {
  std::vector<std::string> fonts;
  for (const char* name : {"QVtFixtureAnsi", "QVtFixtureSymbol", "QVtFixtureNoKashida",
                           "QVtFixtureUnhinted", "QVtFixtureTwoCmaps"}) {
    fonts.push_back(std::string(ZELVAR_FIXTURE_FONTS "/") + name + ".ttf");
  }
  fonts.push_back(ZELVAR_SOURCE_DIR "/fonts/QVZelvarNaskh.ttf");
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"}) {
    const fs::path path = fs::path("/usr/share/fonts/truetype/dejavu") / name;
    if (fs::exists(path)) fonts.push_back(path.string());
  }
  return fonts;
}

std::vector<int> SizesToCompare() {
  std::vector<int> sizes;
  for (int px = 1; px <= 100; ++px) sizes.push_back(px);
  for (int px : {127, 128, 200, 499}) sizes.push_back(px);
  return sizes;
}

TEST(FtFont, MeasuresEveryByteAsQtDoes) {
  int hintedFonts = 0;
  for (const std::string& path : FontsToCompare()) {
    for (const int px : SizesToCompare()) {
      std::string ftError;
      QString qtError;
      const std::optional<FtFont> ft = FtFont::FromFile(path, 0, px, &ftError);
      const std::optional<QvFont> qt = QvFont::FromFile(QString::fromStdString(path), px, &qtError);
      ASSERT_TRUE(ft) << path << ": " << ftError;
      ASSERT_TRUE(qt) << path << ": " << qtError.toStdString();
      SCOPED_TRACE(path + " at " + std::to_string(px) + " px");
      ASSERT_EQ(ft->encoding(), qt->encoding());
      ASSERT_EQ(ft->hinted(), qt->hinted());
      ASSERT_EQ(ft->familyName(), qt->familyName().toStdString());
      for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        ASSERT_EQ(ft->glyphIndex(byte), qt->glyphIndex(byte)) << "byte " << b;
        ASSERT_EQ(ft->charOf(byte), qt->charOf(byte)) << "byte " << b;
        ASSERT_EQ((*ft->Advances())[byte], (*qt->Advances())[byte]) << "byte " << b;
      }
      if (px == 16 && ft->hinted()) ++hintedFonts;
    }
  }
  EXPECT_GE(hintedFonts, 2) << "no font with a hinting program was compared";
}

// A bitmap font has sizes of its own: the strike nearest the size asked for stands in, and
// its advances are whole pixels already.
TEST(FtFont, MeasuresBitmapFontsAsQtDoes) {
  for (const char* name : {"ZelvarBitmapFixture-10.bdf", "ZelvarBitmapFixture-20.bdf"}) {
    const std::string path = std::string(ZELVAR_SOURCE_DIR "/tests/window/fonts/") + name;
    for (const int px : {8, 10, 13, 16, 20, 24}) {
      std::string ftError;
      const std::optional<FtFont> ft = FtFont::FromFile(path, 0, px, &ftError);
      const std::optional<QvFont> qt = QvFont::FromFile(QString::fromStdString(path), px, nullptr);
      ASSERT_TRUE(ft) << path << ": " << ftError;
      ASSERT_TRUE(qt) << path;
      SCOPED_TRACE(path + " at " + std::to_string(px) + " px");
      int inked = 0;
      for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        ASSERT_EQ(ft->glyphIndex(byte), qt->glyphIndex(byte)) << "byte " << b;
        ASSERT_EQ((*ft->Advances())[byte], (*qt->Advances())[byte]) << "byte " << b;
        inked += (*ft->Advances())[byte] > 0;
      }
      EXPECT_GT(inked, 0);
    }
  }
}

TEST(FtFont, TextOfTheFontAsQtGivesIt) {
  const std::string result = "\x41\xC7\xFE\x0A\x8D\r\n\x60\x9C\r\n";
  for (const char* name : {"QVtFixtureAnsi", "QVtFixtureSymbol"}) {
    const std::string path = std::string(ZELVAR_FIXTURE_FONTS "/") + name + ".ttf";
    std::string error;
    const auto ft = FtFont::FromFile(path, 0, 16, &error);
    const auto qt = QvFont::FromFile(QString::fromStdString(path), 16, nullptr);
    ASSERT_TRUE(ft && qt) << error;
    EXPECT_EQ(QString::fromStdString(ft->toText(result, "\n")), qt->toText(result, u"\n")) << name;
  }
}

TEST(FtFont, LoadingFailuresNameTheirCause) {
  const fs::path notAFont = fs::path(ZELVAR_FIXTURE_FONTS) / "README.md";
  const struct {
    std::string Path;
    int Face;
    const char* Cause;
  } cases[] = {
      {"/nonexistent/font.ttf", 0, "No such file or directory"},
      {notAFont.string(), 0, "not a font file"},
      {ZELVAR_FIXTURE_FONTS "/QVtFixtureAnsi.ttf", 3, "cannot load"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(FtFont::FromFile(c.Path, c.Face, 16, &error)) << c.Path;
    EXPECT_NE(error.find(c.Cause), std::string::npos) << c.Path << ": " << error;
  }
}

}  // namespace
}  // namespace zelvar
