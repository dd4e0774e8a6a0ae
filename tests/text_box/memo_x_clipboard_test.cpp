// What the text box copies and selects reaches another X client: xclip, a separate
// program on the same real X server, reads the clipboard and the primary selection while
// the text box owns them. ctest starts a fresh Xvfb for it.
#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QtTest>

#include "memo.h"

using namespace zelvar;

namespace {

// Read while this process keeps serving the selection: a blocking wait would stall the
// event loop that answers xclip's request.
QString ReadByAnotherClient(const char* Selection) {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"),
              {QStringLiteral("-o"), QStringLiteral("-selection"), QString::fromLatin1(Selection)});
  if (!xclip.waitForStarted(5000)) return QStringLiteral("(xclip did not start)");
  QElapsedTimer waited;
  waited.start();
  while (xclip.state() != QProcess::NotRunning && waited.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return QString::fromUtf8(xclip.readAllStandardOutput());
}

}  // namespace

class TMemoXClipboardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }
  void selectionAndCopyReachAnotherClient();
};

void TMemoXClipboardTest::selectionAndCopyReachAnotherClient() {
  TMemo memo;
  memo.show();
  QVERIFY(QTest::qWaitForWindowExposed(&memo));
  memo.setFocus();
  memo.SetText(QStringLiteral("بسم الله\nالرحمن"));
  // Selected from the keyboard: the primary selection, which a middle click pastes.
  QTest::keyClick(&memo, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
  QTRY_VERIFY(QGuiApplication::clipboard()->ownsSelection());
  QCOMPARE(ReadByAnotherClient("primary"), QStringLiteral("بسم "));
  QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
  QTRY_VERIFY(QGuiApplication::clipboard()->ownsClipboard());
  QCOMPARE(ReadByAnotherClient("clipboard"), QStringLiteral("بسم الله\nالرحمن"));
}

QTEST_MAIN(TMemoXClipboardTest)
#include "memo_x_clipboard_test.moc"
