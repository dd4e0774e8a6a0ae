// The size box with enumerations given by the test: which sizes a family lists, in which
// order, and what the box keeps of its text and when it calls its click handler.
#include <QLineEdit>
#include <QtTest>

#include "fake_font_sizes.h"
#include "font_size_combo_box.h"

using namespace zelvar;

class TFontSizeBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void sizes_data();
  void sizes();
  void keepsOrSelectsText_data();
  void keepsOrSelectsText();
  void clickHandlerOncePerRebuild_data();
  void clickHandlerOncePerRebuild();
  void emptyNameEmptiesOnly();
  void resolutionReadAtEachRebuild();
  void typing_data();
  void typing();
};

void TFontSizeBoxTest::sizes_data() {
  QTest::addColumn<QString>("fonts");
  QTest::addColumn<int>("dpi");
  QTest::addColumn<QStringList>("expected");

  QTest::newRow("outline family, listed once") << "outline outline outline" << 96 << kOutlineSizes;
  QTest::newRow("outline family at 144 dpi") << "outline" << 144 << kOutlineSizes;
  // 10 * 72 / 96 = 7.5, a tie: to even.
  QTest::newRow("10 px at 96 dpi") << "10" << 96 << QStringList{"8"};
  // 14 * 72 / 96 = 10.5, a tie: to even, down.
  QTest::newRow("14 px at 96 dpi") << "14" << 96 << QStringList{"10"};
  QTest::newRow("13 px at 96 dpi, not a tie") << "13" << 96 << QStringList{"10"};
  QTest::newRow("15 px at 120 dpi") << "15" << 120 << QStringList{"9"};
  QTest::newRow("equal sizes listed once") << "10 10 10" << 96 << QStringList{"8"};
  QTest::newRow("descending list") << "20 16 13" << 96 << QStringList{"10", "12", "15"};
  QTest::newRow("inserted between") << "8 20 13 12" << 96 << QStringList{"6", "9", "10", "15"};
  QTest::newRow("outline sizes appended after bitmap ones")
      << "10 outline" << 96 << QStringList{"8"} + kOutlineSizes;
  QTest::newRow("strikes after an outline font are not read")
      << "outline 10" << 96 << kOutlineSizes;
}

void TFontSizeBoxTest::sizes() {
  QFETCH(QString, fonts);
  QFETCH(int, dpi);
  QFETCH(QStringList, expected);
  const TFakeFontSizes source(QStringLiteral("Fixture"), fonts, dpi);
  TFontSizeComboBox box(nullptr, &source);
  box.SetFontName(QStringLiteral("fixture"));  // families match without regard to case
  QCOMPARE(Entries(box), expected);
  QCOMPARE(source.Lists, 1);
  QCOMPARE(box.PixelsPerInch, dpi);
}

void TFontSizeBoxTest::keepsOrSelectsText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("index");
  QTest::newRow("a listed size is selected") << "12" << 4;
  QTest::newRow("the last entry") << "72" << 15;
  QTest::newRow("an unlisted size stays, unselected") << "13" << -1;
  QTest::newRow("letters stay, unselected") << "abc" << -1;
  QTest::newRow("empty text stays empty") << "" << -1;
}

void TFontSizeBoxTest::keepsOrSelectsText() {
  QFETCH(QString, text);
  QFETCH(int, index);
  const TFakeFontSizes source(QStringLiteral("Fixture"), QStringLiteral("outline"));
  TFontSizeComboBox box(nullptr, &source);
  box.SetText(text);
  box.SetFontName(QStringLiteral("Fixture"));
  QCOMPARE(box.Text(), text);
  QCOMPARE(box.ItemIndex(), index);
  QCOMPARE(box.Count(), 16);
}

void TFontSizeBoxTest::clickHandlerOncePerRebuild_data() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<int>("calls");
  QTest::addColumn<int>("entries");
  QTest::newRow("one rebuild") << QStringList{"Fixture"} << 1 << 16;
  QTest::newRow("same name again rebuilds") << QStringList{"Fixture", "Fixture"} << 2 << 16;
  QTest::newRow("family not installed") << QStringList{"Missing"} << 1 << 0;
  QTest::newRow("empty name") << QStringList{""} << 0 << 0;
}

void TFontSizeBoxTest::clickHandlerOncePerRebuild() {
  QFETCH(QStringList, names);
  QFETCH(int, calls);
  QFETCH(int, entries);
  const TFakeFontSizes source(QStringLiteral("Fixture"), QStringLiteral("outline"));
  TFontSizeComboBox box(nullptr, &source);
  box.SetText(QStringLiteral("12"));
  int seen = 0;
  box.OnClick = [&](QObject* Sender) {
    ++seen;
    QCOMPARE(Sender, &box);
    // The handler sees the finished list and the reselected text.
    QCOMPARE(box.Count(), entries);
    QCOMPARE(box.ItemIndex(), entries ? 4 : -1);
  };
  for (const QString& name : names) box.SetFontName(name);
  QCOMPARE(seen, calls);
  QCOMPARE(box.Count(), entries);
  QVERIFY(box.OnClick);  // attached again after the reselection
}

