// The window's way back: text set in a QV font, pasted or opened in the text box, read
// back into Arabic that Copy and Save hand on as Unicode; the direction kept between starts.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "fake_font_sizes.h"
#include "file_commands.h"
#include "handler_guard.h"
#include "kept_settings.h"
#include "main_window.h"
#include "memo.h"
#include "recovered_lines.h"
#include "result_view.h"
#include "reverse_direction.h"
#include "window_controls.h"

using namespace zelvar;

namespace {

// Two paragraphs of vowelled prose with a number, each short enough to stay one line at
// the widest line width: the window reads each line back as a line.
const QString kProse = QStringLiteral("كَتَبَ الوَلَدُ 12 دَرْساً\nفي البَيْتِ");

void ChooseDirection(const TfrmMain& Window, TDirection Direction) {
  auto* box = Control<QComboBox>(Window, "cbDirection");
  box->setCurrentIndex(box->findData(static_cast<int>(Direction)));
}

void Click(const TfrmMain& Window, const char* Button) {
  QTest::mouseClick(Control<QPushButton>(Window, Button), Qt::LeftButton);
}

// A text written with A for a line of glyph text: Pattern with every A made Line.
QString WithLine(QString Pattern, const QString& Line) { return Pattern.replace(u'A', Line); }
// Where Position of Pattern falls in WithLine(Pattern, Line).
qsizetype WithLineAt(const QString& Pattern, qsizetype Position, const QString& Line) {
  return Position + Pattern.left(Position).count(u'A') * (Line.size() - 1);
}

}  // namespace

class TReverseDirectionTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void pastedGlyphTextCopiesAsArabic_data();
  void pastedGlyphTextCopiesAsArabic();
  void saveWritesUtf8();
  void savedCodesOpenBack();
  void directionKeptForTheNextStart();
  void instructionSaysWhatToPut();
  void editsReadBackAsTheWholeText();
  void changeSaysWhichLinesReadAgain_data();
  void changeSaysWhichLinesReadAgain();
  void viewTakesTheEditWhereTheBoxMadeIt();
  void editsInOneDirectionReachTheOther();

 private:
  std::unique_ptr<TfrmMain> NewWindow(const QString& Family);
  // Kashida-justified glyph text of kProse, as Copy in the forward direction gives it to a
  // Unicode program: what a user copies back out of a document set in Family.
  QString GlyphTextOf(const QString& Family);

  TFakeFontSizes sizes_{QStringLiteral("QVtFixtureAnsi"), QStringLiteral("outline")};
};

void TReverseDirectionTest::initTestCase() {
  for (const char* name : {"QVtFixtureAnsi", "QVtFixtureSymbol"}) {
    QVERIFY(QFontDatabase::addApplicationFont(
                QStringLiteral(ZELVAR_FIXTURE_FONTS "/%1.ttf").arg(QLatin1String(name))) >= 0);
  }
  ShowFailure = [](const QString& Message) { QFAIL(qPrintable(Message)); };
}

// Each case starts as a first start does.
void TReverseDirectionTest::init() { StoreDirection(TDirection::ToCodes); }

std::unique_ptr<TfrmMain> TReverseDirectionTest::NewWindow(const QString& Family) {
  auto window = std::make_unique<TfrmMain>(
      nullptr, TFontServices{[Family] { return QStringList{Family}; }, &sizes_});
  window->show();
  Control<QSlider>(*window, "TrackBar1")->setValue(0);  // the widest line
  return window;
}

QString TReverseDirectionTest::GlyphTextOf(const QString& Family) {
  const auto window = NewWindow(Family);
  QGuiApplication::clipboard()->setText(kProse);
  Click(*window, "sbWinPaste");
  Click(*window, "sbResultCopy");
  const QString glyphs = QGuiApplication::clipboard()->text();
  if (glyphs.isEmpty() || glyphs.contains(QChar(u'ك'))) qFatal("no glyph text from Copy");
  return glyphs;
}

