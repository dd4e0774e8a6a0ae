// The main window for daily use: the keyboard (Tab, shortcuts, undo), the first start,
// the status line, the colours of a dark theme and the smallest usable size.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <memory>

#include "combo_box.h"
#include "fake_font_sizes.h"
#include "font_size_combo_box.h"
#include "handler_guard.h"
#include "line_width.h"
#include "main_window.h"
#include "memo.h"
#include "outer_size.h"
#include "qv_families.h"
#include "result_view.h"
#include "status_line.h"
#include "wcag_contrast.h"
#include "window_controls.h"

using namespace zelvar;

namespace {

// Sets only the roles the window's colour checks read: #2b2b2b for the backgrounds and #eeeeee for
// the text roles; every other role keeps QPalette's default.
QPalette DarkPalette() {
  QPalette dark;
  for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base}) {
    dark.setColor(role, QColor(0x2b, 0x2b, 0x2b));
  }
  for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
    dark.setColor(role, QColor(0xee, 0xee, 0xee));
  }
  return dark;
}

// The light counterpart: #efefef for window and button, white for the text box ground, black for
// every text role.
QPalette LightPalette() {
  QPalette light;
  for (auto role : {QPalette::Window, QPalette::Button}) {
    light.setColor(role, QColor(0xef, 0xef, 0xef));
  }
  light.setColor(QPalette::Base, Qt::white);
  for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
    light.setColor(role, Qt::black);
  }
  return light;
}

// Each character goes as a key click with Qt::Key_unknown carrying the character as its text, so
// Arabic letters, which have no Qt key code of their own, reach the widget as typed input.
void Type(QWidget* Widget, const QString& Text) {
  for (const QChar c : Text) {
    QTest::sendKeyEvent(QTest::Click, Widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Lists every item of the box in order, through Count and Item.
QStringList Rows(const TComboBox& Box) {
  QStringList rows;
  for (int i = 0; i < Box.Count(); ++i) rows << Box.Item(i);
  return rows;
}

// The control that has the focus, or the control whose inner part has it.
bool HasFocus(QWidget* Control) {
  // With no focused widget at all, focus is null and the result is false.
  QWidget* focus = QApplication::focusWidget();
  return focus == Control || (focus && Control->isAncestorOf(focus));
}

}  // namespace

class TWindowDailyUseTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void tabMovesFocus();
  void shortcuts_data();
  void shortcuts();
  void escapeLeavesWindowAsItIs();
  void resultRepaintedOnFocus();
  void everyControlDescribed();
  void clearAndPasteUndo_data();
  void clearAndPasteUndo();
  void firstStart_data();
  void firstStart();
  void missingFontsGreyedAfterInstalled();
  void missingFontsGreyFollowsTheme();
  void sizeListFollowsFont();
  void statusLine();
  void statusLineCounts();
  void statusLineFontTroubles();
  void lostCharacters();
  void equivalentCommand_data();
  void equivalentCommand();
  void colours_data();
  void colours();
  void coloursFollowThemeChange();
  void minimumSize();
  void boxesShowWholeLines();
  void desktopFont_data();
  void desktopFont();
  void captionsFitDesktopFont_data();
  void captionsFitDesktopFont();
  void outerSize_data();
  void outerSize();

 private:
  // Fonts is the installed list the window sees; Active also raises the window and waits until it
  // has the keyboard, which the key tests need.
  std::unique_ptr<TfrmMain> NewWindow(const QStringList& Fonts, bool Active = false);

  // Every window built by NewWindow points at this one object, so it must outlive them; as a
  // member it lasts as long as the test object.
  TFakeFontSizes sizes_{QStringLiteral("QVtFixtureAnsi"), QStringLiteral("outline")};
};

void TWindowDailyUseTest::initTestCase() {
  for (const char* name : {"QVtFixtureAnsi.ttf", "QVtFixtureNoKashida.ttf",
                           "QVtFixtureMissingKashida.ttf", "QVtFixtureNegative.otf"}) {
    QVERIFY(QFontDatabase::addApplicationFont(
                QStringLiteral(ZELVAR_FIXTURE_FONTS "/%1").arg(QLatin1String(name))) >= 0);
  }
  // Any failure the window would show to the user becomes a failed test carrying the same message.
  ShowFailure = [](const QString& Message) { QFAIL(qPrintable(Message)); };
}

std::unique_ptr<TfrmMain> TWindowDailyUseTest::NewWindow(const QStringList& Fonts, bool Active) {
  // The lambda holds its own copy of Fonts, so the list stays valid after NewWindow returns.
  auto window =
      std::make_unique<TfrmMain>(nullptr, TFontServices{[Fonts] { return Fonts; }, &sizes_});
  window->show();
  if (Active) {
    window->activateWindow();
    // qFatal ends the whole run at once, because no keyboard check could mean anything without an
    // active window.
    if (!QTest::qWaitForWindowActive(window.get())) qFatal("the window did not become active");
  }
  return window;
}

void TWindowDailyUseTest::tabMovesFocus() {
  const auto window = NewWindow({"QVtFixtureAnsi"}, true);
  auto* memo = Control<TMemo>(*window, "mmWin");
  QVERIFY(HasFocus(memo));
  // Text typed before tabbing, so a Tab wrongly inserted into the box would show in the comparison
  // after the loop.
  Type(memo, QStringLiteral("بب"));
  const QStringList order = {"cbQVFonts",       "FontSizeComboBox1", "sbDoJustify", "cbTarget",
                             "cbBreakAtSpaces", "TrackBar1",         "lbResult",    "sbResultSave",
                             "sbResultCopy",    "sbMinimize",        "sbExit",      "sbFileOpen",
                             "sbWinPaste",      "sbWinClear",        "cbDirection", "mmWin"};
  // Each Tab goes to whatever holds the focus at that moment, so the loop walks the whole cycle of
  // sixteen stops and must end back in mmWin.
  for (const QString& name : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY2(HasFocus(Control<QWidget>(*window, qPrintable(name))), qPrintable(name));
  }
  QCOMPARE(memo->Text(), QStringLiteral("بب"));  // no TAB went into the text
  // Backtab from mmWin must step back one stop, to cbDirection, the last control before it in the
  // order above.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QVERIFY(HasFocus(Control<QWidget>(*window, "cbDirection")));
}

void TWindowDailyUseTest::shortcuts_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("button");
  // Key and modifiers are stored as int so QFETCH can read them; the button column names the
  // control whose clicked signal the key must fire.
  QTest::newRow("Ctrl+L clears") << int(Qt::Key_L) << int(Qt::ControlModifier) << "sbWinClear";
  QTest::newRow("Ctrl+Shift+Delete clears")
      << int(Qt::Key_Delete) << int(Qt::ControlModifier | Qt::ShiftModifier) << "sbWinClear";
  QTest::newRow("Ctrl+J justifies") << int(Qt::Key_J) << int(Qt::ControlModifier) << "sbDoJustify";
  QTest::newRow("Ctrl+Q quits") << int(Qt::Key_Q) << int(Qt::ControlModifier) << "sbExit";
}