void TFontSizeBoxTest::emptyNameEmptiesOnly() {
  const TFakeFontSizes source(QStringLiteral("Fixture"), QStringLiteral("outline"));
  TFontSizeComboBox box(nullptr, &source);
  box.SetText(QStringLiteral("12"));
  box.SetFontName(QStringLiteral("Fixture"));
  QCOMPARE(box.ItemIndex(), 4);
  const int reads = source.DpiReads;
  box.SetFontName(QString());
  QCOMPARE(box.Count(), 0);
  QCOMPARE(box.Text(), QStringLiteral("12"));
  QCOMPARE(box.ItemIndex(), -1);
  QCOMPARE(source.DpiReads, reads);
}

void TFontSizeBoxTest::resolutionReadAtEachRebuild() {
  TFakeFontSizes source(QStringLiteral("Fixture"), QStringLiteral("13"));
  TFontSizeComboBox box(nullptr, &source);
  QCOMPARE(box.PixelsPerInch, 0);
  box.SetFontName(QStringLiteral("Fixture"));
  QCOMPARE(Entries(box), QStringList{"10"});
  source.Dpi = 72;
  box.SetFontName(QStringLiteral("Fixture"));
  QCOMPARE(Entries(box), QStringList{"13"});
  QCOMPARE(box.PixelsPerInch, 72);
}

void TFontSizeBoxTest::typing_data() {
  QTest::addColumn<QString>("keys");         // typed after the box took the focus; \b is Backspace
  QTest::addColumn<QStringList>("changes");  // the texts the change handler saw
  QTest::addColumn<bool>("valid");           // when the typing ends
  QTest::addColumn<QString>("finished");     // the text once Enter was pressed

  // Enter on a listed size is also a pick from the list: one more change, same size.
  QTest::newRow("emptied, then 14") << "\b14" << QStringList{"1", "14", "14"} << true << "14";
  QTest::newRow("typing replaces the whole size")
      << "14" << QStringList{"1", "14", "14"} << true << "14";
  // The change the handler sees at Enter is its failure, which returns the box to "8".
  QTest::newRow("a fraction") << "12.5" << QStringList{"1", "12", "12.5"} << false << "8";
  QTest::newRow("too large") << "99999" << QStringList{"9", "99", "999", "99999"} << false << "8";
  QTest::newRow("emptied, then Enter") << "\b" << QStringList{""} << false << "8";
  QTest::newRow("Arabic-Indic digits")
      << "\u0661\u0664" << QStringList{"1", "14", "14"} << true << "14";
  QTest::newRow("Persian digits") << "\u06F2\u06F4" << QStringList{"2", "24", "24"} << true << "24";
}

void TFontSizeBoxTest::typing() {
  QFETCH(QString, keys);
  QFETCH(QStringList, changes);
  QFETCH(bool, valid);
  QFETCH(QString, finished);
  const TFakeFontSizes source(QStringLiteral("Fixture"), QStringLiteral("outline"));
  TFontSizeComboBox box(nullptr, &source);
  box.SetFontName(QStringLiteral("Fixture"));
  box.SetItemIndex(4);  // "12"
  QStringList seen;
  box.OnChange = [&](QObject*) {
    seen << box.Text();
    // As the window's handler does when the text is no size.
    if (!SizeFromText(box.Text())) box.SetItemIndex(0);
  };
  box.show();
  QVERIFY(QTest::qWaitForWindowActive(&box));
  box.setFocus(Qt::MouseFocusReason);
  QTRY_COMPARE(box.lineEdit()->selectedText(), QStringLiteral("12"));

  QStringList edits;
  for (const QChar c : keys) {
    if (c == QLatin1Char('\b')) {
      QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);
    } else {
      QTest::sendKeyEvent(QTest::Click, box.lineEdit(), Qt::Key_unknown, QString(c),
                          Qt::NoModifier);
    }
    // Each unfinished text stays as typed, and the view's size is left alone meanwhile.
    QVERIFY2(!box.Text().isEmpty() || c == QLatin1Char('\b'), qPrintable(box.Text()));
  }
  QCOMPARE(box.SizeTextValid(), valid);
  QCOMPARE(box.lineEdit()->palette().color(QPalette::Base) == box.palette().color(QPalette::Base),
           valid);
  QTest::keyClick(box.lineEdit(), Qt::Key_Return);
  QCOMPARE(box.Text(), finished);
  QVERIFY(box.SizeTextValid());
  QCOMPARE(seen, changes);
}

QTEST_MAIN(TFontSizeBoxTest)
#include "font_size_box_test.moc"