void TReverseDirectionTest::pastedGlyphTextCopiesAsArabic_data() {
  QTest::addColumn<QString>("family");
  QTest::addColumn<QString>("damage");  // put after the glyph text
  QTest::addColumn<QString>("recovered");
  QTest::addColumn<QString>("status");
  QTest::newRow("ordinary font") << "QVtFixtureAnsi"
                                 << "" << kProse << "قُرئت كل البايتات";
  QTest::newRow("symbol font") << "QVtFixtureSymbol"
                               << "" << kProse << "قُرئت كل البايتات";
  // Arabic pasted among glyph text is no font's character: not guessed, counted and shown,
  // at the start of its line in reading order, as the end of a visual line is.
  QTest::newRow("a character of no font")
      << "QVtFixtureAnsi"
      << "ب" << QString(kProse).replace(u'\n', QStringLiteral("\n\uFFFD")) << "بايتات لم تُقرأ: 1";
}

void TReverseDirectionTest::pastedGlyphTextCopiesAsArabic() {
  QFETCH(QString, family);
  QFETCH(QString, damage);
  QFETCH(QString, recovered);
  QFETCH(QString, status);
  const QString glyphs = GlyphTextOf(family) + damage;

  const auto window = NewWindow(family);
  ChooseDirection(*window, TDirection::ToArabic);
  QGuiApplication::clipboard()->setText(glyphs);
  Click(*window, "sbWinPaste");
  auto* memo = Control<TMemo>(*window, "mmWin");
  QCOMPARE(memo->Text(), glyphs);
  // The glyph text in the chosen QV font; the Arabic in the view, right to left.
  QCOMPARE(memo->font().family(), family);
  auto* view = Control<QPlainTextEdit>(*window, "mmRecovered");
  QVERIFY(view->isVisible());
  QVERIFY(!Control<TResultView>(*window, "lbResult")->isVisible());
  QCOMPARE(view->toPlainText(), recovered);
  QCOMPARE(view->document()->defaultTextOption().textDirection(), Qt::RightToLeft);
  auto* facts = Control<QLabel>(*window, "lbStatus");
  QCOMPARE(facts->text(), status);
  // Nothing is measured: no word of the targets' measures in the tooltip.
  QToolTip::hideText();
  QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), facts->mapToGlobal(QPoint(2, 2)));
  QCoreApplication::sendEvent(facts, &help);
  QVERIFY(QToolTip::text().isEmpty());

  QGuiApplication::clipboard()->clear();
  Click(*window, "sbResultCopy");
  QCOMPARE(QGuiApplication::clipboard()->text(), recovered);
}

void TReverseDirectionTest::saveWritesUtf8() {
  const QString glyphs = GlyphTextOf(QStringLiteral("QVtFixtureAnsi"));
  const auto window = NewWindow(QStringLiteral("QVtFixtureAnsi"));
  ChooseDirection(*window, TDirection::ToArabic);
  Control<TMemo>(*window, "mmWin")->ReplaceAll(glyphs);
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("recovered.txt"));
  QVERIFY(window->Files().SaveResult(path));
  QFile saved(path);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QCOMPARE(saved.readAll(), kProse.toUtf8());
}

// A result saved as glyph codes in the forward direction (bytes, no Unicode text) opens
// back in the reverse direction as those codes.
void TReverseDirectionTest::savedCodesOpenBack() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("codes.txt"));
  {
    const auto window = NewWindow(QStringLiteral("QVtFixtureAnsi"));
    Control<TMemo>(*window, "mmWin")->ReplaceAll(kProse);
    QVERIFY(window->Files().SaveResult(path));
  }
  const auto window = NewWindow(QStringLiteral("QVtFixtureAnsi"));
  ChooseDirection(*window, TDirection::ToArabic);
  QVERIFY(window->Files().OpenFile(path));
  QCOMPARE(Control<QPlainTextEdit>(*window, "mmRecovered")->toPlainText(), kProse);
  QCOMPARE(Control<QLabel>(*window, "lbStatus")->text(), QStringLiteral("قُرئت كل البايتات"));
}

