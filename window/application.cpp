/*
 * Passes each event to QApplication::notify inside RunGuarded; handled stays false unless notify
 * returns.
 */
#include "application.h"

#include "handler_guard.h"

namespace zelvar {

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  bool handled = false;
  RunGuarded([&] { handled = QApplication::notify(Receiver, Event); });
  return handled;
}

}  // namespace zelvar