void TWindowDailyUseTest::shortcuts() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, button);
  const auto window = NewWindow({"QVtFixtureAnsi"}, true);
  auto* memo = Control<TMemo>(*window, "mmWin");
  Type(memo, QStringLiteral("بب"));
  auto* target = Control<QAbstractButton>(*window, qPrintable(button));
  QSignalSpy clicked(target, &QAbstractButton::clicked);
  // The state before the key, so the justify row can check that the key toggled it.
  const bool justified = Control<QToolButton>(*window, "sbDoJustify")->isChecked();
  // Ctrl+Q would end the test program: the button's click is what the key must reach.
  if (button == QLatin1String("sbExit")) disconnect(target, nullptr, window.get(), nullptr);
  // The key goes to the text box, so each shortcut must reach its button from there.
  QTest::keyClick(memo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  // Exactly one click: a key that fired its button twice would fail here as well as one that fired
  // nothing.
  QCOMPARE(clicked.count(), 1);
  if (button == QLatin1String("sbWinClear")) QCOMPARE(memo->Text(), QString());
  if (button == QLatin1String("sbDoJustify")) {
    QCOMPARE(Control<QToolButton>(*window, "sbDoJustify")->isChecked(), !justified);
  }
  // Ctrl+C on the result copies there, the text box keeps its own Ctrl+C.
  if (button == QLatin1String("sbExit")) {
    // Runs only in the Ctrl+Q row, so this check is made once per test run.
    auto* result = Control<TResultView>(*window, "lbResult");
    result->setFocus();
    QSignalSpy copied(Control<QPushButton>(*window, "sbResultCopy"), &QPushButton::clicked);
    // With the result focused, Ctrl+C must click sbResultCopy exactly once.
    QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copied.count(), 1);
  }
}

void TWindowDailyUseTest::escapeLeavesWindowAsItIs() {
  const auto window = NewWindow({"QVtFixtureAnsi"}, true);
  auto* memo = Control<TMemo>(*window, "mmWin");
  Type(memo, QStringLiteral("بب"));
  // Escape in the text box must neither hide nor minimize the window nor touch the typed text.
  QTest::keyClick(memo, Qt::Key_Escape);
  QVERIFY(window->isVisible());
  QVERIFY(!window->isMinimized());
  QCOMPARE(memo->Text(), QStringLiteral("بب"));
}

// Counts the paint events of one widget.
class TPaintCounter : public QObject {
 public:
  // Public so the test can read it and reset it between steps.
  int Paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++Paints;
    // Returning false passes every event on, so counting never stops the widget from painting.
    return false;
  }
};

