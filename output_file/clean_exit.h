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

/// The file a signal is to remove; nullptr for none. The path is copied. Each thread has
/// its own, once WatchEndingSignalsInAThread has been called.
void RemoveOnSignal(const char* path);

/// For a run of several threads that each write a file: from here on the ending signals
/// are held back in this thread and in every thread it starts, and a thread of their own
/// takes them outside any signal handler, so that it can remove the files of all the
/// threads while none of them is making or renaming one, then end the process as the
/// signal would. Call it before starting the threads.
void WatchEndingSignalsInAThread();

/// Holds back the ending signals while it lives, so that a file and the record of it
/// appear and vanish together (with several threads: no thread's file is removed for a
/// signal meanwhile).
class TEndingSignalsHeld {
 public:
  TEndingSignalsHeld();
  ~TEndingSignalsHeld();
  TEndingSignalsHeld(const TEndingSignalsHeld&) = delete;
  TEndingSignalsHeld& operator=(const TEndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
  bool threaded_;
};

}  // namespace zelvar
