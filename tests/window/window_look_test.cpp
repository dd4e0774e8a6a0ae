// How the window looks, in a light and a dark theme: the keyboard focus seen on every
// button and on the slider.
#include <QApplication>
#include <QFontDatabase>
#include <QtTest>
#include <cmath>
#include <memory>

#include "fake_font_sizes.h"
#include "handler_guard.h"
#include "main_window.h"
#include "memo.h"
#include "window_controls.h"

using namespace zelvar;

namespace {

// The WCAG contrast ratio, worked out here on its own so that a slip in the window's
// version is not repeated.
double Contrast(const QColor& A, const QColor& B) {
  const auto lum = [](const QColor& c) {
    const auto ch = [](double v) {
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
  };
  const double a = lum(A);
  const double b = lum(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// As a desktop's light and dark themes give them; the dark one's highlight, as Adwaita's
// dark variant has it, stands out little from its ground.
QPalette ThemePalette(bool Dark) {
  QPalette palette;
  const QColor ground = Dark ? QColor(0x35, 0x35, 0x35) : QColor(0xef, 0xef, 0xef);
  const QColor text = Dark ? QColor(0xee, 0xee, 0xee) : Qt::black;
  for (auto role : {QPalette::Window, QPalette::Button}) palette.setColor(role, ground);
  palette.setColor(QPalette::Base, Dark ? QColor(0x2d, 0x2d, 0x2d) : Qt::white);
  for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
    palette.setColor(role, text);
  }
  palette.setColor(QPalette::Highlight, Dark ? QColor(0x15, 0x53, 0x9e) : QColor(0x30, 0x8c, 0xc6));
  return palette;
}

// Pixels of After that stand out from the same pixel of Before as a focus indicator must
// from what is around it (3:1).
int StandingOut(const QImage& Before, const QImage& After) {
  int count = 0;
  for (int y = 0; y < After.height(); ++y) {
    for (int x = 0; x < After.width(); ++x) {
      if (Contrast(After.pixelColor(x, y), Before.pixelColor(x, y)) >= 3.0) ++count;
    }
  }
  return count;
}

}  // namespace

class TWindowLookTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void focusIsVisible_data();
  void focusIsVisible();

 private:
  std::unique_ptr<TfrmMain> NewWindow(bool Active = false);

  TFakeFontSizes sizes_{QStringLiteral("QVtFixtureAnsi"), QStringLiteral("outline")};
};

void TWindowLookTest::initTestCase() {
  QVERIFY(QFontDatabase::addApplicationFont(
              QStringLiteral(ZELVAR_FIXTURE_FONTS "/QVtFixtureAnsi.ttf")) >= 0);
  ShowFailure = [](const QString& Message) { QFAIL(qPrintable(Message)); };
}

std::unique_ptr<TfrmMain> TWindowLookTest::NewWindow(bool Active) {
  auto window = std::make_unique<TfrmMain>(
      nullptr, TFontServices{[] { return QStringList{"QVtFixtureAnsi"}; }, &sizes_});
  window->show();
  if (Active) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) qFatal("the window did not become active");
  }
  return window;
}

void TWindowLookTest::focusIsVisible_data() {
  QTest::addColumn<bool>("dark");
  QTest::addColumn<QString>("name");
  for (const bool dark : {false, true}) {
    for (const char* name :
         {"sbWinPaste", "sbWinClear", "sbFileOpen", "sbDoJustify", "cbBreakAtSpaces", "TrackBar1",
          "sbResultCopy", "sbResultSave", "sbMinimize", "sbExit"}) {
      QTest::addRow("%s, %s", dark ? "dark" : "light", name) << dark << QString::fromLatin1(name);
    }
  }
}

// A control that takes the focus changes at least a ring of pixels one wide all round it,
// each to a colour that stands out from what was there, whether the focus came by Tab or
// by a click.
void TWindowLookTest::focusIsVisible() {
  QFETCH(bool, dark);
  QFETCH(QString, name);
  const QPalette saved = QApplication::palette();
  QApplication::setPalette(ThemePalette(dark));
  const auto window = NewWindow(true);
  auto* control = window->findChild<QWidget*>(name);
  QVERIFY(control);
  auto* memo = Control<TMemo>(*window, "mmWin");
  for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::MouseFocusReason}) {
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    const QImage without = control->grab().toImage();
    control->setFocus(reason);
    QTRY_VERIFY(control->hasFocus());
    const QImage with = control->grab().toImage();
    const int ring = 2 * (with.width() + with.height());
    const int changed = StandingOut(without, with);
    QVERIFY2(changed >= ring, qPrintable(QStringLiteral("%1 of %2 pixels").arg(changed).arg(ring)));
  }
  QApplication::setPalette(saved);
}

QTEST_MAIN(TWindowLookTest)
#include "window_look_test.moc"
