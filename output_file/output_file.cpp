#include "output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "clean_exit.h"

namespace zelvar {
namespace {

namespace fs = std::filesystem;

TOutputFailure SystemFailure(int error = errno) { return {TOutputFault::System, error}; }

// What a file that is not a regular one is, where only regular files are taken.
TOutputFault NotAFile(mode_t mode) {
  if (S_ISCHR(mode) || S_ISBLK(mode)) return TOutputFault::Device;
  if (S_ISFIFO(mode)) return TOutputFault::Pipe;
  return TOutputFault::NotAFile;
}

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
// The same in the middle of copying a finished result into a file written in place.
constexpr const char* kStopInCopy = "ZELVAR_TEST_STOP_IN_COPY";

// The process's umask, read without changing it: setting it to 0 for a moment, the only
// other way, would give any file another thread makes in that moment a mode of 0666.
mode_t CurrentUmask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// 0 when the file open at fd can take size bytes without running out of room, else the
// cause. The room is reserved where the file system can reserve it, and estimated from its
// free space where it cannot.
int ReserveRoom(int fd, off_t size) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(size) > limit.rlim_cur) {
    return EFBIG;
  }
  if (size == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return 0;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  struct stat held {};
  struct statvfs disk {};
  if (::fstat(fd, &held) != 0 || ::fstatvfs(fd, &disk) != 0) return 0;
  const auto free = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
  const auto used = static_cast<unsigned long long>(held.st_blocks) * 512;
  return static_cast<unsigned long long>(size) > used + free ? ENOSPC : 0;
}

}  // namespace

std::string DescribeOutputFailure(const TOutputFailure& failure) {
  const std::string cause = failure.Errno != 0 ? std::strerror(failure.Errno) : "nothing written";
  switch (failure.Fault) {
    case TOutputFault::System:
      return cause;
    case TOutputFault::NotPermitted:
      return "not replaced, since you may not write it (" + cause + ")";
    case TOutputFault::ReadOnly:
      return "not replaced, since it is read-only";
    case TOutputFault::Device:
      return "not replaced, since it is a device, not a file";
    case TOutputFault::Pipe:
      return "not replaced, since it is a named pipe, not a file";
    case TOutputFault::NotAFile:
      return "not replaced, since it is not a regular file";
    case TOutputFault::CannotStage:
      return "cannot stage the result in the temporary folder: " + cause;
    case TOutputFault::NoRoomInPlace:
      if (failure.Errno == EFBIG) {
        return "not replaced, since the result is larger than a file may be here (" + cause +
               "); it is as it was";
      }
      return "not replaced, since the disk has no room for a second copy of the result (" + cause +
             "); it is as it was";
    case TOutputFault::IncompleteCopy:
      return cause + "; the file was written in place and is now incomplete";
  }
  return cause;
}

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

TOutputFailure TOutputFile::Abandon(TOutputFailure failure) {
  Abandon();
  return failure;
}

