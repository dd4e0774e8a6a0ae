// What the window program does before and while its application object starts: the
// options that need no display, a clear message where no display can be had, and Qt's own
// texts in the window's language.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

class QCoreApplication;

namespace zelvar {

/// The exit code of a start that cannot go on: a usage error or no display.
inline constexpr int kStartFailure = 2;

/// --help and --version, answered without a display: their exit code, or nullopt to start
/// the window. Every other argument is left to Qt (-platform, -style and the like).
std::optional<int> AnswerCommandLine(int Argc, const char* const* Argv, std::FILE* Out);

/// Reads an environment variable; nullptr when it is not set.
using TGetEnv = std::function<const char*(const char*)>;

/// Why no window can open in this environment, said before Qt tries (which would abort):
/// nullopt when a display may be reachable or a platform is chosen explicitly.
std::optional<std::string> MissingDisplay(const TGetEnv& GetEnv);

/// While it lives, a display that Qt cannot open ends the program with a message and
/// kStartFailure, instead of Qt's abort. Messages of every other kind pass on as before.
class TDisplayFailureGuard {
 public:
  TDisplayFailureGuard();
  ~TDisplayFailureGuard();
  TDisplayFailureGuard(const TDisplayFailureGuard&) = delete;
  TDisplayFailureGuard& operator=(const TDisplayFailureGuard&) = delete;
};

/// Installs the translations of Qt's own texts (the text box's context menu, the standard
/// dialogs) into Arabic, the language of the window. Returns whether they were found.
bool InstallQtTranslations(QCoreApplication& Application);

}  // namespace zelvar
