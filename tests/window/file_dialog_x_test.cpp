// Qt's own file dialog, as Open and Save result show it on a real X server (where its
// buttons carry icons) in Qt's Arabic translation: every caption and column reads whole.
// ctest starts a fresh Xvfb for it.
#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "fake_font_sizes.h"
#include "handler_guard.h"
#include "main_window.h"
#include "memo.h"
#include "start_up.h"
#include "window_controls.h"

using namespace zelvar;

namespace {

// Where Button's caption and icon leave ink: the first and last columns that differ from
// the same button bare; -1 for none.
std::pair<int, int> LabelColumns(QPushButton* Button) {
  const QImage shown = Button->grab().toImage();
  const QString text = Button->text();
  const QIcon icon = Button->icon();
  Button->setText(QString());
  Button->setIcon(QIcon());
  const QImage bare = Button->grab().toImage();
  Button->setText(text);
  Button->setIcon(icon);
  int left = -1;
  int right = -1;
  for (int x = 0; x < shown.width(); ++x) {
    for (int y = 0; y < shown.height(); ++y) {
      if (shown.pixel(x, y) == bare.pixel(x, y)) continue;
      if (left < 0) left = x;
      right = x;
      break;
    }
  }
  return {left, right};
}

// What is cut in Dialog: a button's caption that runs into its edge or stands off its
// middle, a column narrower than its heading or, but for the names, than its rows.
QStringList Cut(QFileDialog* Dialog) {
  QStringList faults;
  for (QPushButton* button : Dialog->findChildren<QPushButton*>()) {
    if (!button->isVisible() || button->text().isEmpty()) continue;
    const QString name = QStringLiteral("button \"%1\"").arg(button->text());
    const int width = button->grab().width();
    const int edge = 4 * static_cast<int>(button->devicePixelRatio());
    const auto [left, right] = LabelColumns(button);
    if (left < edge || right > width - 1 - edge) {
      faults << name + QStringLiteral(": ink from %1 to %2 of %3").arg(left).arg(right).arg(width);
    } else if (std::abs(left - (width - 1 - right)) > width / 6) {
      faults << name + QStringLiteral(": %1 left, %2 right").arg(left).arg(width - 1 - right);
    }
  }
  auto* tree = Dialog->findChild<QTreeView*>();
  QHeaderView* header = tree->header();
  for (int i = 0; i < header->count(); ++i) {
    if (header->isSectionHidden(i)) continue;
    const int rows = i == 0 ? 0 : static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(i);
    const int needed = std::max(header->sectionSizeHint(i), rows);
    if (header->sectionSize(i) < needed) {
      faults
          << QStringLiteral("column %1: %2 of %3").arg(i).arg(header->sectionSize(i)).arg(needed);
    }
  }
  return faults;
}

}  // namespace

class TFileDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void readsWhole_data();
  void readsWhole();

 private:
  TFakeFontSizes sizes_{QStringLiteral("QVtFixtureAnsi"), QStringLiteral("outline")};
};

void TFileDialogTest::initTestCase() {
  QVERIFY(QFontDatabase::addApplicationFont(
              QStringLiteral(ZELVAR_FIXTURE_FONTS "/QVtFixtureAnsi.ttf")) >= 0);
  ShowFailure = [](const QString& Message) { QFAIL(qPrintable(Message)); };
  // In Arabic, as the program shows Qt's own dialogs.
  QVERIFY(InstallQtTranslations(*QCoreApplication::instance()));
}

void TFileDialogTest::readsWhole_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("title");
  QTest::newRow("open") << int(Qt::Key_O) << QStringLiteral("فتح ملف نصي");
  QTest::newRow("save") << int(Qt::Key_S) << QStringLiteral("حفظ النتيجة");
}

void TFileDialogTest::readsWhole() {
  QFETCH(int, key);
  QFETCH(QString, title);
  TfrmMain window(nullptr, TFontServices{[] { return QStringList{"QVtFixtureAnsi"}; }, &sizes_});
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QStringList faults;
  QString shownTitle;
  auto* timer = new QTimer(&window);
  connect(timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    shownTitle = dialog->windowTitle();
    QTest::qWait(300);  // the folder's rows come from another thread
    faults = Cut(dialog);
    dialog->reject();
  });
  timer->start(20);
  QTest::keyClick(Control<TMemo>(window, "mmWin"), Qt::Key(key), Qt::ControlModifier);
  QCOMPARE(shownTitle, title);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(TFileDialogTest)
#include "file_dialog_x_test.moc"