void TWindowDailyUseTest::resultRepaintedOnFocus() {
  // The focus frame, which says where Ctrl+C copies the result, comes and goes with the
  // focus: the view's area is drawn again each time.
  const auto window = NewWindow({"QVtFixtureAnsi"}, true);
  auto* result = Control<TResultView>(*window, "lbResult");
  TPaintCounter counter;
  // A scroll area draws its content on the viewport, so that is where the paint events arrive.
  result->viewport()->installEventFilter(&counter);
  // Paints queued by showing the window are flushed first, so after the reset only paints caused
  // by the focus change are counted.
  QCoreApplication::processEvents();
  counter.Paints = 0;
  result->setFocus(Qt::TabFocusReason);
  // The repaint arrives through the event loop, so QTRY keeps processing events until the count
  // rises or the timeout passes.
  QTRY_VERIFY(counter.Paints > 0);
  counter.Paints = 0;
  Control<TMemo>(*window, "mmWin")->setFocus(Qt::TabFocusReason);
  QTRY_VERIFY(counter.Paints > 0);
}

void TWindowDailyUseTest::everyControlDescribed() {
  const auto window = NewWindow({"QVtFixtureAnsi"});
  for (const char* name :
       {"mmWin", "cbDirection", "cbQVFonts", "FontSizeComboBox1", "sbDoJustify", "cbTarget",
        "cbBreakAtSpaces", "TrackBar1", "lbResult", "sbWinPaste", "sbWinClear", "sbFileOpen",
        "sbResultCopy", "sbResultSave", "sbMinimize", "sbExit"}) {
    auto* control = Control<QWidget>(*window, name);
    // Each of the sixteen controls needs an accessible name, a tooltip and a place in the Tab
    // chain.
    QVERIFY2(!control->accessibleName().isEmpty(), name);
    QVERIFY2(!control->toolTip().isEmpty(), name);
    QVERIFY2(control->focusPolicy() & Qt::TabFocus, name);
  }
  // The justify button has no text: its name and tooltip say what it does and its key.
  QVERIFY(
      Control<QToolButton>(*window, "sbDoJustify")->toolTip().contains(QLatin1String("Ctrl+J")));
}

void TWindowDailyUseTest::clearAndPasteUndo_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("after");
  // Clear leaves the box empty.
  QTest::newRow("clear") << "sbWinClear"
                         << "";
  // Paste leaves exactly the clipboard's text in the box, with none of the four letters typed
  // before.
  QTest::newRow("paste") << "sbWinPaste"
                         << "باب";
}

// Clear and Paste as a typist uses them: the keyboard stays in the text box, Ctrl+Z takes
// the step back with the caret where it was, and the next letter goes there.
void TWindowDailyUseTest::clearAndPasteUndo() {
  QFETCH(QString, button);
  QFETCH(QString, after);
  const auto window = NewWindow({"QVtFixtureAnsi"}, true);
  auto* memo = Control<TMemo>(*window, "mmWin");
  auto* result = Control<TResultView>(*window, "lbResult");
  // After the four letters the caret sits at 4; in right-to-left text Right moves toward the
  // start, so the two presses below bring it to 2.
  Type(memo, QStringLiteral("ببتت"));
  QTest::keyClick(memo, Qt::Key_Right);
  QTest::keyClick(memo, Qt::Key_Right);
  // Kept to check that undo also brings the result back to what it showed before the click.
  const std::string before = result->Caption();
  QGuiApplication::clipboard()->setText(QStringLiteral("باب"));
  QTest::mouseClick(Control<QPushButton>(*window, qPrintable(button)), Qt::LeftButton);
  QCOMPARE(memo->Text(), after);
  QVERIFY(HasFocus(memo));
  // Sent to whatever has the focus, so the undo also proves the click left the keyboard in the
  // text box.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(memo->Text(), QStringLiteral("ببتت"));
  QCOMPARE(result->Caption(), before);
  // Ctrl+Shift+Z redoes the click.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(memo->Text(), after);
  // Undo once more; with no selection and the caret at 2, the next letter must go between the two
  // pairs.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(!memo->HasSelection());
  QCOMPARE(memo->CursorPosition(), 2);
  Type(QApplication::focusWidget(), QStringLiteral("ن"));
  // The letter lands at position 2, between the first pair and the second.
  QCOMPARE(memo->Text(), QStringLiteral("ببنتت"));
}

