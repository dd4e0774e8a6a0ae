// The right-hand part of a line too long to keep in memory, held in an unnamed temporary
// file. A line is written from its right end leftwards (visual order reverses the text),
// so its first byte is known only when the line ends: a line of fifty megabytes of spaces
// must be kept somewhere until then, and memory is not the place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "zelvar/justify.h"

namespace zelvar {

class THeldLine {
 public:
  /// Holding more than Most bytes throws std::length_error.
  explicit THeldLine(std::size_t Most) : most_(Most) {}

  /// The bytes held.
  std::size_t Size() const { return size_; }

  /// Holds Bytes, in visual order, to the left of what is held already.
  void PushLeft(std::string_view Bytes);
  /// Turns the leftmost Count bytes around: a digit run laid in text order, whose glyphs
  /// are single bytes, then reads left to right as a number does.
  void TurnLeft(std::size_t Count);
  /// Appends the rightmost Count bytes to Out in visual order and lets go of them. With
  /// Spill, Out is handed on whenever it has grown large.
  void TakeRight(std::size_t Count, std::string& Out, const TSpill* Spill);

 private:
  // A stretch of the file that holds bytes of the line in visual order, or in reverse.
  struct TSegment {
    std::uint64_t Offset;
    std::size_t Size;
    bool Reversed;
  };
  static TSegment Part(const TSegment& Segment, std::size_t From, std::size_t To);
  void Read(const TSegment& Segment, std::string& Out, const TSpill* Spill);

  struct TClose {
    void operator()(std::FILE* File) const { std::fclose(File); }
  };
  std::unique_ptr<std::FILE, TClose> file_;  // deleted on creation: no ending leaves it
  std::deque<TSegment> segments_;            // from the line's right end leftwards
  std::uint64_t end_ = 0;                    // where the next segment is written
  std::size_t size_ = 0;
  std::size_t most_;
};

}  // namespace zelvar
