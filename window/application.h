// The application object of the window program.
#pragma once

#include <QApplication>

namespace zelvar {

/// A failure that escapes an event handler is shown in a message box, and the program
/// goes on with the next event.
class TApplication : public QApplication {
 public:
  TApplication(int& Argc, char** Argv);
  bool notify(QObject* Receiver, QEvent* Event) override;
};

}  // namespace zelvar