void TWindowDailyUseTest::firstStart_data() {
  QTest::addColumn<QStringList>("installed");
  QTest::addColumn<QString>("font");
  // The kDefaultFamily row: when it is installed it is chosen, ahead of the other QV font and the
  // bundled one.
  QTest::newRow("default installed")
      << QStringList{"Arial", kBundledFamily, "QVtFixtureAnsi", kDefaultFamily} << kDefaultFamily;
  // Without kDefaultFamily, an installed QV font of the user's wins over kBundledFamily, though
  // the bundled one is also installed.
  QTest::newRow("no default: the user's QV font before the bundled one")
      << QStringList{"Arial", "QVtFixtureAnsi", kBundledFamily} << "QVtFixtureAnsi";
  QTest::newRow("a designed name installed")
      << QStringList{"QVtKemra", kBundledFamily} << "QVtKemra";
  // Arial is never chosen; with no other QV font the bundled one is.
  QTest::newRow("no QV font: the bundled one")
      << QStringList{"Arial", kBundledFamily} << kBundledFamily;
}

void TWindowDailyUseTest::firstStart() {
  QFETCH(QStringList, installed);
  QFETCH(QString, font);
  // Sizes are faked for the font the row expects, so that font's size list is not empty.
  const TFakeFontSizes sizes(font, QStringLiteral("outline"));
  TfrmMain window(nullptr, TFontServices{[installed] { return installed; }, &sizes});
  window.show();
  QCOMPARE(Control<TComboBox>(window, "cbQVFonts")->Text(), font);
  QCOMPARE(Control<TFontSizeComboBox>(window, "FontSizeComboBox1")->Text(), QStringLiteral("12"));
  QVERIFY(Control<TFontSizeComboBox>(window, "FontSizeComboBox1")->Count() > 0);
  // The view measures in what the boxes show, from the start.
  auto* result = Control<TResultView>(window, "lbResult");
  // 12 points at 96 dpi is 12 × 96 / 72 = 16 px, the pixel size the view must measure in.
  QCOMPARE(result->Font().family(), font);
  QCOMPARE(result->Font().pixelSize(), 16);
}

void TWindowDailyUseTest::missingFontsGreyedAfterInstalled() {
  // Arial is left out of the list; the three installed QV fonts come first, in the order the next
  // line checks.
  const auto window = NewWindow({"Arial", "QVtFixtureAnsi", kBundledFamily, "QVtKemra"});
  auto* fonts = Control<TComboBox>(*window, "cbQVFonts");
  const QStringList rows = Rows(*fonts);
  QCOMPARE(rows.mid(0, 3), (QStringList{kBundledFamily, "QVtKemra", "QVtFixtureAnsi"}));
  QCOMPARE(rows.size(), 3 + 14);  // the 14 designed names not installed follow
  for (int i = 0; i < rows.size(); ++i) {
    const bool installed = i < 3;
    // Installed rows carry true in kInstalledRole and no foreground colour; every other row has a
    // foreground colour of its own.
    QCOMPARE(fonts->itemData(i, kInstalledRole).toBool(), installed);
    QCOMPARE(fonts->itemData(i, Qt::ForegroundRole).isValid(), !installed);
  }
  QVERIFY(rows.contains(QStringLiteral("QVtTArvelBold")));
}

void TWindowDailyUseTest::missingFontsGreyFollowsTheme() {
  const QPalette saved = QApplication::palette();
  QPalette light = LightPalette();
  // The grey of missing rows comes from the palette's disabled Text colour, so each palette here
  // gets a distinct one that can be recognised.
  light.setColor(QPalette::Disabled, QPalette::Text, QColor(0xa0, 0xa0, 0xa0));
  QPalette dark = DarkPalette();
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x70, 0x70, 0x70));
  QApplication::setPalette(light);
  const auto window = NewWindow({"QVtFixtureAnsi"});
  auto* fonts = Control<TComboBox>(*window, "cbQVFonts");
  const auto greys = [&] {
    QSet<QRgb> colours;
    for (int i = 1; i < fonts->Count(); ++i) {  // row 0 is the installed font
      colours << fonts->itemData(i, Qt::ForegroundRole).value<QColor>().rgb();
    }
    return colours;
  };
  QCOMPARE(fonts->itemData(0, kInstalledRole).toBool(), true);
  // Every missing row shares the one light-theme grey.
  QCOMPARE(greys(), QSet<QRgb>{QColor(0xa0, 0xa0, 0xa0).rgb()});
  // Light to dark, as a desktop switches themes; the light grey would be all but as bright
  // as the dark theme's text.
  QApplication::setPalette(dark);
  // Lets the palette-change event reach the window before the rows are read.
  QCoreApplication::processEvents();
  QCOMPARE(greys(), QSet<QRgb>{QColor(0x70, 0x70, 0x70).rgb()});
  // A palette given to the window alone, as a style may.
  QPalette own = window->palette();
  // A palette on the window overrides the application's; the rows are read right after setPalette
  // with no event processing, so the window must recolour them at once.
  own.setColor(QPalette::Disabled, QPalette::Text, QColor(0x60, 0x50, 0x40));
  window->setPalette(own);
  QCOMPARE(greys(), QSet<QRgb>{QColor(0x60, 0x50, 0x40).rgb()});
  // The installed row still has no foreground colour of its own.
  QCOMPARE(fonts->itemData(0, Qt::ForegroundRole).isValid(), false);
  QApplication::setPalette(saved);
}

