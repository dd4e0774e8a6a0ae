/*
 * Handles the window program's start: it answers --help and --version before any display is
 * needed, and says in plain words when no display is configured. While a guard lives, Qt's message
 * handler is swapped so that a platform plugin that cannot start ends the program with a message
 * and kStartFailure instead of Qt's abort. The guard's constructor and destructor share
 * previousHandler with the handler, which passes every other message on to it. Qt's Arabic
 * translations are loaded on their own, owned by the application object.
 */
#include "start_up.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#include <cstring>

namespace zelvar {

namespace {

// Set by the guard's constructor, restored and cleared by its destructor; the handler forwards to
// it only while it is set.
QtMessageHandler previousHandler = nullptr;

// An empty value counts as unset, so an exported but empty DISPLAY is treated like no DISPLAY at
// all.
const char* Env(const TGetEnv& GetEnv, const char* Name) {
  const char* value = GetEnv(Name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Qt reports a platform plugin that cannot start as a fatal message and aborts; by then
// its own warning has named the display it tried.
void DisplayFailureHandler(QtMsgType Type, const QMessageLogContext& Context,
                           const QString& Message) {
  if (Type != QtFatalMsg) {
    if (previousHandler) previousHandler(Type, Context, Message);
    return;
  }
  // Any other fatal message still ends the program as Qt's would, after the previous handler has
  // reported it.
  if (!Message.contains(QLatin1String("platform plugin"))) {
    if (previousHandler) previousHandler(Type, Context, Message);
    std::abort();
  }
  // The real environment is read here, because a message handler has no way to receive an injected
  // TGetEnv.
  const auto getenv = [](const char* Name) { return std::getenv(Name); };
  const char* display = Env(getenv, "DISPLAY");
  const char* wayland = Env(getenv, "WAYLAND_DISPLAY");
  std::string where;
  if (display) where += std::string(" DISPLAY=") + display;
  if (wayland) where += std::string(" WAYLAND_DISPLAY=") + wayland;
  std::fprintf(stderr,
               "zelvar: cannot open a display%s%s; the window needs a running X11 or Wayland "
               "session (zelvar-convert converts without one)\n",
               where.empty() ? "" : ":", where.c_str());
  std::fflush(stderr);
  // The application object is half built: nothing of it may run at exit.
  std::_Exit(kStartFailure);
}

}  // namespace

// Only the first of --help, -h or --version is answered, whatever comes before it; unknown options
// make no error here but give nullopt, so Qt can take them.
std::optional<int> AnswerCommandLine(int Argc, const char* const* Argv, std::FILE* Out) {
  for (int i = 1; i < Argc; ++i) {
    if (std::strcmp(Argv[i], "--help") == 0 || std::strcmp(Argv[i], "-h") == 0) {
      std::fputs(
          "Usage: zelvar [--help | --version]\n"
          "Zelvar's window: type or paste Arabic text, and copy it as the glyph codes of a QV\n"
          "font, shaped, in visual order and broken into lines. For files and scripts, use\n"
          "zelvar-convert.\n"
          "\n"
          "  --help     print this help\n"
          "  --version  print the version\n",
          Out);
      return 0;
    }
    if (std::strcmp(Argv[i], "--version") == 0) {
      std::fputs("zelvar " ZELVAR_VERSION "\n", Out);
      return 0;
    }
  }
  return std::nullopt;
}

std::optional<std::string> MissingDisplay(const TGetEnv& GetEnv) {
  // An explicitly chosen platform is left to Qt to open, whatever the display variables hold.
  if (Env(GetEnv, "QT_QPA_PLATFORM")) return std::nullopt;
  if (Env(GetEnv, "DISPLAY") || Env(GetEnv, "WAYLAND_DISPLAY")) return std::nullopt;
  return "zelvar: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; the window needs a "
         "running X11 or Wayland session (zelvar-convert converts without one)";
}

TDisplayFailureGuard::TDisplayFailureGuard() {
  previousHandler = qInstallMessageHandler(DisplayFailureHandler);
}

TDisplayFailureGuard::~TDisplayFailureGuard() {
  qInstallMessageHandler(previousHandler);
  previousHandler = nullptr;
}

bool InstallQtTranslations(QCoreApplication& Application) {
  // The application is the parent and deletes the translator when it goes; after a failed load it
  // would never be installed, so it is deleted here. It is looked for as a qtbase file with an
  // Arabic locale suffix in Qt's translations directory.
  auto* translator = new QTranslator(&Application);
  if (!translator->load(QLocale(QLocale::Arabic), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace zelvar
