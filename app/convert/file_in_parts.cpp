#include "file_in_parts.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <stop_token>
#include <string_view>
#include <thread>

#include "input_text.h"

namespace zelvar {
namespace {

struct TPart {
  std::size_t Begin = 0;
  std::size_t End = 0;
  TPartsOutcome Outcome;
  std::string Result;
  std::exception_ptr Failure;
};

// Reads, decodes and converts one part, until its end, a fault or a stop.
void ConvertPart(const TInputChunks& input, bool utf8, const TFont& font, std::int32_t width,
                 bool doJustify, TBreakRule breaks, TPart& part, std::stop_token stop) {
  // A result is about as long as its text or shorter: grown step by step, it would be
  // copied into fresh memory again and again.
  part.Result.reserve(part.End - part.Begin);
  TConvertStream stream(
      font, width, doJustify, [&part](std::string_view result) { part.Result.append(result); },
      breaks);
  TPartsOutcome& outcome = part.Outcome;
  outcome.ReadFailure =
      input.ForEachIn(part.Begin, part.End, [&](std::string_view chunk, std::size_t offset) {
        TUtf8Input decoded;
        if (utf8) {
          decoded = InputFromUtf8(chunk, offset == 0);
        } else {
          decoded.Input = InputFromWindows1256(chunk);
        }
        if ((outcome.Fault = decoded.Error)) {
          outcome.Fault->Offset += offset;
          return false;
        }
        outcome.Unknown += decoded.Input.UnknownCount;
        outcome.Dropped += decoded.Input.DroppedCount;
        stream.Add(decoded.Input.Text);
        return !stop.stop_requested();
      });
  stream.Finish();
  outcome.LeftShort = stream.LeftShort();
}

// A thread just made waits on its maker's processor until the balancer moves it. On the
// virtual machines measured, with the other processor idle, that took as long as the
// thread's share of the work (2 to 3 ms at 1.38 MB), so that the parts were converted one
// processor after the other. The threads are put on the other processors at once; the
// caller's processor is returned, or -1.
int PutElsewhere(std::vector<std::jthread>& threads) {
  cpu_set_t usable;
  const int here = ::sched_getcpu();
  if (here < 0 || ::sched_getaffinity(0, sizeof usable, &usable) != 0 || CPU_COUNT(&usable) < 2) {
    return -1;
  }
  CPU_CLR(static_cast<std::size_t>(here), &usable);
  for (std::jthread& thread : threads) {
    ::pthread_setaffinity_np(thread.native_handle(), sizeof usable, &usable);
  }
  return here;
}

// Once the caller has no part left to take, it waits for the threads: one that still waits
// for a processor busy with other work, or is converting its last part there, is brought
// to the caller's, which is free from then on.
void BringHere(int here, std::vector<std::jthread>& threads) {
  if (here < 0) return;
  cpu_set_t only;
  CPU_ZERO(&only);
  CPU_SET(static_cast<std::size_t>(here), &only);
  for (std::jthread& thread : threads) {
    ::pthread_setaffinity_np(thread.native_handle(), sizeof only, &only);
  }
}

}  // namespace

std::vector<std::size_t> PartStarts(const TInputChunks& Input, unsigned Threads,
                                    const TPartSizes& Sizes) {
  std::vector<std::size_t> starts;
  const std::size_t size = Input.Size();
  if (Threads < 2 || size < Sizes.Smallest || size > Sizes.Largest) return starts;
  const std::size_t parts =
      std::max<std::size_t>(Threads, size / std::max<std::size_t>(1, Sizes.Part));
  for (std::size_t k = 1; k < parts; ++k) {
    const std::size_t share = size / parts * k;
    const auto start = Input.LineEndAfter(starts.empty() ? share : std::max(share, starts.back()));
    if (!start || *start >= size) break;
    starts.push_back(*start);
  }
  return starts;
}

TPartsOutcome ConvertFileInParts(const TInputChunks& Input, bool Utf8, const TFont& Font,
                                 std::int32_t Width, bool DoJustify, TBreakRule Breaks,
                                 const std::vector<std::size_t>& Starts, unsigned Threads,
                                 const TConvertStream::TWrite& Write) {
  std::vector<TPart> parts(Starts.size() + 1);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    parts[k].Begin = k == 0 ? 0 : Starts[k - 1];
    parts[k].End = k < Starts.size() ? Starts[k] : Input.Size();
  }
  // Every part is converted, also after a fault, so that the first fault of the file is
  // the one found. A failure in a thread ends only that thread's taking of parts.
  std::atomic<std::size_t> next = 0;
  const auto convert = [&](std::stop_token stop) {
    for (std::size_t k; !stop.stop_requested() && (k = next++) < parts.size();) {
      try {
        ConvertPart(Input, Utf8, Font, Width, DoJustify, Breaks, parts[k], stop);
      } catch (...) {
        parts[k].Failure = std::current_exception();
        return;
      }
    }
  };
  std::vector<std::jthread> threads;
  {
    // The ending signals go to the caller's thread alone, which holds them back while it
    // makes or renames an output file: taken by a converting thread meanwhile, they could
    // remove a file that is about to be renamed, or miss one being made.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    try {
      for (unsigned t = 1; t < std::min<std::size_t>(Threads, parts.size()); ++t) {
        threads.emplace_back(convert);
      }
    } catch (...) {
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
      throw;  // the threads started are stopped and joined as they go
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  const int here = PutElsewhere(threads);
  convert({});
  BringHere(here, threads);
  for (std::jthread& thread : threads) thread.join();

  TPartsOutcome total;
  for (const TPart& part : parts) {
    if (part.Failure) std::rethrow_exception(part.Failure);
    total.Unknown += part.Outcome.Unknown;
    total.Dropped += part.Outcome.Dropped;
    total.LeftShort += part.Outcome.LeftShort;
    if (part.Outcome.Fault || part.Outcome.ReadFailure) {
      total.Fault = part.Outcome.Fault;
      total.ReadFailure = part.Outcome.ReadFailure;
      return total;
    }
  }
  for (const TPart& part : parts) {
    if (!part.Result.empty()) Write(part.Result);
  }
  return total;
}

}  // namespace zelvar