void TWindowDailyUseTest::sizeListFollowsFont() {
  // Two families with sizes of their own: the list is rebuilt as the font changes.
  const TFakeFontSizes sizes(QStringLiteral("QVtFixtureAnsi"), QStringLiteral("10 14"));
  TfrmMain window(nullptr,
                  TFontServices{[] {
                                  return QStringList{"QVtFixtureNoKashida", "QVtFixtureAnsi"};
                                },
                                &sizes});
  window.show();
  auto* fonts = Control<TComboBox>(window, "cbQVFonts");
  auto* size = Control<TFontSizeComboBox>(window, "FontSizeComboBox1");
  QCOMPARE(fonts->Text(), QStringLiteral("QVtFixtureNoKashida"));
  QCOMPARE(size->Count(), 0);
  fonts->setCurrentIndex(fonts->IndexOf(QStringLiteral("QVtFixtureAnsi")));
  // setCurrentIndex does not emit activated, which is the user's signal, so the test emits it as a
  // user's pick would.
  emit fonts->activated(fonts->currentIndex());
  QCOMPARE(size->FontName, QStringLiteral("QVtFixtureAnsi"));
  // The two sizes 10 and 14 faked for QVtFixtureAnsi.
  QCOMPARE(size->Count(), 2);
}

void TWindowDailyUseTest::statusLine() {
  const auto window = NewWindow({"QVtFixtureAnsi"});
  auto* slider = Control<QSlider>(*window, "TrackBar1");
  slider->setValue(30);
  const QString facts = Control<QLabel>(*window, "lbStatus")->text();
  const QString command = Control<QLabel>(*window, "lbCommand")->text();
  // LineWidthFor turns the slider's pixel width and value into the line width, and both the status
  // text and the command must show that same number.
  const int width = LineWidthFor(slider->width(), 30);
  QVERIFY2(facts.contains(QString::number(width)), qPrintable(facts));
  QVERIFY2(facts.contains(QStringLiteral("16 بكسل")), qPrintable(facts));
  // At the default 12 points, 96 dpi and justification on, the command has no --dpi and no
  // --no-justify.
  QCOMPARE(command,
           QStringLiteral("zelvar-convert --font QVtFixtureAnsi --size 12 --width %1").arg(width));
  // Clicking the justify button turns justification off, and the command must then end with
  // --no-justify.
  QTest::mouseClick(Control<QToolButton>(*window, "sbDoJustify"), Qt::LeftButton);
  QVERIFY(Control<QLabel>(*window, "lbCommand")->text().endsWith(QLatin1String(" --no-justify")));
}

void TWindowDailyUseTest::statusLineCounts() {
  const auto window = NewWindow({"QVtFixtureAnsi"});
  auto* facts = Control<QLabel>(*window, "lbStatus");
  // The count of characters turned into spaces only appears once there is something to count.
  QVERIFY(!facts->text().contains(QStringLiteral("مسافات")));
  // Two CJK characters become spaces; a superscript alef and a Quranic mark are left out.
  Control<TMemo>(*window, "mmWin")->SetText(QStringLiteral("ب中ب文 ب\u0670ب\u06D6"));
  // The two CJK characters are counted as turned into spaces.
  QVERIFY2(facts->text().contains(QStringLiteral("حروف صارت مسافات: 2")),
           qPrintable(facts->text()));
  // The superscript alef and the Quranic mark are counted as dropped.
  QVERIFY2(facts->text().contains(QStringLiteral("علامات حُذفت: 2")), qPrintable(facts->text()));
}

void TWindowDailyUseTest::statusLineFontTroubles() {
  const auto window = NewWindow({"QVtFixtureMissingKashida"});
  auto* facts = Control<QLabel>(*window, "lbStatus");
  // A font without a kashida glyph gets a warning on the status line while justifying.
  QVERIFY2(facts->text().contains(QStringLiteral("لا كشيدة")), qPrintable(facts->text()));
  // Unjustified lines need no kashida: nothing to warn of.
  QTest::mouseClick(Control<QToolButton>(*window, "sbDoJustify"), Qt::LeftButton);
  QVERIFY(!facts->text().contains(QStringLiteral("لا كشيدة")));

  // A font whose advances were clamped says how many, as the command line does: its
  // letters' advances are negative (not, as Qt's cache of design advances would have them
  // from 16 px on, wider than eight ems).
  const auto hostile = NewWindow({"QVtFixtureNegative"});
  // The status line of the font with negative advances, which the checks below read.
  const QString said = Control<QLabel>(*hostile, "lbStatus")->text();
  // The clamped-advance message appears, but not the eight-ems message, and not the kashida
  // warning either.
  QVERIFY2(said.contains(QStringLiteral("سالب فعُدّ 0 بكسل")), qPrintable(said));
  QVERIFY2(!said.contains(QStringLiteral("ثمانية أمثال")), qPrintable(said));
  QVERIFY2(!said.contains(QStringLiteral("لا كشيدة")), qPrintable(said));
}

