// How the window looks, in a light and a dark theme: the keyboard focus seen on every
// button and on the slider; the banner across the window's width; step 1's caption on one
// line in a desktop font a little larger than the designed one.
#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <cmath>
#include <memory>

#include "banner.h"
#include "fake_font_sizes.h"
#include "handler_guard.h"
#include "main_window.h"
#include "memo.h"
#include "start_up.h"
#include "wcag_contrast.h"
#include "window_controls.h"

using namespace zelvar;

namespace {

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

// The first and last columns of Area in which Image has a pixel that is neither Ground
// nor transparent; the last is -1 when there is none.
std::pair<int, int> InkColumns(const QImage& Image, const QColor& Ground, const QRect& Area) {
  int left = Image.width();
  int right = -1;
  for (int y = Area.top(); y <= Area.bottom(); ++y) {
    for (int x = Area.left(); x <= Area.right(); ++x) {
      const QColor pixel = Image.pixelColor(x, y);
      if (pixel.alpha() == 0 || pixel.rgb() == Ground.rgb()) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  return {left, right};
}

}  // namespace

class TWindowLookTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void focusIsVisible_data();
  void focusIsVisible();
  void bannerSpansTheWidth_data();
  void bannerSpansTheWidth();
  void bannerTitleAtTheStart_data();
  void bannerTitleAtTheStart();
  void stepOneCaption_data();
  void stepOneCaption();
  void checkBoxTextWhole_data();
  void checkBoxTextWhole();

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

void TWindowLookTest::bannerSpansTheWidth_data() {
  QTest::addColumn<int>("width");  // 0: the smallest window
  QTest::newRow("smallest") << 0;
  QTest::newRow("as designed") << 608;
  QTest::newRow("maximized") << 1600;
}

// At any width the band fills the top of step 1 from bevel to bevel; the Arabic title
// stands at its right end, as the window reads, clear of the emblem and the Latin name of
// the picture at its left end, whole and readable.
void TWindowLookTest::bannerSpansTheWidth() {
  QFETCH(int, width);
  const auto window = NewWindow();
  window->resize(width == 0 ? window->minimumWidth() : width, window->height());
  QCoreApplication::processEvents();
  auto* panel = Control<QWidget>(*window, "Panel4");
  auto* picture = Control<QLabel>(*window, "Image1");
  QCOMPARE(picture->geometry(), QRect(1, 1, 480, 64));
  const QRect band(1, 1, panel->width() - 2, kBannerHeight);
  // The panel alone, and the panel with its children: the band under the labels and
  // buttons of step 1 is not looked at.
  QImage alone(panel->size(), QImage::Format_ARGB32);
  alone.fill(Qt::transparent);
  panel->render(&alone, QPoint(), QRegion(), QWidget::RenderFlags());
  const QImage whole = panel->grab().toImage();
  const QColor ground = BannerGround();
  for (const QPoint at : {band.topLeft(), band.topRight(), band.bottomLeft(),
                          QPoint(band.right(), band.top() + 40), QPoint(band.center().x(), 2)}) {
    QVERIFY2(
        whole.pixelColor(at * whole.devicePixelRatio()) == ground,
        qPrintable(
            QStringLiteral("at %1,%2 of %3 wide").arg(at.x()).arg(at.y()).arg(panel->width())));
  }
  const auto [titleLeft, titleRight] = InkColumns(alone, ground, band);
  QVERIFY(titleRight >= 0);
  QVERIFY2(band.right() - titleRight <= 16, qPrintable(QString::number(band.right() - titleRight)));
  const QImage emblem = picture->pixmap().toImage().scaled(picture->size());
  const auto [emblemLeft, emblemRight] = InkColumns(emblem, ground, emblem.rect());
  QVERIFY(emblemRight >= 0);
  QVERIFY2(emblemLeft + picture->x() - band.left() <= 16, qPrintable(QString::number(emblemLeft)));
  QVERIFY2(picture->x() + emblemRight + 8 < titleLeft,
           qPrintable(QStringLiteral("emblem to %1, title from %2")
                          .arg(picture->x() + emblemRight)
                          .arg(titleLeft)));
  // The title's ink reads on the band.
  int readable = 0;
  for (int x = titleLeft; x <= titleRight; ++x) {
    for (int y = band.top(); y <= band.bottom(); ++y) {
      if (Contrast(alone.pixelColor(x, y), ground) >= 4.5) ++readable;
    }
  }
  QVERIFY(readable > 200);
}

void TWindowLookTest::bannerTitleAtTheStart_data() {
  QTest::addColumn<Qt::LayoutDirection>("direction");
  QTest::newRow("right to left: at the right") << Qt::RightToLeft;
  QTest::newRow("left to right: at the left") << Qt::LeftToRight;
}

// The title begins where the window's lines begin, and the picture's emblem stands at the
// other end.
void TWindowLookTest::bannerTitleAtTheStart() {
  QFETCH(Qt::LayoutDirection, direction);
  TBannerPanel panel(nullptr, QRect(0, 0, 700, 104));
  panel.setLayoutDirection(direction);
  QImage image(panel.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  panel.render(&image);
  const auto [left, right] = InkColumns(image, BannerGround(), QRect(1, 1, 698, kBannerHeight));
  const int toStart = direction == Qt::RightToLeft ? 698 - right : left - 1;
  const int toEnd = direction == Qt::RightToLeft ? left - 1 : 698 - right;
  QVERIFY2(toStart <= 16 && toEnd > 300,
           qPrintable(QStringLiteral("%1 %2").arg(toStart).arg(toEnd)));
  const QImage emblem = BannerPicture(480, 1, direction).toImage();
  const auto [emblemLeft, emblemRight] = InkColumns(emblem, BannerGround(), emblem.rect());
  QVERIFY(direction == Qt::RightToLeft ? emblemLeft <= 16 : 479 - emblemRight <= 16);
}

void TWindowLookTest::stepOneCaption_data() {
  QTest::addColumn<QFont>("desktop");
  QTest::addColumn<bool>("oneLine");
  QTest::newRow("9 pt, Qt's own") << QFont(QStringLiteral("Sans Serif"), 9) << true;
  // The font Qt's GTK platform theme takes from a GTK theme that names none, as the dark
  // variant of Adwaita: 13 px, which made the caption wrap.
  QTest::newRow("10 pt, a GTK theme's") << QFont(QStringLiteral("Sans"), 10) << true;
  QFont large(QStringLiteral("Sans"));
  large.setPixelSize(22);
  QTest::newRow("22 px: two lines, clear of the text box") << large << false;
}

// The caption of step 1 keeps to one line where the buttons beside it can make way, at
// the smallest window as at the designed one; it never reaches the text box below.
void TWindowLookTest::stepOneCaption() {
  QFETCH(QFont, desktop);
  QFETCH(bool, oneLine);
  const QFont saved = QApplication::font();
  QApplication::setFont(desktop);
  const auto window = NewWindow();
  QApplication::setFont(saved);
  auto* caption = Control<QLabel>(*window, "Label3");
  auto* memo = Control<TMemo>(*window, "mmWin");
  for (const QSize size : {window->minimumSize(), QSize(608, 534)}) {
    window->resize(size);
    QCoreApplication::processEvents();
    const QString at = QStringLiteral("at %1x%2").arg(size.width()).arg(size.height());
    const QRect bounds(caption->mapTo(window.get(), QPoint()), caption->size());
    if (oneLine) {
      QVERIFY2(!caption->wordWrap(), qPrintable(at));
      QVERIFY2(caption->height() < 2 * caption->fontMetrics().lineSpacing(), qPrintable(at));
      QVERIFY2(caption->sizeHint().width() <= caption->width(), qPrintable(at));
    }
    QVERIFY2(bounds.bottom() < memo->mapTo(window.get(), QPoint()).y(), qPrintable(at));
    for (const char* name : {"sbWinPaste", "sbWinClear", "sbFileOpen", "cbDirection", "Label2"}) {
      auto* other = Control<QWidget>(*window, name);
      QVERIFY2(!QRect(other->mapTo(window.get(), QPoint()), other->size()).intersects(bounds),
               qPrintable(at + QStringLiteral(": ") + QLatin1String(name)));
      QVERIFY2(other->x() >= 0, qPrintable(at + QStringLiteral(": ") + QLatin1String(name)));
    }
  }
}

void TWindowLookTest::checkBoxTextWhole_data() {
  QTest::addColumn<QFont>("desktop");
  QTest::newRow("9 pt, Qt's own") << QFont(QStringLiteral("Sans Serif"), 9);
  QTest::newRow("10 pt, a GTK theme's") << QFont(QStringLiteral("Sans"), 10);
  QTest::newRow("11 pt") << QFont(QStringLiteral("Sans"), 11);
  QFont large(QStringLiteral("Sans"));
  large.setPixelSize(22);
  QTest::newRow("22 px") << large;
}

// Step 2's check box, in the desktop's font, shows its whole text inside its panel and
// clear of the step's other controls, at the smallest window as at the designed one; the
// controls it made way with keep their own text whole too.
void TWindowLookTest::checkBoxTextWhole() {
  QFETCH(QFont, desktop);
  const QFont saved = QApplication::font();
  QApplication::setFont(desktop);
  const auto window = NewWindow();
  QApplication::setFont(saved);
  auto* box = Control<QWidget>(*window, "cbBreakAtSpaces");
  const QWidget* panel = box->parentWidget();
  for (const QSize size : {window->minimumSize(), QSize(608, 534)}) {
    window->resize(size);
    QCoreApplication::processEvents();
    const QString at = QStringLiteral("at %1x%2").arg(size.width()).arg(size.height());
    QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(at));
    QVERIFY2(panel->contentsRect().contains(box->geometry()), qPrintable(at));
    for (const QWidget* other : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == box) continue;
      const QString what = at + QStringLiteral(": ") + other->objectName();
      QVERIFY2(!other->geometry().intersects(box->geometry()), qPrintable(what));
      QVERIFY2(panel->contentsRect().contains(other->geometry()), qPrintable(what));
    }
    // Narrowed no further than their own text, where they were designed wider.
    for (const auto& [name, designed] : {std::pair("cbTarget", 90), std::pair("cbQVFonts", 146),
                                         std::pair("FontSizeComboBox1", 50)}) {
      auto* other = Control<QWidget>(*window, name);
      QVERIFY2(other->width() >= std::min(other->sizeHint().width(), designed),
               qPrintable(at + QStringLiteral(": ") + QLatin1String(name)));
    }
  }
}

QTEST_MAIN(TWindowLookTest)
#include "window_look_test.moc"
