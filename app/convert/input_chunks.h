// The input of a conversion, read a chunk at a time: a chunk ends just after a line feed
// (or at the end), so that each one decodes and converts on its own, in memory that stays
// small however large the input.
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

  /// Opens path, or reads standard input when path is empty or "-". Input that cannot be
  /// read twice (a pipe, a terminal) is read whole here. Returns the cause on failure.
  std::optional<std::string> Open(const std::string& path, std::FILE* standardInput);

  /// Calls Chunk with each chunk and its offset in the input, from the start, until it
  /// returns false; may be called again. Returns the cause when reading fails.
  using TChunkFn = std::function<bool(std::string_view chunk, std::size_t offset)>;
  std::optional<std::string> ForEach(const TChunkFn& Chunk);

  /// For a file that can be read twice: how it differs now (size, modification time)
  /// from when it was opened, so that a file cut short or rewritten during the run is
  /// not taken for its own shorter content. nullopt when unchanged, or not such a file.
  std::optional<std::string> ChangedSinceOpen() const;

 private:
  // Bytes read and not yet handed on, in memory that is neither cleared before reading
  // nor given back between chunks.
  struct TBuffer {
    std::unique_ptr<char[]> Data;
    std::size_t Size = 0;
    std::size_t Capacity = 0;
    std::string_view View() const { return {Data.get(), Size}; }
    /// Reads up to count more bytes: their number, 0 at the end, -1 on failure (errno).
    long Read(int fd, std::size_t count);
    void Drop(std::size_t count);  // the first count bytes
  };

  std::optional<std::string> ReadWhole();

  int fd_ = -1;
  bool ownFd_ = false;
  long long start_ = 0;  // where the input begins in the file
  bool whole_ = false;   // everything read into buffer_ by Open
  TBuffer buffer_;
  // The file's state when opened, when it is a regular file.
  struct stat opened_ {};
};

}  // namespace zelvar
