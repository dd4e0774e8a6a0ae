#include "held_line.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zelvar {

namespace {

[[noreturn]] void Fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Reads and writes go through blocks of this size: large enough that a system call costs
// nothing next to the bytes, small next to the memory the conversion may take.
constexpr std::size_t kBlock = 256 * 1024;
// Out is handed on once it holds this much.
constexpr std::size_t kHandOn = 1 << 20;

}  // namespace

void THeldLine::PushLeft(std::string_view Bytes) {
  if (Bytes.empty()) return;
  if (Bytes.size() > most_ - size_) {
    throw std::length_error("a line of the result grew beyond " + std::to_string(most_ >> 20) +
                            " MB without ending; it cannot be put in visual order");
  }
  if (!file_) {
    file_.reset(std::tmpfile());
    if (!file_) Fail("cannot make a temporary file for a long line");
  }
  if (segments_.empty()) end_ = 0;  // nothing held: the file is written from its start
  if (std::fseek(file_.get(), static_cast<long>(end_), SEEK_SET) != 0 ||
      std::fwrite(Bytes.data(), 1, Bytes.size(), file_.get()) != Bytes.size()) {
    Fail("cannot write a long line to a temporary file");
  }
  segments_.push_back({end_, Bytes.size(), false});
  end_ += Bytes.size();
  size_ += Bytes.size();
}

// The segment's bytes From to To in visual order, as a segment of their own.
THeldLine::TSegment THeldLine::Part(const TSegment& Segment, std::size_t From, std::size_t To) {
  assert(From <= To && To <= Segment.Size);
  if (Segment.Reversed) return {Segment.Offset + (Segment.Size - To), To - From, true};
  return {Segment.Offset + From, To - From, false};
}

void THeldLine::TurnLeft(std::size_t Count) {
  assert(Count <= size_);
  // The segments that hold the leftmost Count bytes, the rightmost of them cut where the
  // bytes begin; their order and each one's direction are then turned.
  std::size_t first = segments_.size();
  std::size_t covered = 0;
  while (covered < Count) covered += segments_[--first].Size;
  if (covered > Count) {
    const TSegment whole = segments_[first];
    const std::size_t outside = covered - Count;  // its right part, not turned
    segments_[first] = Part(whole, whole.Size - outside, whole.Size);
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                     Part(whole, 0, whole.Size - outside));
    ++first;
  }
  std::reverse(segments_.begin() + static_cast<std::ptrdiff_t>(first), segments_.end());
  for (std::size_t k = first; k < segments_.size(); ++k) {
    segments_[k].Reversed = !segments_[k].Reversed;
  }
}

void THeldLine::Read(const TSegment& Segment, std::string& Out, const TSpill* Spill) {
  for (std::size_t done = 0; done < Segment.Size;) {
    const std::size_t size = std::min(kBlock, Segment.Size - done);
    // A reversed segment is read from its end, a block at a time.
    const std::uint64_t at =
        Segment.Reversed ? Segment.Offset + (Segment.Size - done - size) : Segment.Offset + done;
    const std::size_t start = Out.size();
    Out.resize(start + size);
    if (std::fseek(file_.get(), static_cast<long>(at), SEEK_SET) != 0 ||
        std::fread(Out.data() + start, 1, size, file_.get()) != size) {
      Fail("cannot read a long line back from its temporary file");
    }
    if (Segment.Reversed) std::reverse(Out.begin() + static_cast<std::ptrdiff_t>(start), Out.end());
    done += size;
    if (Spill && Out.size() >= kHandOn) (*Spill)(Out);
  }
}

void THeldLine::TakeRight(std::size_t Count, std::string& Out, const TSpill* Spill) {
  assert(Count <= size_);
  std::size_t last = 0;  // one past the segments taken whole
  std::size_t covered = 0;
  while (last < segments_.size() && covered + segments_[last].Size <= Count) {
    covered += segments_[last++].Size;
  }
  // Left to right: the right part of the segment that is cut, then the whole ones.
  if (covered < Count) {
    TSegment& cut = segments_[last];
    const std::size_t taken = Count - covered;
    Read(Part(cut, cut.Size - taken, cut.Size), Out, Spill);
    cut = Part(cut, 0, cut.Size - taken);
  }
  for (std::size_t k = last; k > 0; --k) Read(segments_[k - 1], Out, Spill);
  segments_.erase(segments_.begin(), segments_.begin() + static_cast<std::ptrdiff_t>(last));
  size_ -= Count;
}

}  // namespace zelvar
