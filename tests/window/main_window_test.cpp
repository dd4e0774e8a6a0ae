// The main window as a user drives it: start-up, the font list, typing, the boxes, the
// track bar, the justify toggle, the clipboard commands and the layout on resize.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "combo_box.h"
#include "fake_font_sizes.h"
#include "file_commands.h"
#include "font_size_combo_box.h"
#include "handler_guard.h"
#include "hex.h"
#include "input_text.h"
#include "kept_settings.h"
#include "line_width.h"
#include "main_window.h"
#include "memo.h"
#include "panel.h"
#include "result_view.h"
#include "screen_fonts.h"
#include "window_controls.h"
#include "zelvar/convert.h"

using namespace zelvar;

namespace {

// The designed font names in their designed order. fontList expects the font box to list the
// working names first and then every name here that is not installed, still in this order;
// installedFontsListed expects every one of them among the rows.
const QStringList kDesignRows = {
    "QVtTArvelBold",        "QVtTArvelBoldItalic", "QVtTarvelLight",
    "QVtTarvelLightItalic", "QVtSorimboldItalic",  "QVtKemra",
    "QVtKemraBoldItalic",   "QVtKemraOutline",     "QVtKemraOutlineItalic",
    "QVtFAdunBold",         "QVtFAdunBoldItalic",  "QVtFAdunLight",
    "QVtFAdunLightItalic",  "QVtDOrvin",           "QVtDOrvinItalic"};

// A paragraph long enough to fill several lines at every track bar position.
const QString kParagraph = QStringLiteral(
    "بسم الله الرحمن الرحيم الحمد لله رب العالمين الرحمن الرحيم مالك يوم الدين اياك نعبد "
    "واياك نستعين اهدنا الصراط المستقيم");

// Wraps zelvar::Hex in a QByteArray so that QCOMPARE prints both sides on failure. The expected
// values elsewhere show its form: uppercase pairs separated by single spaces, and an empty
// QByteArray for an empty caption.
QByteArray Hex(const std::string& bytes) { return QByteArray::fromStdString(zelvar::Hex(bytes)); }

// The edit as the user makes it: the text changes, then the box reports the keystroke.
void UserEdits(TComboBox* Box, const QString& Text) {
  // QLineEdit emits textEdited only for edits made by the user, never for setText. So the signal
  // is emitted by hand, after the text is set, so that a handler connected to it reads the new
  // text.
  Box->lineEdit()->setText(Text);
  // Only textEdited is sent. editingFinished is not, so a test that needs the box's edit to be
  // finished emits that signal itself, as fontAndSize does.
  emit Box->lineEdit()->textEdited(Text);
}

// What the view should show: the memo converted in the view's font at the track bar's width.
std::string Converted(const TfrmMain& Window, bool Justify,
                      TBreakRule Breaks = TBreakRule::BetweenRuns) {
  // Builds the expected caption without the window's own conversion. The memo's UTF-16 text goes
  // through InputFromUtf16 and then ConvertText, measured in the view's MeasureFont. The line
  // width is computed from the track bar's pixel width and position. The caller supplies the
  // justify and break settings because only the test knows what it has toggled.
  const QString memo = Control<TMemo>(Window, "mmWin")->Text();
  const std::string text =
      InputFromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(memo.utf16()),
                                         static_cast<std::size_t>(memo.size())))
          .Text;
  std::string result;
  // LineWidthFor takes the track bar's width, not the view's. That is the same link formResize
  // relies on when it checks that the caption follows a resize.
  ConvertText(text, Control<TResultView>(Window, "lbResult")->MeasureFont(),
              LineWidthFor(Control<QSlider>(Window, "TrackBar1")->width(),
                           Control<QSlider>(Window, "TrackBar1")->value()),
              Justify, result, nullptr, Breaks);
  return result;
}