void TReverseDirectionTest::directionKeptForTheNextStart() {
  QByteArray codes;
  {
    const auto window = NewWindow(QStringLiteral("QVtFixtureAnsi"));
    Control<TMemo>(*window, "mmWin")->ReplaceAll(kProse);
    codes = QByteArray::fromStdString(Control<TResultView>(*window, "lbResult")->Caption());
    QVERIFY(!codes.isEmpty());
    ChooseDirection(*window, TDirection::ToArabic);
  }
  {
    const auto window = NewWindow(QStringLiteral("QVtFixtureAnsi"));
    QCOMPARE(Control<QComboBox>(*window, "cbDirection")->currentData().toInt(),
             static_cast<int>(TDirection::ToArabic));
    QVERIFY(Control<QPlainTextEdit>(*window, "mmRecovered")->isVisible());
    // Back to Arabic to codes: the text box and the result as they were before the switch.
    ChooseDirection(*window, TDirection::ToCodes);
    auto* memo = Control<TMemo>(*window, "mmWin");
    memo->ReplaceAll(kProse);
    auto* result = Control<TResultView>(*window, "lbResult");
    QVERIFY(result->isVisible());
    QVERIFY(!Control<QPlainTextEdit>(*window, "mmRecovered")->isVisible());
    QCOMPARE(QByteArray::fromStdString(result->Caption()), codes);
    QVERIFY(memo->font().family() != QLatin1String("QVtFixtureAnsi"));
  }
  const auto window = NewWindow(QStringLiteral("QVtFixtureAnsi"));
  QCOMPARE(Control<QComboBox>(*window, "cbDirection")->currentData().toInt(),
           static_cast<int>(TDirection::ToCodes));
}

// Step 1's instruction asks for Arabic one way and for text set in a QV font the other,
// within the room the window made for it, and comes back when the direction does, also
// for a window that starts in the reverse direction.
void TReverseDirectionTest::instructionSaysWhatToPut() {
  QString forward;
  {
    const auto window = NewWindow(QStringLiteral("QVtFixtureAnsi"));
    auto* label = Control<QLabel>(*window, "Label3");
    forward = label->text();
    QVERIFY(forward.contains(QStringLiteral("لصقه")));
    for (const TDirection direction :
         {TDirection::ToArabic, TDirection::ToCodes, TDirection::ToArabic}) {
      ChooseDirection(*window, direction);
      const bool back = direction == TDirection::ToArabic;
      QCOMPARE(label->text().contains(QStringLiteral("QV")), back);
      QCOMPARE(label->text() == forward, !back);
      QVERIFY2(label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                 : label->sizeHint().width() <= label->width(),
               qPrintable(label->text()));
    }
  }
  const auto window = NewWindow(QStringLiteral("QVtFixtureAnsi"));
  auto* label = Control<QLabel>(*window, "Label3");
  QVERIFY(label->text().contains(QStringLiteral("QV")));
  ChooseDirection(*window, TDirection::ToCodes);
  QCOMPARE(label->text(), forward);
}

// Each edit reads back only the lines it touched: after every one of a run of edits (in
// a line, across lines, joining and splitting lines, at both ends, a damaged character
// put in and taken out, the text emptied and filled), the view, the unread count, Copy
// and Save give what reading the whole text back gives.
void TReverseDirectionTest::editsReadBackAsTheWholeText() {
  const QString glyphs = GlyphTextOf(QStringLiteral("QVtFixtureAnsi"));
  const auto window = NewWindow(QStringLiteral("QVtFixtureAnsi"));
  ChooseDirection(*window, TDirection::ToArabic);
  auto* memo = Control<TMemo>(*window, "mmWin");
  auto* view = Control<QPlainTextEdit>(*window, "mmRecovered");
  auto* facts = Control<QLabel>(*window, "lbStatus");
  memo->ReplaceAll(glyphs + u'\n' + glyphs + u'\n' + glyphs);
  struct TEdit {
    const char* Name;
    double From, To;  // the selection replaced, as parts of the text's length
    QString Put;
  };
  const QString damage = QStringLiteral("\u0628");  // an Arabic letter: no font's glyph
  const TEdit edits[] = {
      {"a glyph typed in a line", 0.5, 0.5, QStringLiteral("\u2020")},
      {"the glyph taken back", 0.5, 0.5004, {}},
      {"a line split", 0.3, 0.3, QStringLiteral("\n")},
      {"lines joined across", 0.2, 0.7, QStringLiteral("\u2020")},
      {"lines pasted over a selection", 0.1, 0.4, glyphs + u'\n' + glyphs},
      {"a damaged character", 0.6, 0.6, damage},
      {"at the start", 0, 0, glyphs + u'\n'},
      {"at the end", 1, 1, u'\n' + glyphs},
      {"an empty line at the end", 1, 1, QStringLiteral("\n")},
      {"the last line end taken", 0.9999, 1, {}},
      {"everything", 0, 1, {}},
      {"into nothing", 0, 0, glyphs},
  };
  for (const TEdit& edit : edits) {
    const auto size = static_cast<double>(memo->Text().size());
    memo->SetCursorPosition(static_cast<qsizetype>(edit.From * size));
    memo->SetCursorPosition(static_cast<qsizetype>(edit.To * size), true);
    memo->InsertText(edit.Put);
    const TRecoveredText whole = RecoverArabic(memo->Text());
    QCOMPARE(view->toPlainText(), whole.Text);
    QVERIFY2(facts->text().contains(QString::number(whole.UnreadBytes)) == (whole.UnreadBytes > 0),
             edit.Name);
    QGuiApplication::clipboard()->clear();
    Click(*window, "sbResultCopy");
    QVERIFY2(QGuiApplication::clipboard()->text() == whole.Text, edit.Name);
    QVERIFY2(window->SavedResult() == whole.Utf8, edit.Name);
  }
}

