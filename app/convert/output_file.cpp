#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zelvar {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

TOutputFile::~TOutputFile() { Abandon(); }

void TOutputFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

std::optional<std::string> TOutputFile::Open(const std::string& path) {
  Abandon();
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
  // Renaming a new file over /dev/stdout or a named pipe would replace it.
  if (exists && !S_ISREG(existing.st_mode)) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) return ErrnoText();
    return std::nullopt;
  }

  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::string temporary = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  fd_ = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd_ < 0) return ErrnoText();
  temporary_ = temporary;
  mode_t mode = existing.st_mode & 07777;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd_, mode) != 0) {
    const std::string failure = ErrnoText();
    Abandon();
    return failure;
  }
  return std::nullopt;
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
  return std::nullopt;
}

std::optional<std::string> TOutputFile::Commit() {
  // The data reaches the disk before the name does, so that a crash cannot leave the
  // target empty.
  int error = 0;
  if (!temporary_.empty() && ::fsync(fd_) != 0) error = errno;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && !temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    Abandon();
    return std::strerror(error);
  }
  temporary_.clear();
  return std::nullopt;
}

}  // namespace zelvar