// Typing, one key per character; QTest's own keyClicks knows ASCII only.
void Type(QWidget* Widget, const QString& Text) {
  // Each character goes out as a key event that carries the character as its text, with
  // Key_unknown. This lets Arabic letters, marks and presentation forms reach the widget as typed
  // input. A newline becomes a Return press so that the memo breaks the line as a user's Enter
  // would.
  for (const QChar c : Text) {
    if (c == QLatin1Char('\n')) {
      QTest::keyClick(Widget, Qt::Key_Return);
    } else {
      QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

// Gives a TComboBox's list entries, in order.
QStringList Rows(const TComboBox& Box) { return Entries(Box); }

// The distance between the child's right edge and its parent's right edge. geometry().right() is x
// + width - 1, hence the extra -1. For example, a 608-pixel parent with a child whose right() is
// 599 gives 608 - 599 - 1 = 8.
int RightGap(const QWidget* Child) {
  return Child->parentWidget()->width() - Child->geometry().right() - 1;
}

}  // namespace

// Each test function builds its own window from NewWindow or a local TfrmMain, so windows share
// nothing but sizes_, the registered fonts and the stored break rule that init resets.
class TMainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void startState_data();
  void startState();
  void fontList_data();
  void fontList();
  void installedFontsListed();
  void typingArabic_data();
  void typingArabic();
  void fontAndSize_data();
  void fontAndSize();
  void pickFromLists();
  void trackBarLimit_data();
  void trackBarLimit();
  void justifyToggle();
  void breakAtSpacesToggle();
  void resultBytes_data();
  void resultBytes();
  void clearAndPaste_data();
  void clearAndPaste();
  void resultFollowsTheEdit();
  void copy_data();
  void copy();
  void lineWidth_data();
  void lineWidth();
  void formResize_data();
  void formResize();
  void failureShownAndWindowGoesOn();

 private:
  // Returns the window already shown. The unique_ptr lets breakAtSpacesToggle replace one window
  // with a second within a single test.
  std::unique_ptr<TfrmMain> NewWindow(const QStringList& Fonts);

  // The size list of every test window: every family an outline one, so that the size box
  // holds the 16 fixed sizes whatever the font.
  TFakeFontSizes sizes_{QStringLiteral("*"), QStringLiteral("outline")};
};

// Registers the three fixture faces that the rows name. A file that fails to load fails the whole
// run before any window is built.
void TMainWindowTest::initTestCase() {
  for (const char* name : {"QVtFixtureAnsi", "QVtFixtureSymbol", "QVtFixtureNoKashida"}) {
    QVERIFY(QFontDatabase::addApplicationFont(
                QStringLiteral(ZELVAR_FIXTURE_FONTS "/%1.ttf").arg(QLatin1String(name))) >= 0);
  }
  // Any failure message the window shows becomes a test failure, unless a test swaps the hook, as
  // failureShownAndWindowGoesOn does.
  ShowFailure = [](const QString& Message) { QFAIL(qPrintable(Message)); };
}

// Every window starts as on a first start, whatever a test before it kept.
void TMainWindowTest::init() { StoreBreakRule(TBreakRule::BetweenRuns); }

std::unique_ptr<TfrmMain> TMainWindowTest::NewWindow(const QStringList& Fonts) {
  // The lambda captures Fonts by value, so the installed list stays valid for as long as the
  // window holds the function.
  auto window =
      std::make_unique<TfrmMain>(nullptr, TFontServices{[Fonts] { return Fonts; }, &sizes_});
  window->show();
  return window;
}

// sizeFamily is the only family the row's fake source gives sizes for. In the "Other" row no
// installed family has sizes, so the size box keeps its text "12" with no entries and no
// selection.
void TMainWindowTest::startState_data() {
  QTest::addColumn<QStringList>("installed");
  QTest::addColumn<QString>("sizeFamily");
  QTest::addColumn<QString>("fontText");
  QTest::addColumn<QString>("sizeText");
  QTest::addColumn<int>("sizes");

  QTest::newRow("default font installed, outline")
      << QStringList{"Arial", "QVtTarvelLight"} << "QVtTarvelLight"
      << "QVtTarvelLight"
      << "12" << 16;
  QTest::newRow("default font missing: an installed QV font, its sizes")
      << QStringList{"Arial", "QVtKemra"} << "QVtKemra"
      << "QVtKemra"
      << "12" << 16;
  QTest::newRow("no QV font installed, no sizes known: the bundled name at 12")
      << QStringList{"Arial"} << "Other"
      << "QVZelvarNaskh"
      << "12" << 0;
}

void TMainWindowTest::startState() {
  QFETCH(QStringList, installed);
  QFETCH(QString, sizeFamily);
  QFETCH(QString, fontText);
  QFETCH(QString, sizeText);
  QFETCH(int, sizes);
  // This test uses a local source instead of sizes_, because the family with sizes differs from
  // row to row.
  const TFakeFontSizes source(sizeFamily, QStringLiteral("outline"));
  TfrmMain window(nullptr, TFontServices{[installed] { return installed; }, &source});
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  QCOMPARE(window.objectName(), QStringLiteral("frmMain"));
  QCOMPARE(window.windowTitle(), QStringLiteral("Zelvar"));
  QCOMPARE(window.layoutDirection(), Qt::RightToLeft);
  QCOMPARE(Control<QSlider>(window, "TrackBar1")->layoutDirection(), Qt::LeftToRight);
  QCOMPARE(Control<TMemo>(window, "mmWin")->Text(), QString());
  QCOMPARE(Control<TResultView>(window, "lbResult")->Caption(), std::string());
  QVERIFY(Control<QToolButton>(window, "sbDoJustify")->isChecked());
  QCOMPARE(Control<QSlider>(window, "TrackBar1")->value(), 20);
  // FormResize placed the areas when the window was first shown.
  const int above = window.height() - Control<QWidget>(window, "StatusLine")->height();
  // Panel1 is centred in the area above the status line, with integer division. For an area 500
  // pixels high, 500/2 - 73/2 = 250 - 36 = 214, the same top that formResize's "even height" row
  // expects.
  QCOMPARE(Control<TPanel>(window, "Panel1")->geometry(),
           QRect(0, above / 2 - 73 / 2, window.width(), 73));
  QCOMPARE(Control<TComboBox>(window, "cbQVFonts")->Text(), fontText);
  QCOMPARE(Control<TFontSizeComboBox>(window, "FontSizeComboBox1")->Text(), sizeText);
  QCOMPARE(Control<TFontSizeComboBox>(window, "FontSizeComboBox1")->Count(), sizes);
  // Entry 4 of the 16 outline sizes is "12". With no entries the index is -1.
  QCOMPARE(Control<TFontSizeComboBox>(window, "FontSizeComboBox1")->ItemIndex(), sizes ? 4 : -1);
  // The view shows what the boxes say from the start.
  QCOMPARE(Control<TResultView>(window, "lbResult")->Font().family(), fontText);
  // Across the rows of fontAndSize and pickFromLists, pixels are points times 4/3: 12 gives 16, 18
  // gives 24, 36 gives 48 and 1638 gives 2184.
  QCOMPARE(Control<TResultView>(window, "lbResult")->Font().pixelSize(), 16);
  // Each control named in the designed form must exist under its object name. The name itself is
  // the failure message.
  for (const char* name : {"Panel1",     "sbDoJustify", "cbQVFonts",  "FontSizeComboBox1",
                           "Panel2",     "lbResult",    "TrackBar1",  "Panel3",
                           "mmWin",      "Label4",      "Label5",     "Panel4",
                           "Label2",     "Label3",      "sbWinPaste", "sbWinClear",
                           "Panel5",     "Label6",      "Label7",     "sbResultCopy",
                           "sbMinimize", "sbExit",      "Image1"}) {
    QVERIFY2(window.findChild<QWidget*>(QLatin1String(name)), name);
  }
  QVERIFY(!Control<QLabel>(window, "Image1")->pixmap().isNull());
  QCOMPARE(Control<QLabel>(window, "Label3")->text(),
           QStringLiteral("قم بكتابة النص أو لصقه من برنامج تحرير نصوص آخر :"));
  QCOMPARE(Control<QPushButton>(window, "sbWinPaste")->text(), QStringLiteral("لصق"));
  QCOMPARE(Control<QPushButton>(window, "sbExit")->text(), QStringLiteral("خروج"));
}

// Each row gives the families the platform reports, and the rows expected ahead of the designed
// names that are missing.
void TMainWindowTest::fontList_data() {
  QTest::addColumn<QStringList>("installed");
  QTest::addColumn<QStringList>("working");  // the rows before the missing designed names
  QTest::newRow("designed names installed: in the designed order")
      << QStringList{"Arial", "QVtKemra", "QVtTarvelLight", "Tahoma"}
      << QStringList{"QVtTarvelLight", "QVtKemra"};
  // The bundled face leads. The designed names that are installed follow in designed order, then
  // the remaining QV families keep the platform's order unsorted: QVb before QVa.
  QTest::newRow("the bundled font first, others in the platform's order")
      << QStringList{"QVb", "QVa", "QVZelvarNaskh", "QVtKemra"}
      << QStringList{"QVZelvarNaskh", "QVtKemra", "QVb", "QVa"};
  // The prefix "QV" is matched with regard to case, and "QV" alone counts. "qvSomething", "Qvt"
  // and "qV" are therefore left out.
  QTest::newRow("prefix in another case is not listed")
      << QStringList{"qvSomething", "Qvt", "qV", "QV", "QVx"} << QStringList{"QV", "QVx"};
  QTest::newRow("shorter than the prefix") << QStringList{"Q", "V"} << QStringList{};
  QTest::newRow("no QV font") << QStringList{"Arial"} << QStringList{};
}

// The expected rows are the working names followed by every designed name missing from them, in
// kDesignRows order.
void TMainWindowTest::fontList() {
  QFETCH(QStringList, installed);
  QFETCH(QStringList, working);
  const auto window = NewWindow(installed);
  QStringList missing;
  for (const QString& name : kDesignRows) {
    if (!working.contains(name)) missing << name;
  }
  QCOMPARE(Rows(*Control<TComboBox>(*window, "cbQVFonts")), working + missing);
}

// Uses the real installed families. ScreenFonts must be sorted without regard to case.
void TMainWindowTest::installedFontsListed() {
  const QStringList installed = ScreenFonts();
  for (int i = 1; i < installed.size(); ++i) {
    QVERIFY2(installed[i - 1].compare(installed[i], Qt::CaseInsensitive) <= 0,
             qPrintable(installed[i - 1] + " before " + installed[i]));
  }
  // No family function is given, so the rows must come from what is really installed. The three
  // fixtures registered in initTestCase must appear, in the sorted order Ansi, NoKashida, Symbol.
  TfrmMain window(nullptr, TFontServices{{}, &sizes_});
  const QStringList rows = Rows(*Control<TComboBox>(window, "cbQVFonts"));
  for (const QString& name : kDesignRows) QVERIFY(rows.contains(name));
  // Every row, the designed names that were appended included, starts with the case-sensitive
  // prefix.
  for (const QString& name : rows) QVERIFY(name.startsWith(QLatin1String("QV")));
  const QStringList fixtures = {"QVtFixtureAnsi", "QVtFixtureNoKashida", "QVtFixtureSymbol"};
  QStringList seen;
  for (const QString& name : rows) {
    if (fixtures.contains(name)) seen << name;
  }
  QCOMPARE(seen, fixtures);
}

void TMainWindowTest::typingArabic_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QByteArray>("glyphs");
  // BEH: initial 48, medial 84, final 85, isolated 86. ALEF after BEH: final 83.
  QTest::newRow("one letter, isolated") << "ب" << QByteArray("86");
  QTest::newRow("two letters joined, in visual order") << "بب" << QByteArray("85 48");
  QTest::newRow("alef does not join the next letter") << "باب" << QByteArray("86 83 48");
  // 20 is the space. In visual order the second word's glyphs come first in the bytes.
  QTest::newRow("two words, right to left") << "بب باب" << QByteArray("86 83 48 20 85 48");
  QTest::newRow("presentation forms read as letters") << "\uFE91\uFE90" << QByteArray("85 48");
}

