// The command line measures through FreeType alone and the window through Qt; a line
// broken by one must be the line the other shows. Both must give the same glyph and the
// same whole-pixel advance for every byte, in every kind of font, at every size, for each
// target program.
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
  for (const char* name :
       {"QVtFixtureAnsi.ttf", "QVtFixtureSymbol.ttf", "QVtFixtureNoKashida.ttf",
        "QVtFixtureUnhinted.ttf", "QVtFixtureTwoCmaps.ttf", "QVtFixtureMissingKashida.ttf",
        "QVtFixtureNegative.otf", "QVtFixtureNegativeTinyEm.otf"}) {
    fonts.push_back(std::string(ZELVAR_FIXTURE_FONTS "/") + name);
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
  // Beyond 512 px a glyph's advance no longer fits Qt's cache of design advances; 27300 px
  // is the largest size (1638 pt at 1200 dpi).
  for (int px : {127, 128, 200, 499, 600, 2184, 27300}) sizes.push_back(px);
  return sizes;
}

// One font at one pixel size through both layers: the same encoding, family, hinting
// decision, and for every byte the same glyph, character and whole-pixel advance. Returns
// in *inked how many bytes have a visible width.
void ExpectSameMeasures(const std::string& path, int px, TMeasureTarget target, int* inked) {
  std::string ftError;
  QString qtError;
  const std::optional<FtFont> ft = FtFont::FromFile(path, 0, px, &ftError, target);
  const std::optional<QvFont> qt =
      QvFont::FromFile(QString::fromStdString(path), px, &qtError, target);
  ASSERT_TRUE(ft) << path << ": " << ftError;
  ASSERT_TRUE(qt) << path << ": " << qtError.toStdString();
  SCOPED_TRACE(path + " at " + std::to_string(px) + " px for " +
               std::string(MeasureTargetName(target)));
  ASSERT_EQ(ft->encoding(), qt->encoding());
  ASSERT_EQ(ft->hinted(), qt->hinted());
  ASSERT_EQ(ft->familyName(), qt->familyName().toStdString());
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    ASSERT_EQ(ft->glyphIndex(byte), qt->glyphIndex(byte)) << "byte " << b;
    ASSERT_EQ(ft->charOf(byte), qt->charOf(byte)) << "byte " << b;
    ASSERT_EQ((*ft->Advances())[byte], (*qt->Advances())[byte]) << "byte " << b;
    *inked += (*ft->Advances())[byte] > 0;
  }
  // The same glyphs clamped alike, so that both say the same about the font.
  EXPECT_EQ(ft->advanceClamp().Negative, qt->advanceClamp().Negative);
  EXPECT_EQ(ft->advanceClamp().TooWide, qt->advanceClamp().TooWide);
}

TEST(FtFont, MeasuresEveryByteAsQtDoes) {
  for (const TMeasureTarget target : {TMeasureTarget::Windows, TMeasureTarget::Wine}) {
    for (const std::string& path : FontsToCompare()) {
      // At 1 px a font may round every glyph to nothing; over all sizes it may not.
      int inked = 0;
      for (const int px : SizesToCompare()) ExpectSameMeasures(path, px, target, &inked);
      EXPECT_GT(inked, 0) << path;
    }
    // A bitmap font has sizes of its own: the strike nearest the size asked for stands in,
    // and its advances are whole pixels already.
    for (const char* name : {"ZelvarBitmapFixture-10.bdf", "ZelvarBitmapFixture-20.bdf"}) {
      const std::string path = std::string(ZELVAR_SOURCE_DIR "/tests/window/fonts/") + name;
      int inked = 0;
      for (const int px : {8, 10, 13, 16, 20, 24}) ExpectSameMeasures(path, px, target, &inked);
      EXPECT_GT(inked, 0) << path;
    }
  }
}

// The comparison means little unless fonts with hinting programs of their own took part.
TEST(FtFont, ComparesFontsWithHintingPrograms) {
  int hinted = 0;
  for (const std::string& path : FontsToCompare()) {
    std::string error;
    const std::optional<FtFont> ft = FtFont::FromFile(path, 0, 16, &error);
    ASSERT_TRUE(ft) << path << ": " << error;
    hinted += ft->hinted();
  }
  EXPECT_GE(hinted, 2);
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

}  // namespace
}  // namespace zelvar
