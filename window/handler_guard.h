// Failures inside event handlers: shown to the user, after which the window goes on.
#pragma once

#include <QString>
#include <functional>

namespace zelvar {

/// Shows a failure's text; a message box unless replaced (tests replace it).
extern std::function<void(const QString& Message)> ShowFailure;

/// Runs Handler; a failure it throws is shown with ShowFailure and goes no further.
void RunGuarded(const std::function<void()>& Handler);

}  // namespace zelvar