void TMainWindowTest::typingArabic() {
  QFETCH(QString, typed);
  QFETCH(QByteArray, glyphs);
  const auto window = NewWindow({"QVtFixtureAnsi"});
  // Selects the fixture face by a user edit before typing, so that the conversion measures with
  // that font.
  UserEdits(Control<TComboBox>(*window, "cbQVFonts"), QStringLiteral("QVtFixtureAnsi"));
  Type(Control<TMemo>(*window, "mmWin"), typed);
  QCOMPARE(Control<TMemo>(*window, "mmWin")->Text(), typed);
  QCOMPARE(Hex(Control<TResultView>(*window, "lbResult")->Caption()), glyphs);
}

void TMainWindowTest::fontAndSize_data() {
  QTest::addColumn<QString>("fontText");
  QTest::addColumn<QString>("sizeText");
  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("pixels");
  QTest::addColumn<QString>("sizeAfter");

  // Each row gives the font box's text and the size box's edit, then the view's family, its pixel
  // size and the size box's text once the edit is finished.
  QTest::newRow("font and size") << "QVtFixtureSymbol"
                                 << "24"
                                 << "QVtFixtureSymbol" << 32 << "24";
  QTest::newRow("size 12 is 16 px") << "QVtFixtureAnsi"
                                    << "12"
                                    << "QVtFixtureAnsi" << 16 << "12";
  // 1638 is the largest size accepted; the row "above 1638" shows that 1639 is refused.
  QTest::newRow("largest size") << "QVtFixtureAnsi"
                                << "1638"
                                << "QVtFixtureAnsi" << 2184 << "1638";
  // With an empty name the view keeps the face it had, QVtFixtureAnsi, while the size still
  // changes: 18 points gives 24 px.
  QTest::newRow("empty name keeps the face") << ""
                                             << "18"
                                             << "QVtFixtureAnsi" << 24 << "18";
  // The name is cut to its first 31 characters, and only the cut name reaches the view.
  QTest::newRow("name cut to 31 characters") << "QVtFixtureAnsiWithAVeryLongNameIndeed"
                                             << "12"
                                             << "QVtFixtureAnsiWithAVeryLongName" << 16 << "12";
  // Every size that is not a whole number of points in range: the name still applies, the
  // size stays, the size box returns to its first entry.
  QTest::newRow("letters") << "QVtFixtureAnsi"
                           << "abc"
                           << "QVtFixtureAnsi" << 16 << "8";
  QTest::newRow("fraction") << "QVtFixtureAnsi"
                            << "12.5"
                            << "QVtFixtureAnsi" << 16 << "8";
  QTest::newRow("empty") << "QVtFixtureSymbol"
                         << ""
                         << "QVtFixtureSymbol" << 16 << "8";
  QTest::newRow("blank") << "QVtFixtureAnsi"
                         << " "
                         << "QVtFixtureAnsi" << 16 << "8";
  QTest::newRow("zero") << "QVtFixtureAnsi"
                        << "0"
                        << "QVtFixtureAnsi" << 16 << "8";
  QTest::newRow("negative") << "QVtFixtureAnsi"
                            << "-12"
                            << "QVtFixtureAnsi" << 16 << "8";
  QTest::newRow("above 1638") << "QVtFixtureAnsi"
                              << "1639"
                              << "QVtFixtureAnsi" << 16 << "8";
  // The digits overflow a 32-bit integer, and the text is refused like any other text that is not
  // a size.
  QTest::newRow("beyond 32 bits") << "QVtFixtureAnsi"
                                  << "99999999999"
                                  << "QVtFixtureAnsi" << 16 << "8";
}

