#include "input_chunks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zelvar {
namespace {

// Large enough that the work per chunk costs nothing to speak of, small enough for the
// cache and for memory the process has touched already.
constexpr std::size_t kChunkSize = 16 * 1024;
// Reads are larger: in a virtual machine a system call costs as much as converting a few
// hundred bytes.
constexpr std::size_t kReadSize = 64 * 1024;

std::string ErrnoText() { return std::strerror(errno); }

// The chunks of text in order, each ending just after the last line feed within
// kChunkSize bytes of its start, or longer when a line is.
template <typename Fn>
bool ForEachLineChunk(std::string_view text, std::size_t offset, const Fn& chunk) {
  while (!text.empty()) {
    std::size_t end = text.size();
    if (text.size() > kChunkSize) {
      std::size_t lf = text.rfind('\n', kChunkSize - 1);
      if (lf == std::string_view::npos) lf = text.find('\n', kChunkSize);
      if (lf != std::string_view::npos) end = lf + 1;
    }
    if (!chunk(text.substr(0, end), offset)) return false;
    text.remove_prefix(end);
    offset += end;
  }
  return true;
}

}  // namespace

long TInputChunks::TBuffer::Read(int fd, std::size_t count) {
  if (Capacity - Size < count) {
    const std::size_t capacity = std::max(Size + count, 2 * Capacity);
    std::unique_ptr<char[]> data(new char[capacity]);
    if (Size > 0) std::memcpy(data.get(), Data.get(), Size);
    Data = std::move(data);
    Capacity = capacity;
  }
  ssize_t n;
  do {
    n = ::read(fd, Data.get() + Size, count);
  } while (n < 0 && errno == EINTR);
  if (n > 0) Size += static_cast<std::size_t>(n);
  return n;
}

void TInputChunks::TBuffer::Drop(std::size_t count) {
  std::memmove(Data.get(), Data.get() + count, Size - count);
  Size -= count;
}

TInputChunks::~TInputChunks() {
  if (ownFd_ && fd_ >= 0) ::close(fd_);
}

std::optional<std::string> TInputChunks::Open(const std::string& path, std::FILE* standardInput) {
  if (path.empty() || path == "-") {
    fd_ = ::fileno(standardInput);
  } else {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return ErrnoText();
    ownFd_ = true;
  }
  // A regular file is read twice, a chunk at a time; anything else is kept whole.
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return ErrnoText();
  if (S_ISREG(info.st_mode)) {
    opened_ = info;
    start_ = ::lseek(fd_, 0, SEEK_CUR);
    if (start_ >= 0) return std::nullopt;
  }
  return ReadWhole();
}

std::optional<std::string> TInputChunks::ReadWhole() {
  whole_ = true;
  for (;;) {
    const long n = buffer_.Read(fd_, std::max(kReadSize, buffer_.Size));
    if (n < 0) return ErrnoText();
    if (n == 0) return std::nullopt;
  }
}

std::optional<std::string> TInputChunks::ForEach(const TChunkFn& Chunk) {
  if (whole_) {
    ForEachLineChunk(buffer_.View(), 0, Chunk);
    return std::nullopt;
  }
  if (::lseek(fd_, start_, SEEK_SET) < 0) return ErrnoText();
  buffer_.Size = 0;
  std::size_t offset = 0;
  for (bool atEnd = false; !atEnd;) {
    const std::size_t kept = buffer_.Size;  // the start of a line, without a line feed
    const long n = buffer_.Read(fd_, kReadSize);
    if (n < 0) return ErrnoText();
    atEnd = n == 0;
    // Whole lines go on; a line not yet ended waits for the next read. Only the bytes just
    // read are searched, so that a long line costs no more than a short one.
    const std::string_view read = buffer_.View();
    std::size_t complete = read.size();
    if (!atEnd) {
      const std::size_t lf = read.substr(kept).rfind('\n');
      if (lf == std::string_view::npos) continue;
      complete = kept + lf + 1;
    }
    if (complete > 0) {
      if (!ForEachLineChunk(read.substr(0, complete), offset, Chunk)) return std::nullopt;
      offset += complete;
      buffer_.Drop(complete);
    }
  }
  return std::nullopt;
}

std::optional<std::string> TInputChunks::ChangedSinceOpen() const {
  if (!S_ISREG(opened_.st_mode)) return std::nullopt;
  struct stat now {};
  if (::fstat(fd_, &now) != 0) return ErrnoText();
  if (now.st_size != opened_.st_size) {
    return "it changed while being read: it was " + std::to_string(opened_.st_size) +
           " bytes long and is now " + std::to_string(now.st_size);
  }
  if (now.st_mtim.tv_sec != opened_.st_mtim.tv_sec ||
      now.st_mtim.tv_nsec != opened_.st_mtim.tv_nsec) {
    return "it changed while being read: it was modified";
  }
  return std::nullopt;
}

}  // namespace zelvar
