// The bundled font against the engine's tables: every glyph code the engine can emit
// must show something, marks must take no room, and the widths the engine measures with
// full hinting must be the font's design widths rounded to whole pixels.
#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPointF>
#include <QProcess>
#include <QRawFont>
#include <QString>
#include <QVector>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "advance_font.h"
#include "convert.h"
#include "input_text.h"
#include "justify.h"
#include "letters.h"

namespace {

using zelvar::TBytes;

// The font reaches byte b at b's Windows-1252 character; the five bytes that code page
// leaves undefined sit at the C1 controls of the same value.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char16_t CharOfCode(std::uint8_t code) {
  return code >= 0x80 && code < 0xA0 ? Cp1252High[code - 0x80] : char16_t{code};
}

std::string Hex(std::uint8_t code) {
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02X", code);
  return buf;
}

// Every glyph code in the letter table's forms and in the kashida points.
std::set<std::uint8_t> UsedCodes() {
  std::set<std::uint8_t> codes;
  auto add = [&](const TBytes& s) {
    for (std::size_t i = 0; i < s.Size; ++i) codes.insert(s[i]);
  };
  for (const auto& letter : zelvar::Letters) {
    for (const TBytes* form : {&letter.Medial, &letter.Final, &letter.Initial, &letter.Isolated})
      add(*form);
  }
  for (const auto& point : zelvar::KashidaPoints) add(point);
  return codes;
}

// Zero-width glyphs drawn over their right-hand neighbour: the madda and hamza signs
// that precede an alef, lam-alef or waw byte, and the vowel marks.
bool IsMark(std::uint8_t code) {
  return (code >= 0x42 && code <= 0x45) || (code >= 0x6B && code <= 0x72);
}

bool IsBlank(std::uint8_t code) { return code == 0x20 || code == 0x0D || code == 0x0A; }

class NaskhFont : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QGuiApplication::instance()) {
      static int argc = 1;
      static char name[] = "zelvar-naskh-font-test";
      static char* argv[] = {name, nullptr};
      app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
  }
  // Qt must go before the statics it relies on are destroyed at exit.
  static void TearDownTestSuite() { app_.reset(); }

  // The glyph index and advance of a code at a pixel size.
  static std::pair<quint32, qreal> Glyph(const QRawFont& font, std::uint8_t code) {
    const QVector<quint32> index = font.glyphIndexesForString(QString(QChar(CharOfCode(code))));
    if (index.size() != 1 || index[0] == 0) return {0, -1};
    return {index[0], font.advancesForGlyphIndexes(index)[0].x()};
  }

  static inline std::unique_ptr<QGuiApplication> app_;
};

TEST_F(NaskhFont, EveryCodeTheEngineEmitsHasAGlyphOfTheRightKind) {
  const QRawFont font(QStringLiteral(ZELVAR_NASKH_FONT), 32);
  ASSERT_TRUE(font.isValid()) << ZELVAR_NASKH_FONT;
  for (std::uint8_t code : UsedCodes()) {
    SCOPED_TRACE("glyph code " + Hex(code));
    EXPECT_TRUE(font.supportsCharacter(QChar(CharOfCode(code))));
    const auto [index, advance] = Glyph(font, code);
    ASSERT_NE(index, 0u);
    const bool hasOutline = !font.pathForGlyph(index).isEmpty();
    if (IsBlank(code)) {
      EXPECT_FALSE(hasOutline);
      // The space separates words; the line-break codes must not take room in a line.
      if (code == 0x20) {
        EXPECT_GT(advance, 0);
      } else {
        EXPECT_EQ(advance, 0);
      }
    } else if (IsMark(code)) {
      EXPECT_TRUE(hasOutline);
      EXPECT_EQ(advance, 0);
    } else {
      EXPECT_TRUE(hasOutline);
      EXPECT_GT(advance, 0);
    }
  }
}

