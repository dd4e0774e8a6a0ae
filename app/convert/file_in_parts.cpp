#include "file_in_parts.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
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
  std::string Result;  // held until the parts before it are written
  std::exception_ptr Failure;
};

// Reads, decodes and converts one part; Go says whether to go on after each chunk.
void ConvertPart(const TInputChunks& input, bool utf8, TConvertStream& stream, TPart& part,
                 const std::function<bool()>& go) {
  TPartsOutcome& outcome = part.Outcome;
  outcome.ReadFailure =
      input.ForEachIn(part.Begin, part.End, [&](std::string_view chunk, std::size_t offset) {
        TUtf8Input decoded;
        if (utf8) {
          decoded = InputFromUtf8(chunk, offset == 0);
        } else {
          decoded.Input = InputFromWindows1256(chunk);
        }
        // Valid when it was checked: the file is being written to.
        if (decoded.Error) return !(outcome.Changed = true);
        outcome.Unknown += decoded.Input.UnknownCount;
        outcome.Dropped += decoded.Input.DroppedCount;
        stream.Add(decoded.Input.Text);
        return go();
      });
  stream.Finish();
  outcome.LeftShort = stream.LeftShort();
}

}  // namespace

std::vector<std::size_t> PartStarts(const TInputChunks& Input, unsigned Parts,
                                    const TPartSizes& Sizes) {
  std::vector<std::size_t> starts;
  const std::size_t size = Input.Size();
  if (Parts < 2 || size < Sizes.Smallest || size > Sizes.Largest) return starts;
  for (unsigned k = 1; k < Parts; ++k) {
    const std::size_t share = size / Parts * k;
    const auto start = Input.LineEndAfter(starts.empty() ? share : std::max(share, starts.back()));
    if (!start || *start >= size) break;
    starts.push_back(*start);
  }
  return starts;
}

TPartsOutcome ConvertFileInParts(const TInputChunks& Input, bool Utf8, const TFont& Font,
                                 std::int32_t Width, bool DoJustify, TBreakRule Breaks,
                                 const std::vector<std::size_t>& Starts,
                                 const TConvertStream::TWrite& Write,
                                 const std::function<bool()>& Ready,
                                 const std::function<bool()>& Stopped) {
  std::vector<TPart> parts(Starts.size() + 1);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    parts[k].Begin = k == 0 ? 0 : Starts[k - 1];
    parts[k].End = k < Starts.size() ? Starts[k] : Input.Size();
  }
  std::vector<std::jthread> threads;
  {
    // The ending signals go to the caller's thread alone, which holds them back while it
    // makes or renames an output file: taken by a converting thread meanwhile, they could
    // remove a file that is about to be renamed, or miss one being made.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    try {
      for (std::size_t k = 1; k < parts.size(); ++k) {
        threads.emplace_back([&, k](std::stop_token stop) {
          TPart& part = parts[k];
          try {
            // A result is about as long as its text or shorter: grown step by step, it
            // would be copied into fresh memory again and again.
            part.Result.reserve(part.End - part.Begin);
            TConvertStream stream(
                Font, Width, DoJustify,
                [&part](std::string_view result) { part.Result.append(result); }, Breaks);
            ConvertPart(Input, Utf8, stream, part, [&] { return !stop.stop_requested(); });
          } catch (...) {
            part.Failure = std::current_exception();
          }
        });
      }
    } catch (...) {
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
      throw;  // the threads started are stopped and joined as they go
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  if (!Ready()) return {};
  TConvertStream first(Font, Width, DoJustify, Write, Breaks);
  ConvertPart(Input, Utf8, first, parts[0], [&] { return !Stopped(); });

  TPartsOutcome total;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    TPart& part = parts[k];
    if (k > 0) {
      threads[k - 1].join();
      if (part.Failure) std::rethrow_exception(part.Failure);
    }
    const TPartsOutcome& outcome = part.Outcome;
    total.Unknown += outcome.Unknown;
    total.Dropped += outcome.Dropped;
    total.LeftShort += outcome.LeftShort;
    if (outcome.Changed || outcome.ReadFailure) {
      total.Changed = outcome.Changed;
      total.ReadFailure = outcome.ReadFailure;
      break;
    }
    if (Stopped()) break;
    if (k > 0 && !part.Result.empty()) Write(part.Result);
  }
  return total;
}

}  // namespace zelvar
