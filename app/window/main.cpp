// Zelvar's window: start the application, show the main window, run until it ends.
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "application.h"
#include "main_window.h"
#include "qv_font.h"
#include "start_up.h"

int main(int argc, char* argv[]) {
  if (const auto answered = zelvar::AnswerCommandLine(argc, argv, stdout)) return *answered;
  if (const auto missing = zelvar::MissingDisplay(std::getenv)) {
    std::fprintf(stderr, "%s\n", missing->c_str());
    return zelvar::kStartFailure;
  }
  std::optional<zelvar::TDisplayFailureGuard> guard(std::in_place);
  zelvar::TApplication application(argc, argv);
  guard.reset();
  zelvar::TApplication::setApplicationDisplayName(QStringLiteral("Zelvar"));
  zelvar::TApplication::setWindowIcon(QIcon(QStringLiteral(":/zelvar/zelvar.png")));
  zelvar::InstallQtTranslations(application);
  // Before the window reads the installed families.
  zelvar::RegisterBundledFonts();
  zelvar::frmMain = new zelvar::TfrmMain;
  zelvar::frmMain->show();
  zelvar::TApplication::exec();
  delete zelvar::frmMain;
  return 0;
}