void TWindowDailyUseTest::lostCharacters() {
  // Plain Arabic letters lose nothing, so the result is empty.
  QCOMPARE(LostCharacters(QStringLiteral("بب")), QString());
  const QString lost = LostCharacters(QStringLiteral("中ب中\u0670文\u0670"));
  // Each character is listed once, though 中 and U+0670 each occur twice; a dropped mark is shown
  // on a dotted circle (U+25CC) so it is visible, and the group of spaced characters comes first,
  // then a newline, then the group of dropped marks.
  QCOMPARE(lost, QStringLiteral("صارت مسافات: U+4E2D 中، U+6587 文\nحُذفت: U+0670 \u25CC\u0670"));
  // A hamza composed into the alef before it is not lost; after a beh it is.
  QCOMPARE(LostCharacters(QStringLiteral("\u0627\u0654")), QString());
  QCOMPARE(LostCharacters(QStringLiteral("\u0627\u0654\u0628\u0654")),
           QStringLiteral("حُذفت: U+0654 \u25CC\u0654"));
}

void TWindowDailyUseTest::equivalentCommand_data() {
  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("dpi");
  QTest::addColumn<bool>("justify");
  QTest::addColumn<bool>("atSpaces");
  QTest::addColumn<QString>("command");
  // 96 dpi needs no --dpi option, and justification, being on, needs no option either.
  QTest::newRow("96 dpi, justified") << "QVZelvarNaskh" << 96 << true << false
                                     << "zelvar-convert --font QVZelvarNaskh --size 14 --width 300";
  QTest::newRow("other dpi, not justified")
      << "QVtKemra" << 120 << false << false
      << "zelvar-convert --font QVtKemra --size 14 --width 300 --dpi 120 --no-justify";
  // The shell quoting: the single quote closes the quoted part, \' adds a literal quote, and a new
  // quote reopens it, giving 'QV It'\''s Mine'.
  QTest::newRow("a name the shell would split")
      << "QV It's Mine" << 96 << true << false
      << "zelvar-convert --font 'QV It'\\''s Mine' --size 14 --width 300";
  // --break-at-spaces comes after --no-justify.
  QTest::newRow("breaking at spaces")
      << "QVtKemra" << 96 << false << true
      << "zelvar-convert --font QVtKemra --size 14 --width 300 --no-justify --break-at-spaces";
}

void TWindowDailyUseTest::equivalentCommand() {
  QFETCH(QString, family);
  QFETCH(int, dpi);
  QFETCH(bool, justify);
  QFETCH(bool, atSpaces);
  QFETCH(QString, command);
  // EquivalentCommand works from the facts alone, so no window is needed.
  TStatusFacts facts;
  facts.Family = family;
  facts.Points = 14;
  facts.LineWidth = 300;
  facts.Dpi = dpi;
  facts.Justify = justify;
  facts.BreakAtSpaces = atSpaces;
  QCOMPARE(EquivalentCommand(facts), command);
}

void TWindowDailyUseTest::colours_data() {
  QTest::addColumn<QPalette>("palette");
  QTest::addColumn<bool>("maroon");
  QTest::newRow("light: the designed maroon") << LightPalette() << true;
  QTest::newRow("dark: a readable colour") << DarkPalette() << false;
}

void TWindowDailyUseTest::colours() {
  QFETCH(QPalette, palette);
  QFETCH(bool, maroon);
  const QPalette saved = QApplication::palette();
  QApplication::setPalette(palette);
  const auto window = NewWindow({"QVtFixtureAnsi"});
  const QColor ground = window->palette().color(QPalette::Window);
  for (const char* name : {"Label3", "Label5", "Label7"}) {
    const QColor text = Control<QLabel>(*window, name)->palette().color(QPalette::WindowText);
    // 4.5:1 is the WCAG AA minimum for normal text, measured against the window's own ground.
    QVERIFY2(Contrast(text, ground) >= 4.5, name);
    // Only the light palette keeps the designed maroon #800000; under the dark one the labels take
    // another, readable colour.
    QCOMPARE(text == QColor(0x80, 0x00, 0x00), maroon);
  }
  const QImage icon =
      Control<QToolButton>(*window, "sbDoJustify")->icon().pixmap(QSize(20, 15)).toImage();
  QVERIFY(Contrast(icon.pixelColor(8, 2), ground) >= 4.5);
  QApplication::setPalette(saved);
}

