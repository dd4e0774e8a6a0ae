// Where two versions of a text differ: the one comparison that the decoding, the
// conversion and the result view make to turn a whole new text into an edit of the old.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace zelvar {

/// The shortest span whose replacement turns an old text into a new one: the old text's
/// units Start to OldEnd are the new text's Start to NewEnd, all else is the same.
struct TChangedSpan {
  std::size_t Start = 0;
  std::size_t OldEnd = 0;
  std::size_t NewEnd = 0;

  std::size_t Removed() const { return OldEnd - Start; }
  std::size_t Added() const { return NewEnd - Start; }
  bool Empty() const { return Start == OldEnd && Start == NewEnd; }
  friend bool operator==(const TChangedSpan&, const TChangedSpan&) = default;
};

namespace detail {

template <class Char>
TChangedSpan ChangedSpanOf(std::basic_string_view<Char> Old, std::basic_string_view<Char> New) {
  // Compared a few kilobytes at a time at the speed of memcmp, then unit by unit: the
  // texts are megabytes long and differ in a keystroke.
  constexpr std::size_t kBlock = 4096 / sizeof(Char);
  const std::size_t shorter = std::min(Old.size(), New.size());
  std::size_t start = 0;
  while (start + kBlock <= shorter &&
         std::memcmp(Old.data() + start, New.data() + start, kBlock * sizeof(Char)) == 0) {
    start += kBlock;
  }
  while (start < shorter && Old[start] == New[start]) ++start;
  // The common end does not reach into the common start: "aa" to "aaa" adds one unit.
  const std::size_t limit = shorter - start;
  std::size_t end = 0;
  while (end + kBlock <= limit &&
         std::memcmp(Old.data() + Old.size() - end - kBlock, New.data() + New.size() - end - kBlock,
                     kBlock * sizeof(Char)) == 0) {
    end += kBlock;
  }
  while (end < limit && Old[Old.size() - 1 - end] == New[New.size() - 1 - end]) ++end;
  return {start, Old.size() - end, New.size() - end};
}

}  // namespace detail

/// The changed span from Old to New, found from both ends; equal texts give an empty span
/// at their end.
inline TChangedSpan ChangedSpan(std::string_view Old, std::string_view New) {
  return detail::ChangedSpanOf(Old, New);
}
inline TChangedSpan ChangedSpan(std::u16string_view Old, std::u16string_view New) {
  return detail::ChangedSpanOf(Old, New);
}

}  // namespace zelvar
