/*
 * Runs one handler so that any exception it throws becomes a message shown through ShowFailure,
 * which tests may swap, and stops there instead of escaping into the event loop.
 */
#include "handler_guard.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

namespace zelvar {

std::function<void(const QString& Message)> ShowFailure = [](const QString& Message) {
  QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                        Message);
};

void RunGuarded(const std::function<void()>& Handler) {
  try {
    Handler();
  } catch (const std::exception& e) {
    // The text from what() is read as bytes in the local encoding.
    ShowFailure(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    ShowFailure(QStringLiteral("Unknown failure."));
  }
}

}  // namespace zelvar
