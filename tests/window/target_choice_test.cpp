// The target program beside the font and size: the view measures as the chosen program
// does, the status line says so and whether the choice matters for the font, and the
// choice is kept for the next start.
#include <QComboBox>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>
#include <QtTest>
#include <memory>
#include <optional>
#include <string>

#include "combo_box.h"
#include "fake_font_sizes.h"
#include "font_size_combo_box.h"
#include "ft_font.h"
#include "handler_guard.h"
#include "kept_settings.h"
#include "main_window.h"
#include "result_view.h"
#include "status_line.h"
#include "window_controls.h"

using namespace zelvar;

namespace {

QString FixturePath(const QString& Family) {
  return QStringLiteral(ZELVAR_FIXTURE_FONTS "/%1.ttf").arg(Family);
}

void Choose(const TfrmMain& Window, TMeasureTarget Target) {
  auto* box = Control<QComboBox>(Window, "cbTarget");
  box->setCurrentIndex(box->findData(QString::fromLatin1(MeasureTargetName(Target))));
}

}  // namespace

class TTargetChoiceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void viewMeasuresAsTheChosenTarget();
  void choiceKeptForTheNextStart();
  void tooltipSaysWhetherTheChoiceMatters_data();
  void tooltipSaysWhetherTheChoiceMatters();

 private:
  // A window on Family at Points points.
  std::unique_ptr<TfrmMain> NewWindow(const QString& Family, int Points);

  TFakeFontSizes sizes_{QStringLiteral("QVtFixtureUnhinted"), QStringLiteral("outline")};
};

void TTargetChoiceTest::initTestCase() {
  for (const char* name : {"QVtFixtureAnsi", "QVtFixtureSymbol", "QVtFixtureUnhinted"}) {
    QVERIFY(QFontDatabase::addApplicationFont(FixturePath(QLatin1String(name))) >= 0);
  }
  ShowFailure = [](const QString& Message) { QFAIL(qPrintable(Message)); };
}

// Each case starts as a first start does, on Windows.
void TTargetChoiceTest::init() { StoreTarget(TMeasureTarget::Windows); }

std::unique_ptr<TfrmMain> TTargetChoiceTest::NewWindow(const QString& Family, int Points) {
  auto window = std::make_unique<TfrmMain>(
      nullptr, TFontServices{[Family] { return QStringList{Family}; }, &sizes_});
  window->show();
  auto* size = Control<TFontSizeComboBox>(*window, "FontSizeComboBox1");
  size->lineEdit()->setText(QString::number(Points));
  emit size->lineEdit()->textEdited(size->lineEdit()->text());
  emit size->lineEdit()->editingFinished();
  return window;
}

// At 9 points (12 px) Wine's auto-hinter moves many of the unhinted fixture's advances:
// the view must measure, and so break lines, as the command line does for the same target.
void TTargetChoiceTest::viewMeasuresAsTheChosenTarget() {
  const auto window = NewWindow(QStringLiteral("QVtFixtureUnhinted"), 9);
  const auto* view = Control<TResultView>(*window, "lbResult");
  QCOMPARE(view->MeasureFont().pixelSize(), 12);
  for (const TMeasureTarget target : {TMeasureTarget::Wine, TMeasureTarget::Windows}) {
    Choose(*window, target);
    const std::string name(MeasureTargetName(target));
    std::string error;
    const std::optional<FtFont> ft = FtFont::FromFile(
        FixturePath(QStringLiteral("QVtFixtureUnhinted")).toStdString(), 0, 12, &error, target);
    QVERIFY2(ft, error.c_str());
    QCOMPARE(view->MeasureFont().target(), target);
    QVERIFY2(*view->MeasureFont().Advances() == *ft->Advances(), name.c_str());
    const QString command = Control<QLabel>(*window, "lbCommand")->text();
    QCOMPARE(command.endsWith(QLatin1String(" --target wine")), target == TMeasureTarget::Wine);
  }
}

void TTargetChoiceTest::choiceKeptForTheNextStart() {
  for (const TMeasureTarget target : {TMeasureTarget::Wine, TMeasureTarget::Windows}) {
    Choose(*NewWindow(QStringLiteral("QVtFixtureAnsi"), 12), target);
    const auto next = NewWindow(QStringLiteral("QVtFixtureAnsi"), 12);
    QCOMPARE(Control<QComboBox>(*next, "cbTarget")->currentData().toString(),
             QString::fromLatin1(MeasureTargetName(target)));
    QCOMPARE(Control<TResultView>(*next, "lbResult")->MeasureFont().target(), target);
  }
}

void TTargetChoiceTest::tooltipSaysWhetherTheChoiceMatters_data() {
  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("points");
  QTest::addColumn<bool>("alike");
  QTest::newRow("a hinting program of its own") << "QVtFixtureAnsi" << 9 << true;
  QTest::newRow("a symbol cmap") << "QVtFixtureSymbol" << 9 << true;
  QTest::newRow("neither, at 9 points") << "QVtFixtureUnhinted" << 9 << false;
  // At 16 px the fixture's design advances are whole pixels, which hinting keeps.
  QTest::newRow("neither, at 12 points") << "QVtFixtureUnhinted" << 12 << true;
}

void TTargetChoiceTest::tooltipSaysWhetherTheChoiceMatters() {
  QFETCH(QString, family);
  QFETCH(int, points);
  QFETCH(bool, alike);
  const auto window = NewWindow(family, points);
  auto* facts = Control<QLabel>(*window, "lbStatus");
  for (const TMeasureTarget target : {TMeasureTarget::Windows, TMeasureTarget::Wine}) {
    Choose(*window, target);
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), facts->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(facts, &help);
    QTRY_COMPARE(QToolTip::text(), alike ? kTargetsAlike : kTargetsApart);
    QToolTip::hideText();
  }
}

QTEST_MAIN(TTargetChoiceTest)
#include "target_choice_test.moc"
