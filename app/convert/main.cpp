// zelvar-convert: the conversion as a command, for scripts and batch jobs.
#include <QGuiApplication>

#include <cstdio>
#include <string>
#include <vector>

#include "cli_options.h"
#include "convert_command.h"
#include "qv_font.h"

namespace {

bool gQtWarnings = false;

// Qt's warnings about the environment (no XDG_RUNTIME_DIR on a server, say) would bury the
// one line a batch job needs on standard error; they show only with --trace.
void QtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  if (type == QtWarningMsg && !gQtWarnings) return;
  std::fprintf(stderr, "zelvar-convert: Qt: %s\n", message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  const zelvar::TCliCommand command =
      zelvar::ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.Action) {
    case zelvar::TCliCommand::TAction::Help:
      std::fputs(zelvar::CliUsage().c_str(), stdout);
      return 0;
    case zelvar::TCliCommand::TAction::Version:
      std::printf("zelvar-convert %s\n", ZELVAR_VERSION);
      return 0;
    case zelvar::TCliCommand::TAction::Error:
      std::fprintf(stderr, "zelvar-convert: %s\nTry 'zelvar-convert --help'.\n",
                   command.Error.c_str());
      return zelvar::kExitFailure;
    case zelvar::TCliCommand::TAction::Convert:
      break;
  }

  // Fonts need a QGuiApplication, and that needs a platform; without a display the
  // offscreen one serves, so the command runs on servers and in batch jobs.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  gQtWarnings = command.Options.Trace;
  qInstallMessageHandler(QtMessage);
  int qtArgc = 1;  // Qt must not take options of ours for its own
  QGuiApplication app(qtArgc, argv);
  // The bundled fonts stand in for the default family and can be asked for by name; a font
  // file makes them unnecessary.
  if (command.Options.FontFile.empty()) zelvar::RegisterBundledFonts();
  return zelvar::RunConvertCommand(command.Options, stdin, stdout, stderr);
}