TEST_F(NaskhFont, MarksReachOverTheirRightHandNeighbour) {
  // The engine puts a mark left of its letter in visual order, so the mark must be drawn
  // right of its own pen position (a madda may overhang a little).
  const QRawFont font(QStringLiteral(ZELVAR_NASKH_FONT), 32);
  ASSERT_TRUE(font.isValid());
  for (std::uint8_t code : UsedCodes()) {
    if (!IsMark(code)) continue;
    SCOPED_TRACE("glyph code " + Hex(code));
    const QRectF box = font.pathForGlyph(Glyph(font, code).first).boundingRect();
    EXPECT_GT(box.center().x(), 0);
  }
}

TEST_F(NaskhFont, JoinedFormsMeetTheirNeighboursAtTheKashidaStroke) {
  // Glyphs are set edge to edge, so a form that joins a neighbour must carry ink at that
  // edge, at the height of the kashida's stroke, or the join shows a gap or a step. The
  // right edge belongs to the last byte of a glyph string, the left edge to the first.
  const qreal unitsPerEm = QRawFont(QStringLiteral(ZELVAR_NASKH_FONT), 12).unitsPerEm();
  const QRawFont font(QStringLiteral(ZELVAR_NASKH_FONT), unitsPerEm, QFont::PreferNoHinting);
  ASSERT_TRUE(font.isValid());
  const QRectF kashida = font.pathForGlyph(Glyph(font, zelvar::KashidaGlyph).first).boundingRect();
  ASSERT_FALSE(kashida.isEmpty());
  const qreal strokeY = kashida.center().y();  // Qt's y grows downwards; so does the path's
  constexpr qreal Inset = 3;                   // design units inside the edge

  auto inked = [&](std::uint8_t code, bool rightEdge) {
    const auto [index, advance] = Glyph(font, code);
    QPainterPath path = font.pathForGlyph(index);
    path.setFillRule(Qt::WindingFill);
    return path.contains(QPointF(rightEdge ? advance - Inset : Inset, strokeY));
  };
  auto check = [&](const TBytes& form, bool rightEdge, const std::string& what) {
    const std::uint8_t code = rightEdge ? form[form.Size - 1] : form[0];
    EXPECT_TRUE(inked(code, rightEdge))
        << what << ": glyph " << Hex(code) << " has no stroke at its "
        << (rightEdge ? "right" : "left") << " edge";
  };

  for (std::size_t i = 0; i < zelvar::Letters.size(); ++i) {
    const zelvar::TLetter& letter = zelvar::Letters[i];
    if (!letter.Arabic) continue;
    const std::string what = "entry " + std::to_string(i + 1);
    // A form the previous letter joins to, unless the entry never changes shape for it
    // (HAMZA, the question mark, the marks) or a ligature that only stands unjoined.
    if (letter.Before != 'n' && !(letter.Final == letter.Isolated)) {
      check(letter.Medial, true, what + " Medial");
      check(letter.Final, true, what + " Final");
    }
    if (!letter.NoJoinNext && letter.After != 'n' && !(letter.Initial == letter.Isolated)) {
      check(letter.Medial, false, what + " Medial");
      check(letter.Initial, false, what + " Initial");
    }
    // The two halves of SEEN-like letters meet inside the string (a mark byte is no half).
    for (const TBytes* form : {&letter.Medial, &letter.Final, &letter.Initial, &letter.Isolated}) {
      if (form->Size != 2 || IsMark((*form)[0])) continue;
      check(TBytes{(*form)[0]}, true, what + " first half");
      check(TBytes{(*form)[1]}, false, what + " second half");
    }
  }
  for (std::size_t i = 0; i < zelvar::KashidaPoints.size(); ++i)
    check(zelvar::KashidaPoints[i], false, "kashida point " + std::to_string(i + 1));
  EXPECT_TRUE(inked(zelvar::KashidaGlyph, false));
  EXPECT_TRUE(inked(zelvar::KashidaGlyph, true));
}

