// The Menu key as the X server delivers it: pressed by another client (xdotool) on a real
// X server, it opens the text box's menu below the caret. ctest starts a fresh Xvfb for it.
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QtTest>

#include "memo.h"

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
  QMenu* menu = nullptr;
  QTRY_VERIFY((menu = memo.findChild<QMenu*>()) != nullptr && menu->isVisible());
  const QRect caret = memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const QPoint below = memo.mapToGlobal(caret.bottomLeft());
  const QRect opened = menu->geometry();
  QVERIFY2(
      std::abs(opened.top() - below.y()) <= 2 &&
          std::min(std::abs(opened.left() - below.x()), std::abs(opened.right() - below.x())) <= 4,
      qPrintable(QStringLiteral("menu at %1,%2, caret at %3,%4")
                     .arg(opened.left())
                     .arg(opened.top())
                     .arg(below.x())
                     .arg(below.y())));
  menu->close();
}

QTEST_MAIN(TMemoXMenuKeyTest)
#include "memo_x_menu_key_test.moc"