std::optional<TOutputFailure> TOutputFile::Open(const std::string& path, TSpecialTargets special) {
  Abandon();
  stopAfterWrite_ = std::getenv(kStopAfterFirstWrite) != nullptr;
  stopInCopy_ = std::getenv(kStopInCopy) != nullptr;
  const bool inPlace = special == TSpecialTargets::WrittenInPlace;
  if (const int own = inPlace ? DescriptorNamed(path) : -1; own >= 0) {
    target_ = path;
    fd_ = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
    return fd_ < 0 ? std::optional(SystemFailure()) : std::nullopt;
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
  if (!exists && errno != ENOENT) return SystemFailure();
  if (exists && !inPlace && !S_ISREG(existing.st_mode)) {
    return TOutputFailure{NotAFile(existing.st_mode)};
  }
  if (exists && inPlace) {
    for (const int own : {STDOUT_FILENO, STDERR_FILENO}) {
      if (SameFile(existing, own))
        return Open(own == STDOUT_FILENO ? "/dev/stdout" : "/dev/stderr");
    }
  }
  // Renaming a new file over a device, a pipe or a terminal would replace it.
  if (exists && !S_ISREG(existing.st_mode)) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return SystemFailure();
    return std::nullopt;
  }
  // Renaming into a writable folder needs no write permission on the file itself; it is
  // asked for all the same, as a shell's ">" would need it. Root may write anything, so
  // a file that nobody may write is left alone for root too.
  if (exists) {
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
      return TOutputFailure{TOutputFault::NotPermitted, errno};
    }
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      return TOutputFailure{TOutputFault::ReadOnly};
    }
  }

  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  // A file known by other names too is written into, so that every name sees the result.
  copyOnCommit_ = exists && existing.st_nlink > 1;
  if (const int failed = OpenTemporary(dir.string(), target.filename().string())) {
    // A file that may be written in a folder that takes no new file: written in place, as
    // a shell's ">" would, from a copy staged in the temporary folder.
    if (!exists || (failed != EACCES && failed != EPERM)) return SystemFailure(failed);
    const char* tmp = std::getenv("TMPDIR");
    copyOnCommit_ = true;
    if (const int staged = OpenTemporary(tmp && *tmp ? tmp : "/tmp", "zelvar-result")) {
      return TOutputFailure{TOutputFault::CannotStage, staged};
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
    mode = 0666 & ~CurrentUmask();
  }
  if (::fchmod(fd_, mode) != 0) return Abandon(SystemFailure());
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

std::optional<TOutputFailure> TOutputFile::Write(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Abandon(SystemFailure(n < 0 ? errno : 0));
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  if (stopAfterWrite_) {
    stopAfterWrite_ = false;
    ::raise(SIGSTOP);
  }
  return std::nullopt;
}

std::optional<TOutputFailure> TOutputFile::CopyIntoTarget() {
  struct stat staged {};
  if (::fstat(fd_, &staged) != 0) return Abandon(SystemFailure());
  const int out = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (out < 0) return Abandon(SystemFailure());
  // The old content goes only once the whole result is sure to fit in its place: on a
  // disk with room for the staged copy alone, the copy would stop halfway.
  if (const int room = ReserveRoom(out, staged.st_size)) {
    ::close(out);
    return Abandon({TOutputFault::NoRoomInPlace, room});
  }
  std::optional<int> failure;  // the errno of the first failure
  {
    // From the first byte overwritten to the last, a signal would leave a fragment of the
    // result under every name of the file: it waits, as for the rename, until the copy is
    // complete.
    const TEndingSignalsHeld held;
    if (::lseek(fd_, 0, SEEK_SET) != 0) failure = errno;
    char block[64 * 1024];
    off_t at = 0;
    while (!failure) {
      const ssize_t n = ::read(fd_, block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failure = errno;
      if (n <= 0) break;
      for (ssize_t done = 0; done < n && !failure;) {
        const ssize_t w = ::pwrite(out, block + done, static_cast<std::size_t>(n - done), at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) failure = w < 0 ? errno : 0;
        if (w > 0) {
          done += w;
          at += w;
        }
      }
      if (stopInCopy_) {
        stopInCopy_ = false;
        ::raise(SIGSTOP);
      }
    }
    // What is left of a longer old content goes last, once the new content is in place.
    if (!failure && ::ftruncate(out, staged.st_size) != 0) failure = errno;
    if (!failure && ::fsync(out) != 0 && errno != EINVAL) failure = errno;
    if (::close(out) != 0 && !failure) failure = errno;
    Abandon();
  }
  if (failure) return TOutputFailure{TOutputFault::IncompleteCopy, *failure};
  return std::nullopt;
}

std::optional<TOutputFailure> TOutputFile::Commit() {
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
  if (error != 0) return Abandon(SystemFailure(error));
  return std::nullopt;
}

}  // namespace zelvar
