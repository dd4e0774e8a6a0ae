// Zelvar's window: start the application, show the main window, run until it ends.
#include <QIcon>

#include "application.h"
#include "main_window.h"
#include "qv_font.h"

int main(int argc, char* argv[]) {
  zelvar::TApplication application(argc, argv);
  zelvar::TApplication::setApplicationDisplayName(QStringLiteral("Zelvar"));
  zelvar::TApplication::setWindowIcon(QIcon(QStringLiteral(":/zelvar/zelvar.png")));
  // Before the window reads the installed families.
  zelvar::RegisterBundledFonts();
  zelvar::frmMain = new zelvar::TfrmMain;
  zelvar::frmMain->show();
  zelvar::TApplication::exec();
  delete zelvar::frmMain;
  return 0;
}
