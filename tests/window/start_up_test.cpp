// The window program before its window: the options that need no display, a clear failure
// where no display can be had (never Qt's abort), and Qt's own texts in Arabic.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QtTest>
#include <memory>

#include "memo.h"
#include "start_up.h"

using namespace zelvar;

// Each `_data` slot fills a table of rows, and QtTest runs the slot of the same name once per row,
// giving each row's columns to that slot through QFETCH.
class TStartUpTest : public QObject {
  Q_OBJECT

 private slots:
  void program_data();
  void program();
  void missingDisplay_data();
  void missingDisplay();
  void qtTextsInArabic();
};

void TStartUpTest::program_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QStringList>("environment");  // NAME=value, or NAME alone to unset it
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("out");  // a part of standard output
  QTest::addColumn<QString>("err");  // a part of standard error

  // With all three unset, the child has no display and no chosen platform plugin, so it must stop
  // on its own check with exit code 2 before Qt tries to open anything.
  const QStringList noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  QTest::newRow("no display at all") << QStringList{} << noDisplay << 2 << QString()
                                     << "neither DISPLAY nor WAYLAND_DISPLAY is set";
  // A display number that no server listens on: Qt's plugin fails, and would abort.
  QTest::newRow("a display that cannot be opened")
      << QStringList{} << QStringList{"DISPLAY=:8917", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"} << 2
      << QString() << "cannot open a display: DISPLAY=:8917";
  // The options that only print must be answered before any display is looked for, so they succeed
  // with all three variables removed; an empty err column is contained in any standard error and
  // so checks nothing.
  QTest::newRow("--help without a display")
      << QStringList{"--help"} << noDisplay << 0 << "Usage: zelvar" << QString();
  QTest::newRow("--version without a display")
      << QStringList{"--version"} << noDisplay << 0 << "zelvar " ZELVAR_VERSION "\n"
      << QString();
}

void TStartUpTest::program() {
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, environment);
  QFETCH(int, exitCode);
  QFETCH(QString, out);
  QFETCH(QString, err);
  // The "cannot be opened" row needs nothing listening on display 8917; if that X socket existed
  // the child could connect, so the test stops here rather than report a misleading result.
  QVERIFY(!QFile::exists(QStringLiteral("/tmp/.X11-unix/X8917")));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // An entry with no '=' unsets NAME; otherwise NAME gets everything after the first '=', so
  // "DISPLAY=:8917" sets DISPLAY to ":8917" and "WAYLAND_DISPLAY" alone removes it from the copied
  // system environment.
  for (const QString& setting : environment) {
    const qsizetype equals = setting.indexOf('=');
    if (equals < 0) {
      env.remove(setting);
    } else {
      env.insert(setting.left(equals), setting.mid(equals + 1));
    }
  }
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(ZELVAR_WINDOW_PROGRAM), arguments);
  // A child that hangs fails here after 30 s instead of blocking the whole test run.
  QVERIFY(process.waitForFinished(30000));
  const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
  const QString stdErr = QString::fromUtf8(process.readAllStandardError());
  // An abort or crash ends with CrashExit, so this is what tells the program's own exit code 2
  // apart from Qt's abort.
  QCOMPARE(process.exitStatus(), QProcess::NormalExit);
  QCOMPARE(process.exitCode(), exitCode);
  QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
  QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
  // Qt's own fatal message on a platform plugin failure suggests reinstalling; its absence shows
  // the failure came from the program's check, not from Qt.
  if (exitCode != 0) QVERIFY2(!stdErr.contains("Reinstalling"), qPrintable(stdErr));
}

void TStartUpTest::missingDisplay_data() {
  QTest::addColumn<QStringList>("environment");
  QTest::addColumn<bool>("missing");
  QTest::newRow("nothing set") << QStringList{} << true;
  QTest::newRow("DISPLAY set but empty") << QStringList{"DISPLAY="} << true;
  QTest::newRow("X11") << QStringList{"DISPLAY=:0"} << false;
  QTest::newRow("Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false;
  QTest::newRow("a platform chosen") << QStringList{"QT_QPA_PLATFORM=offscreen"} << false;
}

void TStartUpTest::missingDisplay() {
  QFETCH(QStringList, environment);
  QFETCH(bool, missing);
  std::map<std::string, std::string> values;
  for (const QString& setting : environment) {
    const qsizetype equals = setting.indexOf('=');
    values[setting.left(equals).toStdString()] = setting.mid(equals + 1).toStdString();
  }
  // Stands in for getenv: a name absent from the row gives nullptr, a present one the stored
  // string, so "DISPLAY=" yields an empty string rather than null; the pointers stay valid while
  // values lives, which covers the call below.
  const auto getEnv = [&values](const char* Name) -> const char* {
    const auto found = values.find(Name);
    return found == values.end() ? nullptr : found->second.c_str();
  };
  // MissingDisplay gives a value when no display can be had; the rows expect an empty DISPLAY to
  // count as missing, and any one of the three variables being set to count as present.
  QCOMPARE(MissingDisplay(getEnv).has_value(), missing);
}

void TStartUpTest::qtTextsInArabic() {
  // Loads Qt's own translations into the running application; the test requires this to succeed
  // before it reads any text.
  QVERIFY(InstallQtTranslations(*QCoreApplication::instance()));
  TMemo memo;
  const std::unique_ptr<QMenu> menu(memo.CreateContextMenu());
  QStringList texts;
  // Separators carry no text and are skipped; the emptiness check that follows keeps the loop
  // below from passing with nothing to test.
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text();
  }
  QVERIFY(!texts.isEmpty());
  for (const QString& text : texts) {
    // A text passes when at least one character lies in the Arabic block U+0600 to U+06FF, so a
    // mixed text with Latin shortcut hints still passes.
    const bool arabic = std::any_of(text.begin(), text.end(), [](QChar c) {
      return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF;
    });
    QVERIFY2(arabic, qPrintable(texts.join(" | ")));
  }
}

QTEST_MAIN(TStartUpTest)
#include "start_up_test.moc"