void TWindowDailyUseTest::coloursFollowThemeChange() {
  const QPalette saved = QApplication::palette();
  QApplication::setPalette(LightPalette());
  const auto window = NewWindow({"QVtFixtureAnsi"});
  // The theme changes after the window is built; the events processed next must carry the change
  // to its labels and icon.
  QApplication::setPalette(DarkPalette());
  QCoreApplication::processEvents();
  const QColor ground = window->palette().color(QPalette::Window);
  QCOMPARE(ground, QColor(0x2b, 0x2b, 0x2b));
  QVERIFY(Contrast(Control<QLabel>(*window, "Label5")->palette().color(QPalette::WindowText),
                   ground) >= 4.5);
  const QImage icon =
      Control<QToolButton>(*window, "sbDoJustify")->icon().pixmap(QSize(20, 15)).toImage();
  QVERIFY(Contrast(icon.pixelColor(8, 2), ground) >= 4.5);
  QApplication::setPalette(saved);
}

void TWindowDailyUseTest::minimumSize() {
  const auto window = NewWindow({"QVtFixtureAnsi"});
  // A resize below the minimum is held at the minimum, so the width stays at 537 or more.
  window->resize(200, 150);
  QVERIFY(window->width() >= 537);
  window->resize(window->minimumSize());
  QCoreApplication::processEvents();
  const QRect inside = window->rect();
  for (const char* name : {"sbWinPaste", "sbWinClear", "sbFileOpen", "cbDirection", "sbResultCopy",
                           "sbResultSave", "sbMinimize", "sbExit", "cbQVFonts", "FontSizeComboBox1",
                           "sbDoJustify", "Label3", "Label5", "Label7", "lbCommand"}) {
    auto* control = Control<QWidget>(*window, name);
    // Controls sit in nested panels, so each one's top-left is mapped into window coordinates
    // before it is compared with the window's rect.
    const QRect bounds(control->mapTo(window.get(), QPoint(0, 0)), control->size());
    QVERIFY2(inside.contains(bounds), name);
  }
  // The text box and the result keep room for a line of text each.
  QVERIFY(Control<TMemo>(*window, "mmWin")->height() >= 40);
  // The result keeps room for at least one whole line.
  QVERIFY(Control<TResultView>(*window, "lbResult")->height() >=
          Control<TResultView>(*window, "lbResult")->LineHeight());
}

// Neither the text box nor the result cuts its bottom line in half, at the designed size
// or any other, with a font of any line height.
void TWindowDailyUseTest::boxesShowWholeLines() {
  const auto window = NewWindow({"QVtFixtureAnsi"});
  auto* memo = Control<TMemo>(*window, "mmWin");
  auto* result = Control<TResultView>(*window, "lbResult");
  QString text;
  // Sixty lines make both boxes overflow, so a bottom line could be cut at any height.
  for (int i = 0; i < 60; ++i) text += QStringLiteral("ب ت ث\n");
  memo->SetText(text);
  // Three window sizes, each different, to check the heights at more than one size.
  for (const QSize& size : {QSize(608, 534), QSize(700, 611), QSize(655, 577)}) {
    window->resize(size);
    QTRY_COMPARE(window->size(), size);
    const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    // The text box may have 8 px beyond whole lines: with a 20 px line height, 208 passes and 210
    // fails.
    QVERIFY2((memo->viewport()->height() - 8) % memo->LineHeight() == 0, qPrintable(at));
    QVERIFY2(memo->viewport()->height() >= memo->LineHeight(), qPrintable(at));
    // The result's viewport must be an exact multiple of its line height.
    QVERIFY2(result->viewport()->height() % result->LineHeight() == 0, qPrintable(at));
    QVERIFY2(result->viewport()->height() >= result->LineHeight(), qPrintable(at));
  }
}

void TWindowDailyUseTest::desktopFont_data() {
  QTest::addColumn<int>("desktopPixels");
  QTest::addColumn<int>("windowPixels");
  QTest::addColumn<int>("instructionPixels");
  // A desktop font smaller than designed does not shrink the window: it keeps its 11 px text and
  // 13 px instruction.
  QTest::newRow("smaller than designed: the designed sizes") << 8 << 11 << 13;
  QTest::newRow("as designed") << 11 << 11 << 13;
  // A larger desktop font scales both in proportion: 22 px gives 22 px text and 13 × 22 / 11 = 26
  // px for the instruction.
  QTest::newRow("larger: the desktop's, in proportion") << 22 << 22 << 26;
}