void TMainWindowTest::fontAndSize() {
  QFETCH(QString, fontText);
  QFETCH(QString, sizeText);
  QFETCH(QString, family);
  QFETCH(int, pixels);
  QFETCH(QString, sizeAfter);
  const auto window = NewWindow({"QVtFixtureAnsi", "QVtFixtureSymbol"});
  // The memo is filled first so that the caption compared at the end is a conversion of real text
  // and not an empty one.
  Control<TMemo>(*window, "mmWin")->SetText(kParagraph);
  // The font box's text is set without a user-edit signal. The name reaches the view only when the
  // size box's edit is finished, which the "letters" and other refused-size rows show still
  // applies it.
  Control<TComboBox>(*window, "cbQVFonts")->SetText(fontText);
  UserEdits(Control<TFontSizeComboBox>(*window, "FontSizeComboBox1"), sizeText);
  // Enter, or focus leaving
  emit Control<TFontSizeComboBox>(*window, "FontSizeComboBox1")->lineEdit()->editingFinished();

  QCOMPARE(Control<TResultView>(*window, "lbResult")->Font().family(), family);
  QCOMPARE(Control<TResultView>(*window, "lbResult")->Font().pixelSize(), pixels);
  QCOMPARE(Control<TFontSizeComboBox>(*window, "FontSizeComboBox1")->Text(), sizeAfter);
  // The cut name in one row is not an installed family, so the measure font is checked only for
  // families the database really has.
  if (QFontDatabase::families().contains(family)) {
    // Measured in the face the view draws with.
    QCOMPARE(Control<TResultView>(*window, "lbResult")->MeasureFont().familyName(), family);
    QCOMPARE(Control<TResultView>(*window, "lbResult")->MeasureFont().pixelSize(), pixels);
  }
  // Whatever the boxes held, the caption must equal a fresh conversion in the view's font,
  // justified as at start-up.
  QCOMPARE(Hex(Control<TResultView>(*window, "lbResult")->Caption()),
           Hex(Converted(*window, true)));
}

void TMainWindowTest::pickFromLists() {
  const auto window = NewWindow({"QVtFixtureAnsi", "QVtFixtureSymbol"});
  Control<TMemo>(*window, "mmWin")->SetText(kParagraph);
  // setCurrentIndex does not emit activated, so a pick from the drop-down list is imitated by
  // setting the index and then emitting the signal.
  const int font =
      Control<TComboBox>(*window, "cbQVFonts")->IndexOf(QStringLiteral("QVtFixtureSymbol"));
  Control<TComboBox>(*window, "cbQVFonts")->setCurrentIndex(font);
  emit Control<TComboBox>(*window, "cbQVFonts")->activated(font);
  QCOMPARE(Control<TResultView>(*window, "lbResult")->MeasureFont().familyName(),
           QStringLiteral("QVtFixtureSymbol"));
  // Changing the family alone keeps the size box's 12 points, which is 16 px.
  QCOMPARE(Control<TResultView>(*window, "lbResult")->Font().pixelSize(),
           16);  // the size box's 12 stays

  const int size =
      Control<TFontSizeComboBox>(*window, "FontSizeComboBox1")->IndexOf(QStringLiteral("36"));
  Control<TFontSizeComboBox>(*window, "FontSizeComboBox1")->setCurrentIndex(size);
  emit Control<TFontSizeComboBox>(*window, "FontSizeComboBox1")->activated(size);
  QCOMPARE(Control<TResultView>(*window, "lbResult")->Font().pixelSize(), 48);
  QCOMPARE(Hex(Control<TResultView>(*window, "lbResult")->Caption()),
           Hex(Converted(*window, true)));
}

// The thumb cannot stay beyond 55. A value above it is pulled back to 55, and that pull-back is a
// second valueChanged.
void TMainWindowTest::trackBarLimit_data() {
  QTest::addColumn<int>("set");
  QTest::addColumn<int>("position");
  QTest::addColumn<int>("changes");
  // Pulling the thumb back is itself a change, handled nested in the first.
  QTest::newRow("58 springs back") << 58 << 55 << 2;
  QTest::newRow("60 springs back") << 60 << 55 << 2;
  QTest::newRow("55 stays") << 55 << 55 << 1;
  QTest::newRow("54 stays") << 54 << 54 << 1;
  QTest::newRow("0 stays") << 0 << 0 << 1;
}

