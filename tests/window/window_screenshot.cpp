// Starts the real window as the program does on a first start, pastes a text into it, and
// saves a picture of it: the screenshot of the documentation.
//   zelvar_window_screenshot TEXT_FILE OUTPUT.png
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QIcon>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "combo_box.h"
#include "main_window.h"
#include "qv_font.h"
#include "window_controls.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TEXT_FILE OUTPUT.png\n", argv[0]);
    return 2;
  }
  QApplication::setApplicationDisplayName(QStringLiteral("Zelvar"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/zelvar/zelvar.png")));
  QFile text(QString::fromLocal8Bit(argv[1]));
  if (!text.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  // As the program starts: the bundled fonts are there before the window reads the list.
  zelvar::RegisterBundledFonts();
  zelvar::TfrmMain window;
  window.show();
  // The user copies the text elsewhere and presses Paste; nothing else is chosen.
  QGuiApplication::clipboard()->setText(QString::fromUtf8(text.readAll()).trimmed());
  zelvar::Control<QPushButton>(window, "sbWinPaste")->click();
  std::fprintf(stderr, "font at the start: %s\n",
               qPrintable(zelvar::Control<zelvar::TComboBox>(window, "cbQVFonts")->Text()));

  const QString output = QString::fromLocal8Bit(argv[2]);
  int status = 1;
  QTimer::singleShot(1500, &window, [&] {
    status = window.grab().save(output) ? 0 : 1;
    QApplication::quit();
  });
  QApplication::exec();
  return status;
}
