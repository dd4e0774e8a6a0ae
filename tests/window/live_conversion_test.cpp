// The window's conversion after any edit of the text box: the result and the counts of
// converting the whole text from scratch, and the change it reports leads from the last
// result to the new one.
#include <QtTest>
#include <random>
#include <string>
#include <vector>

#include "input_text.h"
#include "live_conversion.h"
#include "zelvar/advance_font.h"
#include "zelvar/convert.h"

using namespace zelvar;

namespace {

TAdvanceFont Font(int Seed) {
  TAdvances advances{};
  for (std::size_t b = 0; b < advances.size(); ++b) {
    advances[b] = 3 + static_cast<std::int32_t>((b * 5 + static_cast<std::size_t>(Seed)) % 11);
  }
  advances[0x60] = 2;  // the kashida
  return TAdvanceFont(advances);
}

std::u16string_view Units(const QString& Text) {
  return {reinterpret_cast<const char16_t*>(Text.utf16()), static_cast<std::size_t>(Text.size())};
}

// Words, a hamza typed after its letter, marks the code page lacks, Arabic-Indic digits, a
// lam-alef form, a character outside the BMP, every kind of line break.
const QStringList kPieces = {
    QStringLiteral("بيت "),
    QStringLiteral("السلام"),
    QStringLiteral("لا"),
    QStringLiteral("ا\u0654"),
    QStringLiteral("\u0654"),
    QStringLiteral("و"),
    QStringLiteral("\u0670"),
    QStringLiteral("\u06DA"),
    QStringLiteral("١٢"),
    QStringLiteral("3.5"),
    QStringLiteral("\uFEFB"),
    QStringLiteral("\U0001F600"),
    QStringLiteral(" "),
    QStringLiteral("  "),
    QStringLiteral("\n"),
    QStringLiteral("\r"),
    QStringLiteral("\r\n"),
    QStringLiteral("\u2029"),
    QStringLiteral("abc"),
    QStringLiteral("،"),
    QStringLiteral("المستشفياتالبلادهالعربيةالمتحدة"),
};

QString RandomText(std::mt19937& Random, int Pieces, bool LineBreaks) {
  QString text;
  while (Pieces-- > 0) {
    QString piece =
        kPieces[static_cast<qsizetype>(Random() % static_cast<std::size_t>(kPieces.size()))];
    if (!LineBreaks && (piece.contains(u'\n') || piece.contains(u'\r') || piece == u"\u2029")) {
      piece = QStringLiteral(" ");
    }
    text += piece;
  }
  return text;
}

struct TWhole {
  std::string Result;
  TInputText Input;
};

TWhole Whole(const QString& Text, const TFont& Font, std::int32_t Width, bool Justify) {
  TWhole whole;
  whole.Input = InputFromUtf16(Units(Text));
  ConvertText(whole.Input.Text, Font, Width, Justify, whole.Result);
  return whole;
}

}  // namespace

class TLiveConversionTest : public QObject {
  Q_OBJECT

 private slots:
  void randomEditsGiveTheWholeConversion();
  void aKeystrokeInALongParagraphConvertsLittle();
};

void TLiveConversionTest::randomEditsGiveTheWholeConversion() {
  std::mt19937 random(404);
  const std::int32_t widths[] = {1, 35, 120, 400};
  for (int round = 0; round < 24; ++round) {
    const TAdvanceFont font = Font(round);
    std::int32_t width = widths[round % 4];
    bool justify = round % 2 == 0;
    // Half of the texts are one paragraph of many lines.
    QString text = RandomText(random, round % 3 == 0 ? 20 : 400, round % 2 == 0);
    TLiveConversion live(nullptr);
    QCOMPARE(live.Convert(text, font, width, justify), Whole(text, font, width, justify).Result);
    for (int step = 0; step < 60; ++step) {
      const auto position =
          static_cast<qsizetype>(random() % static_cast<std::size_t>(text.size() + 1));
      const auto removed = static_cast<qsizetype>(
          random() % static_cast<std::size_t>(std::min<qsizetype>(text.size() - position, 5) + 1));
      QString added = RandomText(random, static_cast<int>(random() % 3), random() % 4 == 0);
      // A single unit, too: half a surrogate pair, an LF after a CR, a mark after its letter.
      if (random() % 3 == 0 && !added.isEmpty()) added.truncate(1);
      text.replace(position, removed, added);
      if (step == 30) width += 7;  // a setting changed: everything again
      if (step == 45) justify = !justify;
      const std::string before = live.Result();
      const TIncrementalConversion::TChange change = live.Update(text, font, width, justify);
      const TWhole whole = Whole(text, font, width, justify);
      const QString where = QStringLiteral("round %1 step %2").arg(round).arg(step);
      QVERIFY2(live.Result() == whole.Result, qPrintable(where));
      QCOMPARE(live.Input().UnknownCount, whole.Input.UnknownCount);
      QCOMPARE(live.Input().DroppedCount, whole.Input.DroppedCount);
      std::string changed = before;
      changed.replace(change.Position, change.Removed, live.Result(change.Position, change.Added));
      QVERIFY2(changed == whole.Result, qPrintable(where));
    }
  }
}

void TLiveConversionTest::aKeystrokeInALongParagraphConvertsLittle() {
  const TAdvanceFont font = Font(1);
  std::mt19937 random(9);
  QString text = RandomText(random, 30000, false);  // one paragraph of about 150,000 units
  TLiveConversion live(nullptr);
  live.Update(text, font, 399, true);
  const qsizetype middle = text.size() / 2;
  for (const QString& key : {QStringLiteral("ب"), QStringLiteral("\u0654"), QString()}) {
    if (key.isEmpty()) {
      text.remove(middle, 1);
    } else {
      text.insert(middle, key);
    }
    const TIncrementalConversion::TChange change = live.Update(text, font, 399, true);
    QVERIFY(live.Conversion().ConvertedBytes() < 4000);
    QVERIFY(change.Removed + change.Added < 4000);
    QVERIFY(live.Result() == Whole(text, font, 399, true).Result);
  }
}

QTEST_MAIN(TLiveConversionTest)
#include "live_conversion_test.moc"