// The spy counts every valueChanged, the nested pull-back included, which is why the rows that
// spring back expect 2.
void TMainWindowTest::trackBarLimit() {
  QFETCH(int, set);
  QFETCH(int, position);
  QFETCH(int, changes);
  const auto window = NewWindow({"QVtFixtureAnsi"});
  UserEdits(Control<TComboBox>(*window, "cbQVFonts"), QStringLiteral("QVtFixtureAnsi"));
  Control<TMemo>(*window, "mmWin")->SetText(kParagraph);
  const std::string before = Control<TResultView>(*window, "lbResult")->Caption();
  const QSignalSpy spy(Control<QSlider>(*window, "TrackBar1"), &QSlider::valueChanged);
  Control<QSlider>(*window, "TrackBar1")->setValue(set);
  QCOMPARE(Control<QSlider>(*window, "TrackBar1")->value(), position);
  QCOMPARE(spy.count(), changes);
  QCOMPARE(Hex(Control<TResultView>(*window, "lbResult")->Caption()),
           Hex(Converted(*window, true)));
  // The track bar starts at 20, so only rows ending elsewhere must change the caption. The row
  // that sets 0 must change it too.
  if (position != 20) QVERIFY(Control<TResultView>(*window, "lbResult")->Caption() != before);
}

// Pressing the toggle twice must bring back exactly the first justified bytes, not merely a valid
// conversion.
void TMainWindowTest::justifyToggle() {
  const auto window = NewWindow({"QVtFixtureAnsi"});
  UserEdits(Control<TComboBox>(*window, "cbQVFonts"), QStringLiteral("QVtFixtureAnsi"));
  Control<TMemo>(*window, "mmWin")->SetText(kParagraph);
  const std::string justified = Control<TResultView>(*window, "lbResult")->Caption();
  QCOMPARE(Hex(justified), Hex(Converted(*window, true)));

  QTest::mouseClick(Control<QToolButton>(*window, "sbDoJustify"), Qt::LeftButton);
  QVERIFY(!Control<QToolButton>(*window, "sbDoJustify")->isChecked());
  QCOMPARE(Hex(Control<TResultView>(*window, "lbResult")->Caption()),
           Hex(Converted(*window, false)));
  QVERIFY(Control<TResultView>(*window, "lbResult")->Caption() != justified);

  QTest::mouseClick(Control<QToolButton>(*window, "sbDoJustify"), Qt::LeftButton);
  QVERIFY(Control<QToolButton>(*window, "sbDoJustify")->isChecked());
  QCOMPARE(Hex(Control<TResultView>(*window, "lbResult")->Caption()), Hex(justified));
}

// Breaking at spaces reaches the view, justified or not, the status line's command and
// Copy, and the next start keeps it.
void TMainWindowTest::breakAtSpacesToggle() {
  // Full stops and brackets, some of which stand alone at a line's edge between runs.
  const QString text = QStringLiteral("(بيت) من كتاب. ").repeated(30);
  // Not const, because the second half of the test replaces this window with a new one.
  auto window = NewWindow({"QVtFixtureAnsi"});
  UserEdits(Control<TComboBox>(*window, "cbQVFonts"), QStringLiteral("QVtFixtureAnsi"));
  Control<TMemo>(*window, "mmWin")->SetText(text);
  auto* box = Control<QCheckBox>(*window, "cbBreakAtSpaces");
  // The box starts unchecked because init stored the between-runs rule.
  QVERIFY(!box->isChecked());
  const std::string byRuns = Control<TResultView>(*window, "lbResult")->Caption();

  QTest::mouseClick(box, Qt::LeftButton);
  QVERIFY(box->isChecked());
  const std::string atSpaces = Control<TResultView>(*window, "lbResult")->Caption();
  QCOMPARE(Hex(atSpaces), Hex(Converted(*window, true, TBreakRule::AtSpaces)));
  QVERIFY(atSpaces != byRuns);
  // The status line's command must end with the flag that turns on breaking at spaces.
  QVERIFY(
      Control<QLabel>(*window, "lbCommand")->text().endsWith(QLatin1String(" --break-at-spaces")));
  // Justify is turned off while the rule stays at spaces, so the view must follow both settings at
  // once.
  QTest::mouseClick(Control<QToolButton>(*window, "sbDoJustify"), Qt::LeftButton);
  QCOMPARE(Hex(Control<TResultView>(*window, "lbResult")->Caption()),
           Hex(Converted(*window, false, TBreakRule::AtSpaces)));
  // A keystroke converts again only around it, with the same rule.
  Type(Control<TMemo>(*window, "mmWin"), QStringLiteral("كتاب."));
  QCOMPARE(Hex(Control<TResultView>(*window, "lbResult")->Caption()),
           Hex(Converted(*window, false, TBreakRule::AtSpaces)));
  // Copy must carry the caption's bytes under the "#1" format, followed by one terminating NUL.
  QTest::mouseClick(Control<QPushButton>(*window, "sbResultCopy"), Qt::LeftButton);
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
  QVERIFY(offered);
  QCOMPARE(offered->data("#1"),
           QByteArray::fromStdString(Control<TResultView>(*window, "lbResult")->Caption()) +
               QByteArray(1, '\0'));

  // The new window is built before the old one is destroyed. Its checked box can therefore only
  // come from the rule stored when the box was clicked, not from the old window's teardown.
  window = NewWindow({"QVtFixtureAnsi"});
  UserEdits(Control<TComboBox>(*window, "cbQVFonts"), QStringLiteral("QVtFixtureAnsi"));
  Control<TMemo>(*window, "mmWin")->SetText(text);
  box = Control<QCheckBox>(*window, "cbBreakAtSpaces");
  QVERIFY2(box->isChecked(), "the next start breaks at spaces as the last one did");
  QCOMPARE(Control<TResultView>(*window, "lbResult")->Caption(), atSpaces);
  QTest::mouseClick(box, Qt::LeftButton);
  // Unchecking must give back exactly the bytes the first window showed between runs.
  QCOMPARE(Control<TResultView>(*window, "lbResult")->Caption(), byRuns);
  QVERIFY(!Control<QLabel>(*window, "lbCommand")->text().contains(QLatin1String("--break")));
  // Unchecking also stores the rule, which leaves the setting as init would set it for the next
  // test.
  QCOMPARE(StoredBreakRule(), TBreakRule::BetweenRuns);
}

