// Pasting into the text box on a real X server where no program owns the clipboard or the
// primary selection, as after login or once the program that copied has exited. ctest
// starts a fresh Xvfb for it, so no owner exists until the test takes ownership itself.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QtTest>

#include "main_window.h"
#include "memo.h"

using namespace zelvar;

class TPasteWithoutOwnerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void nothingToPaste_data();
  void nothingToPaste();
  void textFromAnOwnerStillPastes_data();
  void textFromAnOwnerStillPastes();

 private:
  TMemo* Memo() const { return window_->findChild<TMemo*>("mmWin"); }
  void Press(const QByteArray& Way);

  std::unique_ptr<TfrmMain> window_;
};

void TPasteWithoutOwnerTest::initTestCase() {
  // Offscreen keeps its clipboard inside the process; only X has the missing owner.
  QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  window_ = std::make_unique<TfrmMain>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  QVERIFY(Memo() != nullptr);
}

void TPasteWithoutOwnerTest::Press(const QByteArray& Way) {
  TMemo* memo = Memo();
  if (Way == "Ctrl+V") {
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
  } else if (Way == "Shift+Insert") {
    QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
  } else {
    QTest::mouseClick(memo->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(20, 10));
  }
}

void TPasteWithoutOwnerTest::nothingToPaste_data() {
  QTest::addColumn<QByteArray>("way");
  QTest::newRow("Ctrl+V") << QByteArray("Ctrl+V");
  QTest::newRow("Shift+Insert") << QByteArray("Shift+Insert");
  QTest::newRow("middle click") << QByteArray("middle click");
}

void TPasteWithoutOwnerTest::nothingToPaste() {
  QFETCH(QByteArray, way);
  QClipboard* clipboard = QGuiApplication::clipboard();
  QVERIFY(!clipboard->ownsClipboard());
  QVERIFY(!clipboard->ownsSelection());
  Memo()->SetText(QStringLiteral("بسم"));
  Memo()->SetCursorPosition(Memo()->Text().size());
  Press(way);
  QCOMPARE(Memo()->Text(), QStringLiteral("بسم"));
}

void TPasteWithoutOwnerTest::textFromAnOwnerStillPastes_data() { nothingToPaste_data(); }

void TPasteWithoutOwnerTest::textFromAnOwnerStillPastes() {
  QFETCH(QByteArray, way);
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QClipboard::Mode mode =
      way == "middle click" ? QClipboard::Selection : QClipboard::Clipboard;
  clipboard->setText(QStringLiteral(" الله"), mode);
  QTRY_VERIFY(mode == QClipboard::Selection ? clipboard->ownsSelection()
                                            : clipboard->ownsClipboard());
  Memo()->SetText(QStringLiteral("بسم"));
  Memo()->SetCursorPosition(Memo()->Text().size());
  Press(way);
  QCOMPARE(Memo()->Text(), QStringLiteral("بسم الله"));
  clipboard->clear(mode);
}

QTEST_MAIN(TPasteWithoutOwnerTest)
#include "paste_without_owner_test.moc"
