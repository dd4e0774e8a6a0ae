// Zelvar's window: start the application, show the main window, run until it ends.
#include <QApplication>
#include <QIcon>

#include "main.h"
#include "qv_font.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Zelvar"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/zelvar/zelvar.png")));
  // Before the window reads the installed families.
  zelvar::RegisterBundledFonts();
  zelvar::frmMain = new zelvar::TfrmMain;
  zelvar::frmMain->show();
  QApplication::exec();
  delete zelvar::frmMain;
  return 0;
}
