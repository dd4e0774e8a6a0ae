#include "clean_exit.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace zelvar {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGABRT};

// Read by the handler, which may run between any two instructions: a lock-free pointer
// to a string that is never changed in place.
std::atomic<char*> gRemove{nullptr};
static_assert(std::atomic<char*>::is_always_lock_free);

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kEndingSignals) sigaddset(&set, s);
  return set;
}

// Only async-signal-safe calls: unlink, sigaction, raise.
extern "C" void OnEndingSignal(int signal) {
  const int savedErrno = errno;
  if (const char* path = gRemove.load()) ::unlink(path);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  // Held back while the handler runs; delivered, with its default action, as it returns.
  ::raise(signal);
  errno = savedErrno;
}

}  // namespace

void InstallCleanExit() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  action.sa_mask = EndingSignals();
  for (const int s : kEndingSignals) {
    struct sigaction current {};
    if (::sigaction(s, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}

void RemoveOnSignal(const char* path) {
  char* copy = nullptr;
  if (path) {
    const std::size_t size = std::strlen(path) + 1;
    copy = new char[size];
    std::memcpy(copy, path, size);
  }
  // The handler runs to its end before this continues, so the old copy is no longer read.
  delete[] gRemove.exchange(copy);
}

TEndingSignalsHeld::TEndingSignalsHeld() {
  const sigset_t set = EndingSignals();
  ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

TEndingSignalsHeld::~TEndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace zelvar
