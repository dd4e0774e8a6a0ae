// A file of a few megabytes converted on every core at once: no line runs across a line
// break, so the file is cut after line ends into parts, and each thread reads, decodes and
// converts a part at a time from the file. The results are written in the file's order,
// exactly as one stream writes the whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input_chunks.h"
#include "input_text.h"
#include "zelvar/break_rule.h"
#include "zelvar/convert_in_pieces.h"
#include "zelvar/measure.h"

namespace zelvar {

/// How a file is cut into parts. A thread started on another processor took 0.13 to 0.22 ms
/// to begin work, and a megabyte takes about 3.5 ms to convert: at 128 KB a second thread
/// would save about as much as it costs, at Smallest twice that. Above Largest the parts'
/// results, held until the whole file is converted, would take more memory than the block
/// by block conversion of a long text.
struct TPartSizes {
  std::size_t Smallest = 256 * 1024;
  std::size_t Largest = 2 * 1024 * 1024;
  /// About the length of a part. The threads take the next part as they finish one: on a
  /// busy machine a thread may start only milliseconds after it is made, and then takes
  /// fewer parts, instead of leaving the others to wait for its half.
  std::size_t Part = 128 * 1024;
};

/// Where the parts after the first begin, each after a line end: about one every
/// Sizes.Part bytes, and at least one part for each of Threads; none when the file is
/// outside Sizes, or Threads is less than 2, or no line ends where a cut is wanted.
std::vector<std::size_t> PartStarts(const TInputChunks& Input, unsigned Threads,
                                    const TPartSizes& Sizes = {});

struct TPartsOutcome {
  std::size_t Unknown = 0;  // as TInputText counts them, over every part
  std::size_t Dropped = 0;
  std::size_t LeftShort = 0;        // as TConvertStream counts them
  std::optional<TUtf8Error> Fault;  // the first invalid UTF-8 in the file
  std::optional<std::string> ReadFailure;
};

/// Converts the file that Input reads, cut at Starts, on Threads threads (the caller's
/// and Threads - 1 more), each taking the next part as it finishes one. Every part's
/// result is held until the whole file is converted: when a part holds invalid UTF-8 (the
/// file's first fault is returned) or cannot be read, nothing is written, so the file needs
/// no check of its own beforehand. Otherwise Write gets the results in the file's order,
/// on the caller's thread alone. A failure in a thread (out of memory) is thrown here once
/// every thread has ended.
TPartsOutcome ConvertFileInParts(const TInputChunks& Input, bool Utf8, const TFont& Font,
                                 std::int32_t Width, bool DoJustify, TBreakRule Breaks,
                                 const std::vector<std::size_t>& Starts, unsigned Threads,
                                 const TConvertStream::TWrite& Write);

}  // namespace zelvar