void TReverseDirectionTest::changeSaysWhichLinesReadAgain_data() {
  // The edit made (Put over Removed characters at Position) and the change told, in a text
  // written with A for a line of glyph text; Told* -1 for the edit's own.
  QTest::addColumn<QString>("before");
  QTest::addColumn<int>("position");
  QTest::addColumn<int>("removed");
  QTest::addColumn<QString>("put");
  QTest::addColumn<int>("toldPosition");
  QTest::addColumn<int>("toldAdded");
  QTest::addColumn<bool>("whole");
  QTest::addColumn<int>("firstLine");  // of the lines replaced
  QTest::addColumn<int>("replaced");
  // Lines alike: a comparison of the texts would find the new line at the end.
  QTest::newRow("a line put before lines alike") << "A\nA\nA" << 0 << 0 << "A\n"
                                                 << -1 << -1 << false << 0 << 1;
  // The same text pasted over all of it: no comparison would see a change.
  QTest::newRow("the same text over all")
      << "A\nA\nA" << 0 << 5 << "A\nA\nA" << -1 << -1 << false << 0 << 3;
  QTest::newRow("a line end taken") << "A\nA\nA" << 1 << 1 << "" << -1 << -1 << false << 0 << 2;
  QTest::newRow("a line end put at the end") << "A\nA\nA" << 5 << 0 << "\n"
                                             << -1 << -1 << false << 2 << 1;
  QTest::newRow("a damaged character in the middle line")
      << "A\nA\nA" << 3 << 0 << "\u0628" << -1 << -1 << false << 1 << 1;
  QTest::newRow("lines joined across")
      << "A\nA\nA\nA" << 1 << 4 << "" << -1 << -1 << false << 0 << 3;
  QTest::newRow("nothing changed") << "A\nA" << 1 << 0 << "" << -1 << -1 << false << 0 << 0;
  // Changes that do not lead from the last text to this one: read whole, not trusted.
  QTest::newRow("told past the end") << "A\nA" << 3 << 0 << "A" << 99 << -1 << true << 0 << 0;
  QTest::newRow("told another length") << "A\nA" << 3 << 0 << "A" << -1 << 0 << true << 0 << 0;
  // CR line ends pair up across an edit: the text reads as a whole.
  QTest::newRow("a CR put in") << "A\nA" << 1 << 0 << "\r" << -1 << -1 << true << 0 << 0;
}