void TWindowDailyUseTest::desktopFont() {
  QFETCH(int, desktopPixels);
  QFETCH(int, windowPixels);
  QFETCH(int, instructionPixels);
  const QFont saved = QApplication::font();
  QFont desktop = saved;
  desktop.setPixelSize(desktopPixels);
  QApplication::setFont(desktop);
  const auto window = NewWindow({"QVtFixtureAnsi"});
  // The font is restored as soon as the window is built, so the window must have taken the desktop
  // font while it was being constructed.
  QApplication::setFont(saved);
  QCOMPARE(window->font().family(), desktop.family());
  QCOMPARE(window->font().pixelSize(), windowPixels);
  QCOMPARE(Control<QLabel>(*window, "Label5")->font().pixelSize(), instructionPixels);
}

void TWindowDailyUseTest::captionsFitDesktopFont_data() {
  QTest::addColumn<QFont>("desktop");
  QFont font = QApplication::font();
  font.setPixelSize(11);
  QTest::newRow("11 px, as designed") << font;
  font.setPixelSize(16);
  QTest::newRow("16 px") << font;
  font.setPixelSize(22);
  QTest::newRow("22 px") << font;
  // As QT_FONT_DPI=192 makes a 12 pt desktop font.
  font.setPointSize(24);
  QTest::newRow("24 pt") << font;
}

// Whatever the desktop's font size, each caption has the room its text needs, inside its
// panel and clear of every other control there, at the smallest window and at the default
// one; and the text box and the result keep a line each.
void TWindowDailyUseTest::captionsFitDesktopFont() {
  QFETCH(QFont, desktop);
  const QFont saved = QApplication::font();
  QApplication::setFont(desktop);
  const auto window = NewWindow({"QVtFixtureAnsi"});
  QApplication::setFont(saved);
  const QSize defaultSize = window->size();
  // Each caption is checked at both the smallest window and the default one.
  for (const QSize size : {window->minimumSize(), defaultSize}) {
    window->resize(size);
    QCoreApplication::processEvents();
    QCOMPARE(window->size(), size);
    const QString where = QStringLiteral("at %1x%2: ").arg(size.width()).arg(size.height());
    for (const char* name : {"Label2", "Label3", "Label4", "Label5", "Label6", "Label7"}) {
      auto* label = Control<QLabel>(*window, name);
      const QRect bounds = label->geometry();
      const QString what = where + QLatin1String(name);
      // A wrapping label needs its height at the width it has; any other label needs its whole
      // size hint.
      if (label->wordWrap()) {
        QVERIFY2(label->heightForWidth(bounds.width()) <= bounds.height(), qPrintable(what));
      } else {
        QVERIFY2(label->sizeHint().width() <= bounds.width(), qPrintable(what));
        QVERIFY2(label->sizeHint().height() <= bounds.height(), qPrintable(what));
      }
      auto* panel = label->parentWidget();
      QVERIFY2(panel->contentsRect().contains(bounds), qPrintable(what));
      // Only the label's siblings in the same panel are checked for overlap.
      for (QWidget* other : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The design sets the instruction's top row on the banner's last one.
        if (other == label || !other->isVisible() || other->objectName() == "Image1") continue;
        QVERIFY2(!other->geometry().intersects(bounds),
                 qPrintable(what + QStringLiteral(" runs into ") + other->objectName()));
      }
      // The panel itself must lie wholly inside the window.
      QVERIFY2(window->rect().contains(QRect(panel->mapTo(window.get(), QPoint()), panel->size())),
               qPrintable(what));
    }
    QVERIFY(Control<TMemo>(*window, "mmWin")->height() >= 40);
    QVERIFY(Control<TResultView>(*window, "lbResult")->height() >=
            Control<TResultView>(*window, "lbResult")->LineHeight());
  }
}

void TWindowDailyUseTest::outerSize_data() {
  QTest::addColumn<QSize>("current");
  QTest::addColumn<QSize>("frame");
  QTest::addColumn<QSize>("inner");  // invalid: no correction
  QTest::newRow("frame known: inner made smaller by it")
      << QSize(608, 534) << QSize(2, 25) << QSize(606, 509);
  // A zero frame means the frame is not known yet, so no correction is made.
  QTest::newRow("no frame yet: wait") << QSize(608, 534) << QSize(0, 0) << QSize();
  // A current size other than 608×534 means the user has resized the window, so it is left as it
  // is.
  QTest::newRow("resized by the user: leave it") << QSize(700, 534) << QSize(2, 25) << QSize();
}

void TWindowDailyUseTest::outerSize() {
  QFETCH(QSize, current);
  QFETCH(QSize, frame);
  QFETCH(QSize, inner);
  // The first argument is the window's designed outer size; an empty optional becomes an invalid
  // QSize, which matches the rows with no correction.
  const std::optional<QSize> corrected = InnerSizeForOuter(QSize(608, 534), current, frame);
  QCOMPARE(corrected.value_or(QSize()), inner);
}

QTEST_MAIN(TWindowDailyUseTest)
#include "window_daily_use_test.moc"