TEST_F(NaskhFont, FullHintingAdvancesAreRoundedDesignAdvances) {
  // The engine measures lines by summing whole-pixel advances: with full hinting the font
  // must give each glyph its design advance rounded, or lines break and justify
  // differently from what the user sees.
  constexpr int Pixels = 16;
  // At a pixel size of one em the advances come out in design units.
  const qreal unitsPerEm = QRawFont(QStringLiteral(ZELVAR_NASKH_FONT), 12).unitsPerEm();
  const QRawFont design(QStringLiteral(ZELVAR_NASKH_FONT), unitsPerEm, QFont::PreferNoHinting);
  ASSERT_TRUE(design.isValid());
  const QRawFont hinted(QStringLiteral(ZELVAR_NASKH_FONT), Pixels, QFont::PreferFullHinting);
  int checked = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const auto code = static_cast<std::uint8_t>(byte);
    const auto [index, units] = Glyph(design, code);
    if (index == 0) continue;
    SCOPED_TRACE("glyph code " + Hex(code));
    const qreal expected = std::floor(units * Pixels / unitsPerEm + 0.5);
    EXPECT_EQ(Glyph(hinted, code).second, expected) << "design advance " << units;
    ++checked;
  }
  EXPECT_GE(checked, static_cast<int>(UsedCodes().size()));
}

TEST_F(NaskhFont, ConverterBreaksAndJustifiesBySumsOfTheFontsAdvances) {
  // The sample paragraph through zelvar-convert in the bundled font must come out exactly as
  // the engine gives it for a font whose widths are the sums of this font's whole-pixel
  // advances, read here glyph by glyph: no kerning, no other face, no fractional widths.
  constexpr int Pixels = 16;  // 12 points at 96 dpi
  const QRawFont hinted(QStringLiteral(ZELVAR_NASKH_FONT), Pixels, QFont::PreferFullHinting);
  ASSERT_TRUE(hinted.isValid());
  zelvar::TAdvances advances{};
  for (int byte = 0; byte < 256; ++byte) {
    const auto [index, advance] = Glyph(hinted, static_cast<std::uint8_t>(byte));
    advances[static_cast<std::size_t>(byte)] = index == 0 ? 0 : static_cast<std::int32_t>(advance);
  }
  for (const int code : {0x0D, 0x0A}) {  // line breaks: no glyph to look up, no width
    advances[static_cast<std::size_t>(code)] = 0;
  }

  QFile sampleFile(QStringLiteral(ZELVAR_SAMPLE_TEXT));
  ASSERT_TRUE(sampleFile.open(QIODevice::ReadOnly));
  const QByteArray sample = sampleFile.readAll();
  const std::string text =
      zelvar::InputFromUtf8(
          std::string_view(sample.constData(), static_cast<std::size_t>(sample.size())))
          .Input.Text;
  for (const auto& [width, justify] : {std::pair{300, true}, {300, false}, {180, true}}) {
    SCOPED_TRACE("width " + std::to_string(width) + (justify ? ", justified" : ""));
    QProcess convert;
    convert.setProgram(QStringLiteral(ZELVAR_CONVERT_PATH));
    convert.setArguments({QStringLiteral("--font-file"), QStringLiteral(ZELVAR_NASKH_FONT),
                          QStringLiteral("--size"), QStringLiteral("12"), QStringLiteral("--width"),
                          QString::number(width),
                          justify ? QStringLiteral("--justify") : QStringLiteral("--no-justify"),
                          QStringLiteral(ZELVAR_SAMPLE_TEXT)});
    convert.start();
    ASSERT_TRUE(convert.waitForFinished(30000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    const QByteArray output = convert.readAllStandardOutput();

    std::string expected;
    zelvar::ConvertText(text, zelvar::TAdvanceFont(advances), width, justify, expected);
    EXPECT_EQ(std::string(output.constData(), static_cast<std::size_t>(output.size())), expected);
    EXPECT_GE(std::count(expected.begin(), expected.end(), '\n'), 4) << "the sample must break";
  }
}

}  // namespace
