#include "input_chunks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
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

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::size_t LastCut(std::string_view text, std::size_t limit, bool atEnd, bool utf8) {
  const std::size_t size = text.size();
  if (atEnd && size <= limit) return size;
  limit = std::min(limit, size);
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // A line end: after an LF, or after a CR that no LF follows (one line break of its own).
  // A CR at the very end waits for the byte after it, unless the input ends there.
  const std::string_view head = text.substr(0, limit);
  const std::size_t lf = head.rfind('\n');
  const std::size_t from = lf == std::string_view::npos ? 0 : lf + 1;
  for (std::size_t cr = head.size(); cr > from;) {
    cr = head.substr(from, cr - from).rfind('\r');
    if (cr == std::string_view::npos) break;
    cr += from;
    if (cr + 1 < size ? text[cr + 1] != '\n' : atEnd) return cr + 1;
  }
  if (lf != std::string_view::npos) return lf + 1;
  // Within a line: not between CR and LF, and in UTF-8 only before a character that
  // decodes alone. A composing mark (U+0653 to U+0655, D9 93 to D9 95) may merge with the
  // letter before it, though never with another mark.
  const auto isMark = [&](std::size_t i) {
    return at(i) == 0xD9 && at(i + 1) >= 0x93 && at(i + 1) <= 0x95;
  };
  for (std::size_t p = limit; p > 0; --p) {
    if (p == size) {
      if (atEnd) return p;
      continue;
    }
    if (at(p - 1) == '\r' || at(p) == '\n') continue;
    if (!utf8) return p;
    if (IsContinuation(at(p))) continue;
    if (at(p) == 0xD9) {
      if (p + 1 >= size) continue;
      if (isMark(p) && !(p >= 2 && isMark(p - 2))) continue;
    }
    return p;
  }
  return 0;
}

void TInputChunks::TBuffer::Reserve(std::size_t capacity) {
  if (capacity <= Capacity) return;
  std::unique_ptr<char[]> data(new char[capacity]);
  if (Size > 0) std::memcpy(data.get(), Data.get(), Size);
  Data = std::move(data);
  Capacity = capacity;
}

long TInputChunks::TBuffer::Read(int fd, std::size_t count, long long at) {
  if (Capacity - Size < count) Reserve(std::max(Size + count, 2 * Capacity));
  ssize_t n;
  do {
    n = at < 0 ? ::read(fd, Data.get() + Size, count)
               : ::pread(fd, Data.get() + Size, count, static_cast<off_t>(at));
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

std::optional<std::string> TInputChunks::Open(const std::string& path, std::FILE* standardInput,
                                              bool Utf8) {
  utf8_ = Utf8;
  if (path.empty() || path == "-") {
    fd_ = ::fileno(standardInput);
  } else {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return ErrnoText();
    ownFd_ = true;
  }
  // A regular file can be read twice; anything else is read once, as it comes.
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return ErrnoText();
  if (S_ISREG(info.st_mode)) {
    opened_ = info;
    start_ = ::lseek(fd_, 0, SEEK_CUR);
  }
  return std::nullopt;
}

template <class TReadFn>
std::optional<std::string> TInputChunks::Chunked(TBuffer& buffer, std::size_t offset,
                                                 const TReadFn& Read, const TChunkFn& Chunk) const {
  for (bool atEnd = false; !atEnd;) {
    const long n = Read();
    if (n < 0) return ErrnoText();
    atEnd = n == 0;
    // Chunks of about kChunkSize go on; a rest too short to know where to cut waits for
    // the next read. Only a line that offers no cut at all makes a chunk longer.
    const std::string_view read = buffer.View();
    std::size_t done = 0;
    while (done < read.size()) {
      const std::string_view rest = read.substr(done);
      if (!atEnd && rest.size() <= kChunkSize) break;
      std::size_t cut = LastCut(rest, kChunkSize, atEnd, utf8_);
      // Valid UTF-8 offers a cut every few bytes: so many bytes without one are invalid
      // (a long run of continuation bytes), and the check finds the fault where it starts.
      if (cut == 0) cut = std::min(rest.size(), kChunkSize);
      if (!Chunk(rest.substr(0, cut), offset)) return std::nullopt;
      done += cut;
      offset += cut;
    }
    buffer.Drop(done);
  }
  return std::nullopt;
}

std::optional<std::string> TInputChunks::ForEach(const TChunkFn& Chunk) {
  if (Rereadable()) {
    if (::lseek(fd_, start_, SEEK_SET) < 0) return ErrnoText();
  } else if (read_) {
    return std::string("it can be read only once");
  }
  read_ = true;
  buffer_.Size = 0;
  // What waits for the next read is shorter than a chunk: every read fits without growing.
  buffer_.Reserve(kChunkSize + kReadSize);
  return Chunked(
      buffer_, 0, [&] { return buffer_.Read(fd_, kReadSize); }, Chunk);
}

std::optional<std::string> TInputChunks::ForEachIn(std::size_t Begin, std::size_t End,
                                                   const TChunkFn& Chunk) const {
  assert(Rereadable() && Begin <= End);
  TBuffer buffer;
  buffer.Reserve(kChunkSize + kReadSize);
  std::size_t at = Begin;
  const auto read = [&]() -> long {
    const long n =
        buffer.Read(fd_, std::min(kReadSize, End - at), start_ + static_cast<long long>(at));
    if (n > 0) at += static_cast<std::size_t>(n);
    return n;
  };
  return Chunked(buffer, Begin, read, Chunk);
}

std::size_t TInputChunks::Size() const {
  assert(Rereadable());
  return static_cast<std::size_t>(std::max<long long>(0, opened_.st_size - start_));
}

std::optional<std::size_t> TInputChunks::LineEndAfter(std::size_t From) const {
  assert(Rereadable());
  const std::size_t size = Size();
  // Each window is searched but for its last byte, which tells whether a CR at the end of
  // the part searched has an LF after it; the next window starts with that byte.
  constexpr std::size_t kSearched = 4096;
  char window[kSearched + 1];
  for (std::size_t at = From; at < size; at += kSearched) {
    ssize_t n;
    do {
      n = ::pread(fd_, window, std::min(sizeof window, size - at),
                  static_cast<off_t>(start_ + static_cast<long long>(at)));
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return std::nullopt;
    const std::string_view bytes(window, static_cast<std::size_t>(n));
    const std::size_t end = bytes.substr(0, kSearched).find_first_of("\r\n");
    if (end == bytes.npos) continue;
    const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
    return at + end + (crlf ? 2 : 1);
  }
  return std::nullopt;
}

bool TInputChunks::IsFileOf(int fd) const {
  struct stat other {};
  return S_ISREG(opened_.st_mode) && fd >= 0 && ::fstat(fd, &other) == 0 &&
         other.st_dev == opened_.st_dev && other.st_ino == opened_.st_ino;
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
