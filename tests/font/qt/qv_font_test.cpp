// The Qt font layer against the fixture fonts of tests/fonts, whose advances are known:
// at 16 px, 0 for the marks 6B..72, 2 + (5 * b) mod 13 for every other byte, 20 for .notdef.
#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "byte_text.h"
#include "convert.h"
#include "qv_font.h"

namespace zelvar {
namespace {

using zelvar::testing::Hex;

// Each test loads a fixture through LoadFixture, which goes through QvFont::FromFile and so also
// registers the fixture's family with Qt. Later FromFamily and FromQFont calls can find a fixture
// by name only after such a load. The tests check per-byte advances, whole-string widths, the
// character that reaches each byte, .notdef handling and glyph-run positions against
// FixtureAdvance's formula. They then run ConvertText justification, QFont substitution, load
// failures and PointsToPixels rounding.
constexpr int kNotdefAdvance = 20;
constexpr std::uint8_t kMissingInAnsi = 0xFE;

// The name is given without extension; every fixture loaded here is a .ttf under
// ZELVAR_FIXTURE_FONTS.
QString FixturePath(const char* name) {
  return QStringLiteral(ZELVAR_FIXTURE_FONTS "/%1.ttf").arg(QString::fromLatin1(name));
}

// ADD_FAILURE records which fixture failed and why before value() throws std::bad_optional_access
// on the empty optional.
QvFont LoadFixture(const char* name, int pixelSize = 16) {
  QString error;
  std::optional<QvFont> font = QvFont::FromFile(FixturePath(name), pixelSize, &error);
  if (!font) ADD_FAILURE() << "cannot load " << name << ": " << error.toStdString();
  return std::move(font).value();
}

// The fixture's documented advance of a byte at 16 px.
int FixtureAdvance(std::uint8_t b) { return b >= 0x6B && b <= 0x72 ? 0 : 2 + (5 * b) % 13; }

// 226 bytes: LF, CR and 0x20 through 0xFF, the set over which the fixture's formula is checked.
// For example, 0x41 gives 2 + 325 mod 13 = 2 and 0x0A gives 2 + 50 mod 13 = 13.
std::vector<std::uint8_t> FixtureBytes() {
  std::vector<std::uint8_t> bytes = {0x0A, 0x0D};
  for (int b = 0x20; b <= 0xFF; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
  return bytes;
}

// Builds bytes from integer literals, so values above 0x7F need no escapes or narrowing casts from
// char.
std::string Str(std::initializer_list<std::uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(QvFont, EveryByteMeasuresItsOwnGlyphInBothEncodings) {
  const QvFont ansi = LoadFixture("QVtFixtureAnsi");
  const QvFont symbol = LoadFixture("QVtFixtureSymbol");
  const QvFont unhinted = LoadFixture("QVtFixtureUnhinted");
  EXPECT_EQ(ansi.encoding(), QvFont::Encoding::Windows1252);
  EXPECT_EQ(symbol.encoding(), QvFont::Encoding::Symbol);
  EXPECT_TRUE(ansi.hinted());
  EXPECT_FALSE(unhinted.hinted());
  ASSERT_NE(ansi.Advances(), nullptr);
  ASSERT_NE(symbol.Advances(), nullptr);

  for (const QvFont* font : {&ansi, &symbol, &unhinted}) {
    SCOPED_TRACE(font->familyName().toStdString());
    std::set<quint32> glyphs;
    for (const std::uint8_t b : FixtureBytes()) {
      // Only the symbol fixture has a glyph for 0xFE; in the other two it falls to .notdef and is
      // checked elsewhere.
      if (b == kMissingInAnsi && font != &symbol) continue;
      SCOPED_TRACE(Hex(std::string(1, static_cast<char>(b))));
      EXPECT_EQ((*font->Advances())[b], FixtureAdvance(b));
      EXPECT_NE(font->glyphIndex(b), 0u);
      // A second byte landing on an already-seen glyph index makes insert return false, so this
      // catches two bytes that share a glyph.
      EXPECT_TRUE(glyphs.insert(font->glyphIndex(b)).second) << "two bytes share a glyph";
    }
  }
}

// Strings that Qt's own string measurement gets wrong: line controls, the soft hyphen AD,
// 9C (after which QFontMetrics drops the rest), the bytes Windows-1252 leaves undefined.
TEST(QvFont, WidthIsTheSumOfTheBytesAdvances) {
  struct Case {
    std::string bytes;
    std::int64_t width;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {Str({0x0A, 0x0D}), 13 + 2},
      {Str({0xAD}), 9},
      {Str({0x9C}), 2},
      {Str({0x41, 0x9C, 0x42, 0x43}), 2 + 2 + 7 + 12},
      {Str({0x81, 0x8D, 0x8F, 0x90, 0x9D}), 10 + 5 + 2 + 7 + 7},
      {Str({0x6B, 0x72, 0x41}), 0 + 0 + 2},
      {Str({0x80}), 5},
      {Str({0x60, 0x20, 0x60}), 14 + 6 + 14},
  };
  const QvFont ansi = LoadFixture("QVtFixtureAnsi");
  const QvFont symbol = LoadFixture("QVtFixtureSymbol");
  const QvFont unhinted = LoadFixture("QVtFixtureUnhinted");
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_EQ(ansi.TextWidth(c.bytes), c.width);
    EXPECT_EQ(symbol.TextWidth(c.bytes), c.width);
    // Fractional design advances are rounded per glyph, never summed and then rounded.
    EXPECT_EQ(unhinted.TextWidth(c.bytes), c.width);
    // The free function GetTextWidth must agree with the member, so converter code measuring
    // through it sees the same sums.
    EXPECT_EQ(GetTextWidth(c.bytes, symbol), c.width);
  }

  std::string all;
  for (const std::uint8_t b : FixtureBytes()) all += static_cast<char>(b);
  // 1735 is the formula summed over all 226 bytes of FixtureBytes.
  EXPECT_EQ(symbol.TextWidth(all), 1735);
  // In the ANSI fixture 0xFE is missing: its formula advance 2 + 1270 mod 13 = 11 is replaced by
  // .notdef's 20.
  EXPECT_EQ(ansi.TextWidth(all), 1735 - FixtureAdvance(kMissingInAnsi) + kNotdefAdvance);
}

TEST(QvFont, AdvancesScaleWithThePixelSize) {
  const QvFont ansi32 = LoadFixture("QVtFixtureAnsi", 32);
  EXPECT_EQ(ansi32.pixelSize(), 32);
  // Doubling the pixel size doubles each whole-pixel advance: 2 × 23 = 46.
  EXPECT_EQ(ansi32.TextWidth(Str({0x41, 0x9C, 0x42, 0x43})), 2 * (2 + 2 + 7 + 12));
}

TEST(QvFont, CharactersThatReachEachByte) {
  const QvFont ansi = LoadFixture("QVtFixtureAnsi");
  const QvFont symbol = LoadFixture("QVtFixtureSymbol");
  struct Case {
    std::uint8_t byte;
    char16_t ansi;
  };
  // Windows-1252 leaves 81, 8D, 8F, 90 and 9D undefined; the ANSI font reaches them at the C1
  // control of the same value.
  for (const Case& c : std::vector<Case>{{0x0A, u'\n'},
                                         {0x41, u'A'},
                                         {0x80, u'\u20AC'},
                                         {0x81, u'\u0081'},
                                         {0x9C, u'\u0153'},
                                         {0x9D, u'\u009D'},
                                         {0xAD, u'\u00AD'},
                                         {0xFF, u'\u00FF'}}) {
    EXPECT_EQ(ansi.charOf(c.byte), c.ansi) << Hex(std::string(1, static_cast<char>(c.byte)));
    // A symbol-encoded font reaches byte b at U+F000 + b.
    EXPECT_EQ(symbol.charOf(c.byte), 0xF000 + c.byte);
  }
  EXPECT_EQ(ansi.toUnicode(Str({0x80, 0x20, 0x81})), QStringLiteral(u"\u20AC \u0081"));
  EXPECT_EQ(symbol.toUnicode(Str({0x80, 0x20})), QStringLiteral(u"\uF080\uF020"));
}

TEST(QvFont, MissingGlyphIsTheFontsOwnNotdef) {
  const QvFont fromFile = LoadFixture("QVtFixtureAnsi");
  // This finds the family only because LoadFixture on the line above registered it.
  std::optional<QvFont> byFamily = QvFont::FromFamily(QStringLiteral("QVtFixtureAnsi"), 16);
  ASSERT_TRUE(byFamily);
  QFont qfont(QStringLiteral("QVtFixtureAnsi"));
  qfont.setPixelSize(16);
  const QvFont fromQFont = QvFont::FromQFont(qfont);

  const std::string text = Str({0x41, kMissingInAnsi, 0x42});
  for (const QvFont* font : {&fromFile, static_cast<const QvFont*>(&*byFamily), &fromQFont}) {
    EXPECT_EQ(font->familyName(), QStringLiteral("QVtFixtureAnsi"));
    EXPECT_EQ(font->glyphIndex(kMissingInAnsi), 0u);
    // The missing byte still takes room: 2 for A, 20 for .notdef, 7 for B.
    EXPECT_EQ(font->TextWidth(text), 2 + kNotdefAdvance + 7);
    const QGlyphRun run = font->glyphRun(text, QPointF(0, 0));
    EXPECT_EQ(run.rawFont().familyName(), QStringLiteral("QVtFixtureAnsi"));
    // The run draws glyph 0 for the missing byte, so what is shown matches the width measured.
    EXPECT_EQ(run.glyphIndexes().value(1), 0u);
  }
}

TEST(QvFont, GlyphRunPlacesGlyphsAtTheMeasuredAdvances) {
  const QvFont symbol = LoadFixture("QVtFixtureSymbol");
  const std::string line = Str({0x0D, 0x41, 0x6B, 0xAD, 0x9C, 0x60, 0x0A});
  const QPointF origin(3.5, 17);
  const QGlyphRun run = symbol.glyphRun(line, origin);
  ASSERT_EQ(run.glyphIndexes().size(), static_cast<qsizetype>(line.size()));
  ASSERT_EQ(run.positions().size(), static_cast<qsizetype>(line.size()));
  EXPECT_EQ(run.rawFont(), symbol.rawFont());
  // Each x is the sum of the advances of the bytes before it: CR 2, A 2, mark 6B 0, AD 9, 9C 2, 60
  // 14. The mark therefore shares its pen position with AD.
  const std::vector<double> expectedX = {0, 2, 4, 4, 13, 15, 29};
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(line[i]);
    EXPECT_EQ(run.glyphIndexes()[static_cast<qsizetype>(i)], symbol.glyphIndex(b));
    // Only x moves; every glyph keeps the origin's y of 17.
    EXPECT_EQ(run.positions()[static_cast<qsizetype>(i)], origin + QPointF(expectedX[i], 0))
        << "glyph " << i;
  }
  // An empty line gives an empty run, not one holding a stray glyph.
  EXPECT_TRUE(symbol.glyphRun("", origin).glyphIndexes().isEmpty());
}

// Words of Windows-1256 Arabic that break into several lines at 120 px in the fixtures.
const std::string kArabic =
    Str({0xC8, 0xD3, 0xE3, 0x20, 0xC7, 0xE1, 0xE1, 0xE5, 0x20, 0xC7, 0xE1, 0xD1, 0xCD, 0xE3, 0xE4,
         0x20, 0xC7, 0xE1, 0xD1, 0xCD, 0xED, 0xE3, 0x20, 0xC7, 0xE1, 0xCD, 0xE3, 0xCF, 0x20, 0xE1,
         0xE1, 0xE5, 0x20, 0xD1, 0xC8, 0x20, 0xC7, 0xE1, 0xDA, 0xC7, 0xE1, 0xE3, 0xED, 0xE4});

TEST(QvFont, ZeroWidthKashidaLeavesJustifiedLinesAsTheyAre) {
  const QvFont noKashida = LoadFixture("QVtFixtureNoKashida");
  const QvFont ansi = LoadFixture("QVtFixtureAnsi");
  std::string plain, justified;
  ConvertText(kArabic, noKashida, 120, false, plain);
  ConvertText(kArabic, noKashida, 120, true, justified);
  // The converter ends each line with CR LF.
  ASSERT_NE(plain.find("\r\n"), std::string::npos) << "the text must break into lines";
  // In this fixture the kashida byte 0x60 measures zero, so inserting kashidas cannot widen a line
  // and justification changes nothing.
  EXPECT_EQ(justified, plain);

  // The same text in a font whose kashida has a width does get kashidas: the case above
  // is not passing for want of a justifiable line.
  std::string ansiPlain, ansiJustified;
  ConvertText(kArabic, ansi, 120, false, ansiPlain);
  ConvertText(kArabic, ansi, 120, true, ansiJustified);
  // The converter's kashidas are counted as 0x60 bytes; at 14 px each in the ANSI fixture,
  // justified output must hold more of them than the plain output does.
  EXPECT_GT(std::count(ansiJustified.begin(), ansiJustified.end(), '\x60'),
            std::count(ansiPlain.begin(), ansiPlain.end(), '\x60'));
}

TEST(QvFont, FromQFontUsesTheSubstituteForMeasuringAndDrawing) {
  QFont missing(QStringLiteral("NoSuchFamilyZelvar"));
  missing.setPixelSize(16);
  const QvFont font = QvFont::FromQFont(missing);
  // Qt substitutes another family for the missing one, and the QvFont must report that substitute
  // rather than the name asked for.
  EXPECT_NE(font.familyName(), QStringLiteral("NoSuchFamilyZelvar"));
  EXPECT_FALSE(font.familyName().isEmpty());
  // Measuring and drawing use the same raw font, so widths match what is painted.
  EXPECT_EQ(font.rawFont().familyName(), font.familyName());
  EXPECT_GT(font.TextWidth("A"), 0);
  EXPECT_EQ(font.glyphRun("A", QPointF()).rawFont(), font.rawFont());

  QFont symbolInPoints(QStringLiteral("QVtFixtureSymbol"));
  symbolInPoints.setPointSize(12);  // 16 px at the offscreen platform's 96 dpi
  LoadFixture("QVtFixtureSymbol");  // registers the family
  const QvFont symbol = QvFont::FromQFont(symbolInPoints);
  // 12 pt × 96 dpi / 72 = 16 px.
  EXPECT_EQ(symbol.pixelSize(), 16);
  EXPECT_EQ(symbol.encoding(), QvFont::Encoding::Symbol);
  EXPECT_EQ(symbol.TextWidth(Str({0x41, 0x9C, 0x42, 0x43})), 2 + 2 + 7 + 12);
}

TEST(QvFont, LoadingFailures) {
  EXPECT_FALSE(QvFont::FromFamily(QStringLiteral("NoSuchFamilyZelvar"), 16));
  LoadFixture("QVtFixtureNoKashida");
  // Matching a family name ignores case, but the name reported is the font's own spelling.
  const std::optional<QvFont> caseless =
      QvFont::FromFamily(QStringLiteral("qvtfixturenokashida"), 16);
  ASSERT_TRUE(caseless);
  EXPECT_EQ(caseless->familyName(), QStringLiteral("QVtFixtureNoKashida"));

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString notAFont = dir.filePath(QStringLiteral("not-a-font.ttf"));
  QFile file(notAFont);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("This is text, not a font.\n");
  file.close();

  // A file that does not exist and a file that is not a font must both fail with a non-empty
  // error.
  for (const QString& path : {dir.filePath(QStringLiteral("missing.ttf")), notAFont}) {
    QString error;
    EXPECT_FALSE(QvFont::FromFile(path, 16, &error)) << path.toStdString();
    EXPECT_FALSE(error.isEmpty()) << path.toStdString();
  }
}

TEST(PointsToPixels, RoundsHalfAwayFromZero) {
  struct Case {
    int points, dpi, pixels;
  };
  for (const Case& c : std::vector<Case>{{12, 96, 16},
                                         {10, 96, 13},
                                         {11, 96, 15},
                                         {6, 6, 1},
                                         {-6, 6, -1},
                                         {18, 4, 1},
                                         {17, 4, 1},
                                         {0, 96, 0},
                                         {72, 144, 144}}) {
    // Pixels are points × dpi / 72, rounded half away from zero. 10 pt at 96 dpi is 13.33, giving
    // 13, and 11 pt is 14.67, giving 15. 6 pt at 6 dpi is 0.5, giving 1, and -6 gives -1. 17 pt at
    // 4 dpi is 0.94, giving 1.
    EXPECT_EQ(PointsToPixels(c.points, c.dpi), c.pixels) << c.points << " pt at " << c.dpi;
  }
}

}  // namespace
}  // namespace zelvar
