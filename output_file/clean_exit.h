// Endings by signal that leave no unfinished output file behind.
#pragma once

#include <signal.h>

namespace zelvar {

/// From here on, a signal that ends the process (INT, TERM, HUP, QUIT, PIPE, XFSZ, ABRT)
/// first removes the file named by RemoveOnSignal, then ends the process as the signal
/// itself would, so that the caller sees the conventional status (128 + the signal). A
/// signal that was ignored when the program started stays ignored, as nohup and a
/// background job expect.
void InstallCleanExit();

/// The file a signal is to remove; nullptr for none. The path is copied.
void RemoveOnSignal(const char* path);

/// Holds back the ending signals while it lives, so that a file and the record of it
/// appear and vanish together.
class TEndingSignalsHeld {
 public:
  TEndingSignalsHeld();
  ~TEndingSignalsHeld();
  TEndingSignalsHeld(const TEndingSignalsHeld&) = delete;
  TEndingSignalsHeld& operator=(const TEndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace zelvar
