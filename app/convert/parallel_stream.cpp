#include "parallel_stream.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>

namespace zelvar {
namespace {

// Where the engine ends a paragraph: what follows starts on a line of its own.
constexpr std::string_view kParagraphEnd = "\r\n";
// The pieces a block is given to its stream in: the engine's work on one stays in the cache.
constexpr std::size_t kPiece = 16 * 1024;

}  // namespace

unsigned UsableProcessors() {
  cpu_set_t cpus;
  if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&cpus)));
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

TParallelStream::TParallelStream(const TFont& Font, std::int32_t Width, bool DoJustify,
                                 TConvertStream::TWrite Write, TBreakRule Breaks, unsigned Threads,
                                 const TBlockLimits& Limits)
    : font_(Font),
      width_(Width),
      doJustify_(DoJustify),
      breaks_(Breaks),
      write_(std::move(Write)),
      limits_(Limits),
      wantedThreads_(Threads) {
  // The text starts on the caller's thread: threads start once it is long enough to pay.
  direct_ = NewStream(write_);
}

void TParallelStream::StartThreads() {
  // The ending signals go to the caller's thread alone, which holds them back while it
  // makes or renames an output file: taken by a converting thread meanwhile, they could
  // remove a file that is about to be renamed, or miss one being made.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  try {
    for (unsigned i = 0; i < wantedThreads_; ++i) threads_.emplace_back([this] { Work(); });
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    Stop();
    throw;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

TParallelStream::~TParallelStream() { Stop(); }

void TParallelStream::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

std::unique_ptr<TConvertStream> TParallelStream::NewStream(TConvertStream::TWrite Write) const {
  return std::make_unique<TConvertStream>(font_, width_, doJustify_, std::move(Write), breaks_);
}

void TParallelStream::Convert(TBlock& block) const {
  const auto stream = NewStream([&block](std::string_view result) { block.Result.append(result); });
  const std::string_view text = block.Text;
  for (std::size_t at = 0; at < text.size(); at += kPiece) stream->Add(text.substr(at, kPiece));
  stream->Finish();
  block.LeftShort = stream->LeftShort();
}

void TParallelStream::Work() {
  for (;;) {
    TBlock* block = nullptr;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      block = waiting_.front();
      waiting_.pop_front();
    }
    try {
      Convert(*block);
    } catch (...) {
      block->Failure = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      block->Done = true;
    }
    done_.notify_all();
  }
}

void TParallelStream::Add(std::string_view Text) {
  if (Text.empty()) return;
  if (direct_) {
    direct_->Add(Text);
    started_ = true;
    alone_ += Text.size();
    if (wantedThreads_ == 0 || !Text.ends_with(kParagraphEnd)) return;
    if (threads_.empty() && alone_ < limits_.Alone) return;
    // A paragraph has ended: the blocks take over.
    FinishDirect();
    if (threads_.empty()) StartThreads();
    return;
  }
  gathered_.append(Text);
  if (gathered_.ends_with(kParagraphEnd)) {
    if (gathered_.size() >= limits_.Block) Dispatch();
  } else if (gathered_.size() >= limits_.LongestBlock) {
    WriteAll();
    started_ = true;
    direct_ = NewStream(write_);
    const std::string_view text = gathered_;
    for (std::size_t at = 0; at < text.size(); at += kPiece) direct_->Add(text.substr(at, kPiece));
    gathered_ = std::string();
  }
}

void TParallelStream::FinishDirect() {
  direct_->Finish();
  leftShort_ += direct_->LeftShort();
  direct_.reset();
}

void TParallelStream::Dispatch() {
  const std::size_t most = std::max<std::size_t>(1, limits_.InFlightPerThread * threads_.size());
  while (inFlight_.size() >= most) WriteOldest();
  // Blocks and their buffers are used again: memory the process has touched already
  // costs nothing, while fresh pages are faulted in one by one.
  std::unique_ptr<TBlock> block;
  if (spare_.empty()) {
    block = std::make_unique<TBlock>();
  } else {
    block = std::move(spare_.back());
    spare_.pop_back();
  }
  block->Text.swap(gathered_);
  gathered_.clear();
  block->Result.clear();
  block->LeftShort = 0;
  block->Failure = nullptr;
  block->Done = false;
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(block.get());
    inFlight_.push_back(std::move(block));
  }
  started_ = true;
  work_.notify_one();
  // What is ready goes out at once, so that the output flows as the input does.
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (inFlight_.empty() || !inFlight_.front()->Done) return;
    }
    WriteOldest();
  }
}

void TParallelStream::WriteOldest() {
  std::unique_ptr<TBlock> block;
  {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return inFlight_.front()->Done; });
    block = std::move(inFlight_.front());
    inFlight_.pop_front();
  }
  if (block->Failure) std::rethrow_exception(block->Failure);
  leftShort_ += block->LeftShort;
  if (!block->Result.empty()) write_(block->Result);
  spare_.push_back(std::move(block));
}

void TParallelStream::WriteAll() {
  while (!inFlight_.empty()) WriteOldest();
}

void TParallelStream::Finish() {
  if (direct_) {
    FinishDirect();
    return;
  }
  // An empty text is converted too: whatever the engine makes of nothing.
  if (!gathered_.empty() || !started_) Dispatch();
  WriteAll();
}

}  // namespace zelvar
