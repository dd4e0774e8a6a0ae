// A TConvertStream that converts on every core: no line runs across a line break, so the
// text is cut after line breaks into blocks that threads convert each on its own, and
// their results are written in the order of the text, exactly as one stream writes them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "zelvar/break_rule.h"
#include "zelvar/convert_in_pieces.h"
#include "zelvar/measure.h"

namespace zelvar {

/// How the text is cut into blocks. The defaults are the program's; tests make them small.
struct TBlockLimits {
  /// A block is handed to a thread at the first line break after this many bytes: large
  /// enough that handing it over costs nothing to speak of.
  std::size_t Block = 256 * 1024;
  /// A paragraph longer than this is converted as it comes, by the thread that writes,
  /// once the blocks before it are written: a block is held whole, and memory stays
  /// bounded whatever the text.
  std::size_t LongestBlock = 1024 * 1024;
  /// The blocks converted or waiting at once, for each thread.
  std::size_t InFlightPerThread = 2;
  /// The threads start at the first paragraph end after this many bytes: a shorter text
  /// is converted before they would pay for the memory they touch.
  std::size_t Alone = 2 * 1024 * 1024;
};

/// The number of processors this process may run on.
unsigned UsableProcessors();

class TParallelStream {
 public:
  /// Threads: the threads that convert besides the caller's, once the text is longer than
  /// Limits.Alone; until then, and with none, the text goes straight to one TConvertStream. Write
  /// is called by the caller's thread alone, from Add and Finish.
  TParallelStream(const TFont& Font, std::int32_t Width, bool DoJustify,
                  TConvertStream::TWrite Write, TBreakRule Breaks, unsigned Threads,
                  const TBlockLimits& Limits = {});
  TParallelStream(const TParallelStream&) = delete;
  TParallelStream& operator=(const TParallelStream&) = delete;
  ~TParallelStream();

  void Add(std::string_view Text);
  /// After the text's last piece: writes the rest. A failure in a converting thread
  /// (out of memory) is thrown here or from Add.
  void Finish();
  /// As TConvertStream::LeftShort, for the lines written so far.
  std::size_t LeftShort() const { return leftShort_; }

 private:
  struct TBlock {
    std::string Text;
    std::string Result;
    std::size_t LeftShort = 0;
    std::exception_ptr Failure;
    bool Done = false;
  };

  std::unique_ptr<TConvertStream> NewStream(TConvertStream::TWrite Write) const;
  void Convert(TBlock& block) const;
  void Dispatch();
  void WriteOldest();
  void WriteAll();
  void FinishDirect();
  void Work();
  void StartThreads();
  void Stop();

  const TFont& font_;
  std::int32_t width_;
  bool doJustify_;
  TBreakRule breaks_;
  TConvertStream::TWrite write_;
  TBlockLimits limits_;
  unsigned wantedThreads_;
  std::size_t alone_ = 0;  // bytes converted on the caller's thread
  std::size_t leftShort_ = 0;
  bool started_ = false;  // some text was converted or handed on
  std::string gathered_;  // the block being gathered
  // A paragraph too long for a block, or every text when there are no threads.
  std::unique_ptr<TConvertStream> direct_;

  std::mutex mutex_;
  std::condition_variable work_;                  // a block waits, or the threads are to stop
  std::condition_variable done_;                  // a block is converted
  std::deque<std::unique_ptr<TBlock>> inFlight_;  // in the text's order
  std::deque<TBlock*> waiting_;                   // not yet taken by a thread
  std::vector<std::unique_ptr<TBlock>> spare_;    // written, to be gathered into again
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace zelvar