// The view's bytes pinned, so that a fault of the conversion itself cannot hide behind the
// checks that compare the view with ConvertText. The same bytes come from
// zelvar-convert --font-file tests/fonts/QVtFixtureAnsi.ttf --size 8 --width WIDTH --output
// bytes (--no-justify where the toggle is up), WIDTH being the window's line width.
void TMainWindowTest::resultBytes_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("position");
  QTest::addColumn<bool>("justify");
  QTest::addColumn<int>("width");
  QTest::addColumn<QByteArray>("expected");
  // Two lines, the first widened with kashidas (60) where its letters join.
  QTest::newRow("paragraph, justified") << kParagraph << 20 << true << 397
                                        << QByteArray(
                                               "20 BD C4 6A 20 B6 64 83 65 20 BC C7 60 4D 99 64 "
                                               "47 20 BF BB 4D 99 64 47 20 F2 D9 83 A9 64 47 20 "
                                               "86 51 20 C2 B8 64 20 7E BB D7 47 20 BC C7 4D 99 "
                                               "64 47 20 BF BB 4D 99 64 47 20 C2 B8 64 47 20 BC "
                                               "60 A1 9D 48 0D 0A BC C7 B2 88 A1 9D D9 47 20 A5 "
                                               "47 99 A1 9F 64 47 20 83 66 7E 67 47 20 F2 A9 88 "
                                               "A1 9D 66 20 B7 83 6A 47 68 20 7E 84 A9 66 20 B7 "
                                               "83 6A 47 20 BF 6A 7E 64 47");
  // At width 158 the same paragraph breaks into five lines, each line after the first starting
  // after CR LF (0D 0A). No kashida 60 appears, because justify is off.
  QTest::newRow("paragraph, not justified")
      << kParagraph << 45 << false << 158
      << QByteArray(
             "20 BC C7 4D 99 64 47 20 BF BB 4D 99 64 47 20 C2 "
             "B8 64 47 20 BC A1 9D 48 0D 0A 20 BF BB 4D 99 64 "
             "47 20 F2 D9 83 A9 64 47 20 86 51 20 C2 B8 64 20 "
             "7E BB D7 47 0D 0A 20 B7 83 6A 47 20 BF 6A 7E 64 "
             "47 20 BD C4 6A 20 B6 64 83 65 20 BC C7 4D 99 64 "
             "47 0D 0A 20 A5 47 99 A1 9F 64 47 20 83 66 7E 67 "
             "47 20 F2 A9 88 A1 9D 66 20 B7 83 6A 47 68 20 7E "
             "84 A9 66 0D 0A BC C7 B2 88 A1 9D D9 47");
  // Arabic-Indic digits read left to right, a line break of the text, lam-alef ligatures.
  QTest::newRow("digits and ligatures")
      << QStringLiteral("سورة ١١٤ من ٦ آيات\nلا إله إلا الله") << 50 << true << 111
      << QByteArray(
             "20 36 20 BF 60 65 20 31 31 34 20 49 51 C4 60 60 "
             "A1 53 0D 0A 8A 83 6A 42 47 0D 0A C2 B8 64 47 20 "
             "D5 45 47 20 C2 64 45 47 20 D5");
}

void TMainWindowTest::resultBytes() {
  QFETCH(QString, text);
  QFETCH(int, position);
  QFETCH(bool, justify);
  QFETCH(int, width);
  QFETCH(QByteArray, expected);
  // Every setting is made before the text, in the order size, track bar, then toggle.
  const auto window = NewWindow({"QVtFixtureAnsi"});
  UserEdits(Control<TComboBox>(*window, "cbQVFonts"), QStringLiteral("QVtFixtureAnsi"));
  // The bytes above are those of 8 points (11 px).
  UserEdits(Control<TFontSizeComboBox>(*window, "FontSizeComboBox1"), QStringLiteral("8"));
  Control<QSlider>(*window, "TrackBar1")->setValue(position);
  if (!justify) QTest::mouseClick(Control<QToolButton>(*window, "sbDoJustify"), Qt::LeftButton);
  Control<TMemo>(*window, "mmWin")->SetText(text);
  const QSlider* track = Control<QSlider>(*window, "TrackBar1");
  // Pins the line width the bytes were made for. If the window's layout gives the track bar
  // another width, this comparison fails before the bytes do, which points at the layout rather
  // than the conversion.
  QCOMPARE(LineWidthFor(track->width(), track->value()), width);
  QCOMPARE(Hex(Control<TResultView>(*window, "lbResult")->Caption()), expected);
}

// Each row gives what the clipboard holds, whether Paste or Clear is pressed, and the memo and
// glyph bytes expected afterwards.
void TMainWindowTest::clearAndPaste_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<bool>("paste");
  QTest::addColumn<QString>("memo");
  QTest::addColumn<QByteArray>("glyphs");
  QTest::newRow("clear") << "باب" << false << "" << QByteArray();
  QTest::newRow("paste replaces the whole text")
      << "باب" << true << "باب" << QByteArray("86 83 48");
  // The pasted line break stays in the memo, and the result shows it as CR LF between the two
  // glyphs.
  QTest::newRow("paste keeps line breaks") << "ب\nب" << true << "ب\nب" << QByteArray("86 0D 0A 86");
  // Pasting with no text on the clipboard still replaces the typed "بب", leaving an empty memo and
  // an empty result.
  QTest::newRow("paste with no text on the clipboard") << "" << true << "" << QByteArray();
}

void TMainWindowTest::clearAndPaste() {
  QFETCH(QString, clipboard);
  QFETCH(bool, paste);
  QFETCH(QString, memo);
  QFETCH(QByteArray, glyphs);
  const auto window = NewWindow({"QVtFixtureAnsi"});
  UserEdits(Control<TComboBox>(*window, "cbQVFonts"), QStringLiteral("QVtFixtureAnsi"));
  Type(Control<TMemo>(*window, "mmWin"), QStringLiteral("بب"));
  // The typed text must give a caption first, so that the empty result after Clear proves the
  // clearing.
  QVERIFY(!Control<TResultView>(*window, "lbResult")->Caption().empty());
  if (clipboard.isEmpty()) {
    QGuiApplication::clipboard()->clear();
  } else {
    QGuiApplication::clipboard()->setText(clipboard);
  }
  QTest::mouseClick(paste ? Control<QPushButton>(*window, "sbWinPaste")
                          : Control<QPushButton>(*window, "sbWinClear"),
                    Qt::LeftButton);
  QCOMPARE(Control<TMemo>(*window, "mmWin")->Text(), memo);
  QCOMPARE(Hex(Control<TResultView>(*window, "lbResult")->Caption()), glyphs);
}

