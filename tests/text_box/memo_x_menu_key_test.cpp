// The Menu key as the X server delivers it: pressed by another client (xdotool) on a real
// X server, it opens the text box's menu below the caret. ctest starts a fresh Xvfb for it.
#include <QApplication>
#include <QProcess>
#include <QtTest>

#include "memo.h"
#include "menu_at_caret.h"

using namespace zelvar;

class TMemoXMenuKeyTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }
  void menuKeyOpensAtTheCaret();
};

void TMemoXMenuKeyTest::menuKeyOpensAtTheCaret() {
  TMemo memo;
  memo.resize(400, 300);
  memo.show();
  memo.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&memo));
  memo.setFocus();
  QString text;
  for (int i = 0; i < 20; ++i) text += QStringLiteral("كلمة أخرى ");
  memo.SetText(text);
  memo.SetCursorPosition(3);
  QCOMPARE(
      QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Menu")}),
      0);
  const QString missed = MenuMissesTheCaret(memo);
  QVERIFY2(missed.isEmpty(), qPrintable(missed));
}

QTEST_MAIN(TMemoXMenuKeyTest)
#include "memo_x_menu_key_test.moc"
