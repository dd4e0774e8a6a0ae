#include "clean_exit.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace zelvar {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGABRT};

// Read by the handler, which may run between any two instructions: a lock-free pointer
// to a string that is never changed in place.
std::atomic<char*> gRemove{nullptr};
static_assert(std::atomic<char*>::is_always_lock_free);

// With several threads: the file of each, under a lock that the taker of a signal keeps
// from the moment it removes them until the process ends, so that no thread makes or
// renames a file in between. Set before any other thread starts, never unset.
bool gThreaded = false;

struct TThreadFiles {
  std::recursive_mutex Lock;
  std::map<std::thread::id, std::string> Files;
};

// Never destroyed: the taking thread may still use it while the process exits.
TThreadFiles& ThreadFiles() {
  static auto* files = new TThreadFiles;
  return *files;
}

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
  if (gThreaded) {
    TThreadFiles& files = ThreadFiles();
    const std::lock_guard lock(files.Lock);
    if (path) {
      files.Files[std::this_thread::get_id()] = path;
    } else {
      files.Files.erase(std::this_thread::get_id());
    }
    return;
  }
  char* copy = nullptr;
  if (path) {
    const std::size_t size = std::strlen(path) + 1;
    copy = new char[size];
    std::memcpy(copy, path, size);
  }
  // The handler runs to its end before this continues, so the old copy is no longer read.
  delete[] gRemove.exchange(copy);
}

void WatchEndingSignalsInAThread() {
  sigset_t waited;
  sigemptyset(&waited);
  for (const int s : kEndingSignals) {
    struct sigaction current {};
    // A blocked signal is kept for the taker even when ignored; nohup's must stay ignored.
    if (::sigaction(s, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaddset(&waited, s);
  }
  const sigset_t ending = EndingSignals();
  ::pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  gThreaded = true;
  std::thread([waited] {
    int signal = 0;
    while (::sigwait(&waited, &signal) != 0) {
    }
    ThreadFiles().Lock.lock();  // never unlocked: the process ends holding it
    for (const auto& [thread, path] : ThreadFiles().Files) ::unlink(path.c_str());
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
  }).detach();
}

TEndingSignalsHeld::TEndingSignalsHeld() : threaded_(gThreaded) {
  const sigset_t set = EndingSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
  if (threaded_) ThreadFiles().Lock.lock();
}

TEndingSignalsHeld::~TEndingSignalsHeld() {
  if (threaded_) ThreadFiles().Lock.unlock();
  ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace zelvar