// Typing in the middle of a long text shows the result's line that the keystroke changed;
// with the option in the result's menu turned off, the result stays where it was read.
void TMainWindowTest::resultFollowsTheEdit() {
  const auto window = NewWindow({"QVtFixtureAnsi"});
  UserEdits(Control<TComboBox>(*window, "cbQVFonts"), QStringLiteral("QVtFixtureAnsi"));
  auto* memo = Control<TMemo>(*window, "mmWin");
  auto* result = Control<TResultView>(*window, "lbResult");
  QString text;
  for (int i = 0; i < 200; ++i) text += QStringLiteral("ب ت\n");
  memo->SetText(text);
  QScrollBar* bar = result->verticalScrollBar();
  // The result must be taller than its viewport, or there would be nothing to scroll.
  QVERIFY(bar->maximum() > 0);
  QAction* follow = window->Files().actFollowEdits;
  // Following the edit is on by default.
  QVERIFY(follow->isChecked());
  for (const bool following : {true, false}) {
    follow->setChecked(following);
    // Each pass starts scrolled to the top, far above the edited line.
    bar->setValue(0);
    memo->SetCursorPosition(4 * 150 + 1);
    const std::string before = result->Caption();
    Type(memo, QStringLiteral("ن"));
    const std::string& after = result->Caption();
    // The first byte where the captions differ. The number of line feeds before it is the 0-based
    // index of the result line that the keystroke changed.
    const auto changed = std::mismatch(before.begin(), before.end(), after.begin()).second;
    const auto line = std::count(after.begin(), changed, '\n');
    QVERIFY(line >= 150);
    if (following) {
      // The changed line must lie wholly inside the viewport: its top at or below the scroll
      // value, and its bottom no lower than the scroll value plus the viewport's height.
      QVERIFY2(line * result->LineHeight() >= bar->value() &&
                   (line + 1) * result->LineHeight() <= bar->value() + result->viewport()->height(),
               qPrintable(QStringLiteral("line %1 at %2").arg(line).arg(bar->value())));
    } else {
      // With following off, the keystroke must not move the scroll bar from the top.
      QCOMPARE(bar->value(), 0);
    }
  }
}

void TMainWindowTest::copy_data() {
  QTest::addColumn<QString>("font");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QByteArray>("codes");
  // The glyph codes as the font's characters: U+F000 + code through a symbol cmap, the
  // Windows-1252 character otherwise (85 is U+2026, 48 is H). Beside them, the codes
  // themselves with a NUL, the same for both kinds of font, lines ending in CR LF.
  QTest::newRow("symbol font") << "QVtFixtureSymbol"
                               << "بب" << QStringLiteral("\uF085\uF048") << QByteArray("85 48 00");
  QTest::newRow("ansi font") << "QVtFixtureAnsi"
                             << "بب" << QStringLiteral("\u2026H") << QByteArray("85 48 00");
  QTest::newRow("two lines") << "QVtFixtureSymbol"
                             << "ب\nب" << QStringLiteral("\uF086\n\uF086")
                             << QByteArray("86 0D 0A 86 00");
  // An empty result gives empty clipboard text, and "#1" holds only the NUL.
  QTest::newRow("empty result") << "QVtFixtureAnsi"
                                << "" << QString() << QByteArray("00");
}

void TMainWindowTest::copy() {
  QFETCH(QString, font);
  QFETCH(QString, typed);
  QFETCH(QString, clipboard);
  QFETCH(QByteArray, codes);
  const auto window = NewWindow({font});
  UserEdits(Control<TComboBox>(*window, "cbQVFonts"), font);
  Control<TMemo>(*window, "mmWin")->SetText(typed);
  // The clipboard is primed with other text, so that in the empty row the empty text proves Copy
  // replaced it.
  QGuiApplication::clipboard()->setText(QStringLiteral("left over"));
  QTest::mouseClick(Control<QPushButton>(*window, "sbResultCopy"), Qt::LeftButton);
  QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
  QVERIFY(offered);
  // Exactly two formats, in this order.
  QCOMPARE(offered->formats(), QStringList({"text/plain", "#1"}));
  QCOMPARE(offered->data("#1").toHex(' ').toUpper(), codes);
}

void TMainWindowTest::lineWidth_data() {
  QTest::addColumn<int>("trackWidth");
  QTest::addColumn<int>("position");
  QTest::addColumn<int>("width");
  // 535 - trunc(15 + 0 * 505 / 60) = 520. At 2: 15 + 1010/60 = 31.83, truncated to 31, giving 504.
  // At 20: 183.33 gives 352. At 55: 477.92 gives 58.
  QTest::newRow("535 at 0") << 535 << 0 << 520;
  QTest::newRow("535 at 2") << 535 << 2 << 504;
  QTest::newRow("535 at 20") << 535 << 20 << 352;
  QTest::newRow("535 at 55") << 535 << 55 << 58;
  // The sum is exactly 120 but rounds just below it with a 64-bit significand; double gives 162.
  QTest::newRow("282 at 25") << 282 << 25 << 163;
  // The sum is -12.5: truncated toward zero.
  QTest::newRow("0 at 55") << 0 << 55 << 12;
}

void TMainWindowTest::lineWidth() {
  QFETCH(int, trackWidth);
  QFETCH(int, position);
  QFETCH(int, width);
  // The same function the window uses, called directly, with no window.
  QCOMPARE(LineWidthFor(trackWidth, position), width);
}