// The change as the text box tells it decides which lines read again; a change that does
// not fit the text reads it whole. Either way, and at the next edit too, the lines kept
// read back as the whole text does.
void TReverseDirectionTest::changeSaysWhichLinesReadAgain() {
  QFETCH(QString, before);
  QFETCH(int, position);
  QFETCH(int, removed);
  QFETCH(QString, put);
  QFETCH(int, toldPosition);
  QFETCH(int, toldAdded);
  QFETCH(bool, whole);
  QFETCH(int, firstLine);
  QFETCH(int, replaced);
  static const QString line = GlyphTextOf(QStringLiteral("QVtFixtureAnsi")).section(u'\n', 0, 0);
  const QString old = WithLine(before, line);
  const qsizetype from = WithLineAt(before, position, line);
  const qsizetype to = WithLineAt(before, position + removed, line);
  const QString added = WithLine(put, line);
  QString text = old;
  text.replace(from, to - from, added);
  const TTextChange told{static_cast<std::size_t>(toldPosition < 0 ? from : toldPosition),
                         static_cast<std::size_t>(to - from),
                         static_cast<std::size_t>(toldAdded < 0 ? added.size() : toldAdded)};

  TRecoveredLines lines;
  QVERIFY(lines.Update(old, {}).Whole);
  const TRecoveredChange change = lines.Update(text, told);
  QCOMPARE(change.Whole, whole);
  const TRecoveredText recovered = RecoverArabic(text);
  if (whole) {
    QCOMPARE(change.Text, recovered.Text);
  } else {
    QCOMPARE(change.FirstLine, firstLine);
    QCOMPARE(change.Replaced, replaced);
    const QStringList recoveredLines = recovered.Text.split(u'\n');
    const qsizetype lineCount = recoveredLines.size() - old.count(u'\n') - 1 + replaced;
    QCOMPARE(change.Text,
             replaced == 0 ? QString() : recoveredLines.mid(firstLine, lineCount).join(u'\n'));
  }
  QCOMPARE(lines.Whole().Text, recovered.Text);
  QCOMPARE(lines.UnreadBytes(), recovered.UnreadBytes);

  // The next edit, a line typed at the end, finds the lines where this one left them.
  const TTextChange next{static_cast<std::size_t>(text.size()), 0,
                         static_cast<std::size_t>(line.size() + 1)};
  text += u'\n' + line;
  lines.Update(text, next);
  QCOMPARE(lines.Whole().Text, RecoverArabic(text).Text);
}

// The window hands the view the edit the text box made: a line put before lines alike
// replaces the view's first line, where a comparison of the texts would put it at the end
// and a whole read would set everything.
void TReverseDirectionTest::viewTakesTheEditWhereTheBoxMadeIt() {
  const QString line = GlyphTextOf(QStringLiteral("QVtFixtureAnsi")).section(u'\n', 0, 0);
  const auto window = NewWindow(QStringLiteral("QVtFixtureAnsi"));
  ChooseDirection(*window, TDirection::ToArabic);
  auto* memo = Control<TMemo>(*window, "mmWin");
  auto* view = Control<QPlainTextEdit>(*window, "mmRecovered");
  memo->ReplaceAll(WithLine(QStringLiteral("A\nA\nA"), line));
  const qsizetype lineLength = view->document()->firstBlock().length();
  qsizetype first = view->toPlainText().size();
  qsizetype last = 0;
  connect(view->document(), &QTextDocument::contentsChange, view,
          [&](int Position, int Removed, int Added) {
            first = std::min<qsizetype>(first, Position);
            last = std::max<qsizetype>(last, Position + std::max(Removed, Added));
          });
  memo->SetCursorPosition(0);
  memo->InsertText(line + u'\n');
  QCOMPARE(view->toPlainText(), RecoverArabic(memo->Text()).Text);
  QCOMPARE(first, 0);
  QVERIFY2(last <= 2 * lineLength, qPrintable(QString::number(last)));
}

// Edits made in one direction are seen when the window turns to the other: the result
// converts the text as it is now, and the recovered view reads it as it is now.
void TReverseDirectionTest::editsInOneDirectionReachTheOther() {
  const auto window = NewWindow(QStringLiteral("QVtFixtureAnsi"));
  auto* memo = Control<TMemo>(*window, "mmWin");
  memo->ReplaceAll(kProse);
  for (const TDirection direction :
       {TDirection::ToArabic, TDirection::ToCodes, TDirection::ToArabic, TDirection::ToCodes}) {
    ChooseDirection(*window, direction);
    if (direction == TDirection::ToArabic) {
      QCOMPARE(Control<QPlainTextEdit>(*window, "mmRecovered")->toPlainText(),
               RecoverArabic(memo->Text()).Text);
    } else {
      const auto fresh = NewWindow(QStringLiteral("QVtFixtureAnsi"));
      Control<TMemo>(*fresh, "mmWin")->ReplaceAll(memo->Text());
      QCOMPARE(Control<TResultView>(*window, "lbResult")->Caption(),
               Control<TResultView>(*fresh, "lbResult")->Caption());
    }
    // An edit of the text's length in this direction, and one of the same length.
    memo->SetCursorPosition(3);
    memo->InsertText(QStringLiteral("\u2020"));
    memo->SetCursorPosition(1);
    memo->SetCursorPosition(2, true);
    memo->InsertText(QStringLiteral("\u0628"));
  }
}

QTEST_MAIN(TReverseDirectionTest)
#include "reverse_direction_test.moc"
