// The real window's Copy, for the Wine clipboard test: shows the main window under X11,
// picks the font and size as a user would, loads the text, presses Copy, and keeps running
// so that it owns the clipboard while Windows programs read it.
//   zelvar_wine_copy_owner FONT_FILE POINTS TEXT_FILE
// Once the clipboard is its own it writes, on standard output,
//   width W          the line width the result was converted at, in pixels
//   justify 0|1      whether full lines were justified
//   ready
// and then runs until it is ended, its parent ends, or ten minutes have passed.
#include <sys/prctl.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <csignal>
#include <cstdio>

#include "combo_box.h"
#include "font_size_combo_box.h"
#include "line_width.h"
#include "main_window.h"
#include "memo.h"
#include "result_view.h"
#include "screen_units.h"
#include "window_controls.h"

namespace {

int Fail(const QString& Message) {
  std::fprintf(stderr, "zelvar_wine_copy_owner: %s\n", qPrintable(Message));
  return 1;
}

void UserEdits(zelvar::TComboBox* Box, const QString& Text) {
  Box->lineEdit()->setText(Text);
  emit Box->lineEdit()->textEdited(Text);
}

}  // namespace

int main(int argc, char* argv[]) {
  // A test that is killed must not leave a clipboard owner behind.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  QApplication application(argc, argv);
  if (argc != 4) return Fail(QStringLiteral("usage: FONT_FILE POINTS TEXT_FILE"));
  const QString fontFile = QString::fromLocal8Bit(argv[1]);
  const QString points = QString::fromLocal8Bit(argv[2]);
  const int id = QFontDatabase::addApplicationFont(fontFile);
  if (id < 0) return Fail(QStringLiteral("not a font: ") + fontFile);
  const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
  QFile text(QString::fromLocal8Bit(argv[3]));
  if (!text.open(QIODevice::ReadOnly))
    return Fail(QStringLiteral("cannot read ") + text.fileName());

  zelvar::TfrmMain window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return Fail(QStringLiteral("window not shown"));
  UserEdits(zelvar::Control<zelvar::TComboBox>(window, "cbQVFonts"), family);
  UserEdits(zelvar::Control<zelvar::TFontSizeComboBox>(window, "FontSizeComboBox1"), points);
  zelvar::Control<zelvar::TMemo>(window, "mmWin")->SetText(QString::fromUtf8(text.readAll()));

  // The command line measures at 96 pixels per inch; the result must be in the same font.
  const zelvar::QvFont& font =
      zelvar::Control<zelvar::TResultView>(window, "lbResult")->MeasureFont();
  const int pixels = zelvar::PointsToPixels(points.toInt(), 96);
  if (font.familyName() != family || font.pixelSize() != pixels) {
    return Fail(QStringLiteral("the result is in %1 at %2 px, not %3 at %4 px")
                    .arg(font.familyName())
                    .arg(font.pixelSize())
                    .arg(family)
                    .arg(pixels));
  }
  zelvar::Control<QPushButton>(window, "sbResultCopy")->click();
  if (!QGuiApplication::clipboard()->ownsClipboard()) return Fail(QStringLiteral("no clipboard"));
  std::printf("width %d\njustify %d\nready\n",
              zelvar::LineWidthFor(zelvar::Control<QSlider>(window, "TrackBar1")->width(),
                                   zelvar::Control<QSlider>(window, "TrackBar1")->value()),
              zelvar::Control<QToolButton>(window, "sbDoJustify")->isChecked() ? 1 : 0);
  std::fflush(stdout);

  QTimer::singleShot(10 * 60 * 1000, &application, &QApplication::quit);
  return QApplication::exec();
}
