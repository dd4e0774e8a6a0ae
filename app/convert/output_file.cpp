#include "output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "clean_exit.h"

namespace zelvar {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText() { return std::strerror(errno); }

// The descriptor a path stands for when it names one of this process's own: writing
// through it keeps what the shell set up (">>" appends, a file shared with other commands).
int DescriptorNamed(const std::string& path) {
  if (path == "-" || path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(prefix)) continue;
    const char* first = path.data() + prefix.size();
    const char* last = path.data() + path.size();
    int fd = -1;
    const auto [end, ec] = std::from_chars(first, last, fd);
    if (ec == std::errc() && end == last && first != last) return fd;
  }
  return -1;
}

bool SameFile(const struct stat& a, int fd) {
  struct stat b {};
  return ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Set the process stopping itself after its first write, so that a test can act on it
// (send a signal, change the input) at a known point in the middle of a run.
constexpr const char* kStopAfterFirstWrite = "ZELVAR_TEST_STOP_AFTER_FIRST_WRITE";

// Read once: reading the mask means setting it for a moment, and a file that another
// thread made in that moment would be made without it.
mode_t ProcessUmask() {
  static const mode_t mask = [] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  return mask;
}

}  // namespace

TOutputFile::~TOutputFile() { Abandon(); }

void TOutputFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    RemoveOnSignal(nullptr);
  }
  temporary_.clear();
  copyOnCommit_ = false;
}

std::optional<std::string> TOutputFile::Open(const std::string& path) {
  Abandon();
  stopAfterWrite_ = std::getenv(kStopAfterFirstWrite) != nullptr;
  if (const int own = DescriptorNamed(path); own >= 0) {
    target_ = path;
    fd_ = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
    return fd_ < 0 ? std::optional(ErrnoText()) : std::nullopt;
  }
  // A link is followed, so that the file it points to is replaced and the link stays.
  std::error_code ec;
  fs::path target = path;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  target_ = target.string();
  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) return ErrnoText();
  if (exists) {
    for (const int own : {STDOUT_FILENO, STDERR_FILENO}) {
      if (SameFile(existing, own))
        return Open(own == STDOUT_FILENO ? "/dev/stdout" : "/dev/stderr");
    }
  }
  // Renaming a new file over a device, a pipe or a terminal would replace it.
  if (exists && !S_ISREG(existing.st_mode)) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return ErrnoText();
    return std::nullopt;
  }
  // Renaming into a writable folder needs no write permission on the file itself; it is
  // asked for all the same, as a shell's ">" would need it. Root may write anything, so
  // a file that nobody may write is left alone for root too.
  if (exists) {
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
      return "not replaced, since you may not write it (" + ErrnoText() + ")";
    }
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      return "not replaced, since it is read-only";
    }
  }

  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  // A file known by other names too is written into, so that every name sees the result.
  copyOnCommit_ = exists && existing.st_nlink > 1;
  if (const int failed = OpenTemporary(dir.string(), target.filename().string())) {
    // A file that may be written in a folder that takes no new file: written in place, as
    // a shell's ">" would, from a copy staged in the temporary folder.
    if (!exists || (failed != EACCES && failed != EPERM)) return std::strerror(failed);
    const char* tmp = std::getenv("TMPDIR");
    copyOnCommit_ = true;
    if (const int staged = OpenTemporary(tmp && *tmp ? tmp : "/tmp", "zelvar-convert")) {
      return std::string("cannot stage the result in the temporary folder: ") +
             std::strerror(staged);
    }
  }
  if (copyOnCommit_) return std::nullopt;

  mode_t mode = existing.st_mode & 07777;
  if (exists) {
    // The owner first: changing it clears the set-user-ID and set-group-ID bits. Only
    // root may give a file away; others keep at least the group where they belong to it.
    if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
      // Keeping the group is a courtesy, not a condition of writing the result.
      [[maybe_unused]] const int kept = ::fchown(fd_, static_cast<uid_t>(-1), existing.st_gid);
    }
  } else {
    mode = 0666 & ~ProcessUmask();
  }
  if (::fchmod(fd_, mode) != 0) {
    const std::string failure = ErrnoText();
    Abandon();
    return failure;
  }
  return std::nullopt;
}

int TOutputFile::OpenTemporary(const std::string& dir, const std::string& name) {
  // Hidden, named after the target so that a left-over one can be told, and no longer
  // than the folder allows: a target name near the limit has its copy cut short.
  constexpr std::string_view kSuffix = ".XXXXXX";
  long nameMax = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  std::string base = "." + name;
  base.resize(std::min(base.size(), static_cast<std::size_t>(nameMax) - kSuffix.size()));
  std::string temporary = (fs::path(dir) / (base + std::string(kSuffix))).string();
  int fd = -1;
  int error = 0;
  {
    // No signal may come between the file's making and its record.
    const TEndingSignalsHeld held;
    fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd >= 0) RemoveOnSignal(temporary.c_str());
    error = fd < 0 ? errno : 0;
  }
  if (fd < 0) return error;
  fd_ = fd;
  temporary_ = temporary;
  return 0;
}

std::optional<std::string> TOutputFile::Write(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string failure = n < 0 ? ErrnoText() : "nothing written";
      Abandon();
      return failure;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  if (stopAfterWrite_) {
    stopAfterWrite_ = false;
    ::raise(SIGSTOP);
  }
  return std::nullopt;
}

std::optional<std::string> TOutputFile::CopyIntoTarget() {
  const int out = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (out < 0) return ErrnoText();
  std::string failure;
  if (::lseek(fd_, 0, SEEK_SET) != 0) failure = ErrnoText();
  char block[64 * 1024];
  while (failure.empty()) {
    const ssize_t n = ::read(fd_, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = ErrnoText();
    if (n <= 0) break;
    for (ssize_t done = 0; done < n && failure.empty();) {
      const ssize_t w = ::write(out, block + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) failure = w < 0 ? ErrnoText() : "nothing written";
      if (w > 0) done += w;
    }
  }
  if (failure.empty() && ::fsync(out) != 0 && errno != EINVAL) failure = ErrnoText();
  if (::close(out) != 0 && failure.empty()) failure = ErrnoText();
  Abandon();
  if (!failure.empty()) return failure + "; the file was written in place and is now incomplete";
  return std::nullopt;
}

std::optional<std::string> TOutputFile::Commit() {
  if (copyOnCommit_) return CopyIntoTarget();
  // The data reaches the disk before the name does, so that a crash cannot leave the
  // target empty.
  int error = 0;
  if (!temporary_.empty() && ::fsync(fd_) != 0) error = errno;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && !temporary_.empty()) {
    const TEndingSignalsHeld held;
    if (::rename(temporary_.c_str(), target_.c_str()) == 0) {
      RemoveOnSignal(nullptr);
      temporary_.clear();
    } else {
      error = errno;
    }
  }
  if (error != 0) {
    Abandon();
    return std::strerror(error);
  }
  return std::nullopt;
}

}  // namespace zelvar
