// The input of a conversion, read a chunk at a time: chunks end where the decoding and the
// conversion may be cut (after a line end where there is one), so that each one decodes
// on its own and the input is never held whole, however large it is.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zelvar {

class TInputChunks {
 public:
  TInputChunks() = default;
  TInputChunks(const TInputChunks&) = delete;
  TInputChunks& operator=(const TInputChunks&) = delete;
  ~TInputChunks();

  /// Opens path, or reads standard input when path is empty or "-". Utf8 tells where the
  /// bytes may be cut: in UTF-8 only between characters, and never before a mark that
  /// composes with the letter before it. Returns the cause on failure.
  std::optional<std::string> Open(const std::string& path, std::FILE* standardInput, bool Utf8);

  /// Whether ForEach can be called more than once: the input is a regular file. A pipe, a
  /// terminal or a device is read once, as it arrives.
  bool Rereadable() const { return start_ >= 0; }

  /// Calls Chunk with each chunk and its offset in the input, from the start, until it
  /// returns false. Returns the cause when reading fails.
  using TChunkFn = std::function<bool(std::string_view chunk, std::size_t offset)>;
  std::optional<std::string> ForEach(const TChunkFn& Chunk);

  /// For a file that can be read twice: as ForEach, for the bytes from Begin to End alone,
  /// which are cut as if the input ended at End. It reads at its own place in the file and
  /// into its own memory, so that threads may each read a part at once.
  std::optional<std::string> ForEachIn(std::size_t Begin, std::size_t End,
                                       const TChunkFn& Chunk) const;

  /// For a file that can be read twice: its size when it was opened, from where it is read.
  std::size_t Size() const;

  /// For a file that can be read twice: the first place after From where the input may be
  /// cut after a line end (so that what follows starts a paragraph of its own), or nullopt
  /// when no line ends there before the end of the file.
  std::optional<std::size_t> LineEndAfter(std::size_t From) const;

  /// For a file that can be read twice: how it differs now (size, modification time)
  /// from when it was opened, so that a file cut short or rewritten during the run is
  /// not taken for its own shorter content. nullopt when unchanged, or not such a file.
  std::optional<std::string> ChangedSinceOpen() const;

  /// Whether the input is a regular file that fd is open on too: written through fd, it
  /// would grow as it is read.
  bool IsFileOf(int fd) const;

 private:
  // Bytes read and not yet handed on, in memory that is neither cleared before reading
  // nor given back between chunks.
  struct TBuffer {
    std::unique_ptr<char[]> Data;
    std::size_t Size = 0;
    std::size_t Capacity = 0;
    std::string_view View() const { return {Data.get(), Size}; }
    /// Reads up to count more bytes, from the file's place at (or its current place when
    /// at is negative): their number, 0 at the end, -1 on failure (errno).
    long Read(int fd, std::size_t count, long long at = -1);
    void Drop(std::size_t count);  // the first count bytes
    void Reserve(std::size_t capacity);
  };

  // Calls Chunk with the chunks of what Read adds to buffer, from offset on, until Read
  // gives 0 or Chunk returns false.
  template <class TReadFn>
  std::optional<std::string> Chunked(TBuffer& buffer, std::size_t offset, const TReadFn& Read,
                                     const TChunkFn& Chunk) const;

  int fd_ = -1;
  bool ownFd_ = false;
  bool utf8_ = true;
  long long start_ = -1;  // where the input begins in a regular file; -1 for a stream
  bool read_ = false;     // a stream was read already
  TBuffer buffer_;
  // The file's state when opened, when it is a regular file.
  struct stat opened_ {};
};

/// Where text, the start of a longer input (atEnd: all of it), may be cut so that its
/// parts decode and convert as the whole does: the end of the last line within limit
/// bytes, else the last place within limit where the line may be cut. 0 when there is
/// none: the text needs to grow.
std::size_t LastCut(std::string_view text, std::size_t limit, bool atEnd, bool utf8);

}  // namespace zelvar