void TMainWindowTest::formResize_data() {
  QTest::addColumn<QSize>("client");
  QTest::addColumn<int>("panel3Height");
  QTest::addColumn<int>("panel1Top");
  QTest::addColumn<int>("panel2Top");
  QTest::addColumn<int>("panel2Height");
  // Each row gives the size of the area above the status line and the panel geometry expected
  // there. Panel1's top is height/2 - 36 in all three rows: 214, 214 and 314. The odd row's extra
  // pixel gives Panel3 and Panel2 one pixel more each and moves Panel2 down by one.
  QTest::newRow("even height") << QSize(608, 500) << 213 << 214 << 286 << 213;
  QTest::newRow("odd height") << QSize(608, 501) << 214 << 214 << 287 << 214;
  QTest::newRow("wide and tall") << QSize(900, 700) << 313 << 314 << 386 << 313;
}

void TMainWindowTest::formResize() {
  QFETCH(QSize, client);
  QFETCH(int, panel3Height);
  QFETCH(int, panel1Top);
  QFETCH(int, panel2Top);
  QFETCH(int, panel2Height);
  const auto window = NewWindow({"QVtFixtureAnsi"});
  UserEdits(Control<TComboBox>(*window, "cbQVFonts"), QStringLiteral("QVtFixtureAnsi"));
  Control<TMemo>(*window, "mmWin")->SetText(kParagraph);
  // The rows give the area above the status line.
  const QSize below(0, Control<QWidget>(*window, "StatusLine")->height());
  window->resize(client + below);
  // A resize on a real window system can arrive later, so the size is polled until it takes
  // effect.
  QTRY_COMPARE(window->size(), client + below);
  const int CW = client.width();

  QCOMPARE(Control<TPanel>(*window, "Panel3")->geometry(), QRect(0, 0, CW, panel3Height));
  QCOMPARE(Control<TPanel>(*window, "Panel1")->geometry(), QRect(0, panel1Top, CW, 73));
  QCOMPARE(Control<TPanel>(*window, "Panel2")->geometry(), QRect(0, panel2Top, CW, panel2Height));
  // Aligned children fill their panel inside its one-pixel bevel.
  QCOMPARE(Control<TPanel>(*window, "Panel4")->geometry(), QRect(1, 1, CW - 2, 126));
  // The memo starts below Panel4, at 1 + 126 = 127. Its height loses those 127 rows and the bottom
  // bevel's one pixel.
  QCOMPARE(Control<TMemo>(*window, "mmWin")->geometry(), QRect(1, 127, CW - 2, panel3Height - 128));
  QCOMPARE(Control<QSlider>(*window, "TrackBar1")->geometry(), QRect(1, 1, CW - 2, 33));
  // Panel5 sits at the bottom of Panel2: 71 high, above the one-pixel bevel, hence panel2Height -
  // 72.
  QCOMPARE(Control<TPanel>(*window, "Panel5")->geometry(), QRect(1, panel2Height - 72, CW - 2, 71));
  // The view fills the space between the track bar (1 + 33 = 34) and Panel5. Its height is
  // Panel2's height less the two bevel pixels, the track bar's 33 and Panel5's 71.
  QCOMPARE(Control<TResultView>(*window, "lbResult")->geometry(),
           QRect(1, 34, CW - 2, panel2Height - 2 - 33 - 71));
  // Right-anchored children keep their designed right gaps.
  const std::pair<QWidget*, int> gaps[] = {
      {Control<QLabel>(*window, "Label2"), 8},
      {Control<QLabel>(*window, "Label3"), 32},
      {Control<QPushButton>(*window, "sbWinPaste"), 303},
      {Control<QPushButton>(*window, "sbWinClear"), 375},
      {Control<QToolButton>(*window, "sbDoJustify"), 226},
      {Control<QLabel>(*window, "Label4"), 8},
      {Control<QLabel>(*window, "Label5"), 32},
      {Control<TComboBox>(*window, "cbQVFonts"), 26},
      {Control<TFontSizeComboBox>(*window, "FontSizeComboBox1"), 174},
      {Control<QLabel>(*window, "Label6"), 8},
      {Control<QLabel>(*window, "Label7"), 33},
      {Control<QPushButton>(*window, "sbResultCopy"), 326},
      {Control<QPushButton>(*window, "sbMinimize"), 398},
      {Control<QPushButton>(*window, "sbExit"), 470}};
  // Each child's right gap must equal its designed value whatever the width, 608 or 900.
  for (const auto& [child, gap] : gaps) QCOMPARE(RightGap(child), gap);
  // The Paste button's top stays at 65 however the window is sized.
  QCOMPARE(Control<QPushButton>(*window, "sbWinPaste")->geometry().top(), 65);
  // The line width follows the window.
  QCOMPARE(Hex(Control<TResultView>(*window, "lbResult")->Caption()),
           Hex(Converted(*window, true)));
}

void TMainWindowTest::failureShownAndWindowGoesOn() {
  // A size list that fails while the window is created.
  class TFailingSizes final : public TFontSizeSource {
   public:
    std::int32_t PixelsPerInch() const override { return 96; }
    std::vector<TFamilyFont> FamilyFonts(const QString&) const override {
      // The exception's message is what the test expects the window to show.
      throw std::runtime_error("no font list today");
    }
  } failing;
  QStringList shown;
  // The previous hook is kept and restored right after show, so that any later failure in this
  // test still fails it.
  const auto keep = ShowFailure;
  ShowFailure = [&](const QString& Message) { shown << Message; };
  TfrmMain window(nullptr, TFontServices{[] { return QStringList{"QVtFixtureAnsi"}; }, &failing});
  window.show();
  ShowFailure = keep;
  // Exactly one failure is shown: the exception's text, unchanged.
  QCOMPARE(shown, QStringList{"no font list today"});
  UserEdits(Control<TComboBox>(window, "cbQVFonts"), QStringLiteral("QVtFixtureAnsi"));
  Type(Control<TMemo>(window, "mmWin"), QStringLiteral("بب"));
  // After the failure the window still converts typed text with the chosen face, giving the same
  // bytes as the "two letters joined" row of typingArabic.
  QCOMPARE(Hex(Control<TResultView>(window, "lbResult")->Caption()), QByteArray("85 48"));
}

QTEST_MAIN(TMainWindowTest)
#include "main_window_test.moc"
