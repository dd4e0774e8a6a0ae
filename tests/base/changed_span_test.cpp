// The changed span must be the shortest one, found from both ends, for texts that differ
// anywhere, also across the blocks that are compared at once, in bytes and in UTF-16.
#include "zelvar/changed_span.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvar {
namespace {

// The span as its definition states it, a unit at a time from both ends.
template <class String>
TChangedSpan Expected(const String& Old, const String& New) {
  const std::size_t shorter = std::min(Old.size(), New.size());
  std::size_t start = 0;
  while (start < shorter && Old[start] == New[start]) ++start;
  std::size_t end = 0;
  while (start + end < shorter && Old[Old.size() - 1 - end] == New[New.size() - 1 - end]) ++end;
  return {start, Old.size() - end, New.size() - end};
}

TEST(ChangedSpan, SmallEditsOfShortTexts) {
  struct TRow {
    std::string Old, New;
    TChangedSpan Span;
  };
  const TRow rows[] = {
      {"", "", {0, 0, 0}},         {"abc", "abc", {3, 3, 3}},  // equal texts: empty, at the end
      {"", "ab", {0, 0, 2}},                                   // typed into an empty text
      {"ab", "", {0, 2, 0}},                                   // all deleted
      {"abc", "abXc", {2, 2, 3}},                              // a letter typed
      {"abXc", "abc", {2, 3, 2}},                              // and deleted again
      {"aa", "aaa", {2, 2, 3}},     // the common end stops at the common start
      {"aaa", "aa", {2, 3, 2}},     // the same deleted
      {"abcd", "aXYd", {1, 3, 3}},  // replaced
      {"abab", "ab", {2, 4, 2}},    // a repeat deleted: taken from the end
      {"xabc", "yabc", {0, 1, 1}},  // the first unit
      {"abcx", "abcy", {3, 4, 4}},  // the last unit
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Old + " -> " + row.New);
    EXPECT_EQ(ChangedSpan(row.Old, row.New), row.Span);
  }
}

// Megabyte texts are compared a block at a time: a change on either side of a block's
// edge, or one unit into the next block, must be found where it is.
TEST(ChangedSpan, ChangesAroundTheComparedBlocks) {
  std::string base;
  for (std::size_t i = 0; i < 20000; ++i) base += static_cast<char>('a' + i % 23);
  std::u16string base16(base.begin(), base.end());
  // Block edges from the start (4096 bytes, 2048 UTF-16 units) and from the end.
  constexpr std::size_t kPlaces[] = {0,    1,    2047,  2048,  2049,  4095,  4096, 4097,
                                     8191, 8192, 12000, 15903, 15904, 15905, 19999};
  constexpr std::size_t kRemoved[] = {0, 1, 3};
  for (std::size_t at : kPlaces) {
    for (std::size_t removed : kRemoved) {
      if (at + removed > base.size()) continue;
      for (const std::string& added : {std::string(), std::string("#"), std::string("##")}) {
        if (removed == 0 && added.empty()) continue;
        std::string edited = base;
        edited.replace(at, removed, added);
        SCOPED_TRACE("at " + std::to_string(at) + " -" + std::to_string(removed) + " +" +
                     std::to_string(added.size()));
        EXPECT_EQ(ChangedSpan(base, edited), Expected(base, edited));
        EXPECT_EQ(ChangedSpan(edited, base), Expected(edited, base));
        const std::u16string edited16(edited.begin(), edited.end());
        EXPECT_EQ(ChangedSpan(base16, edited16), Expected(base16, edited16));
      }
    }
  }
}

}  // namespace
}  // namespace zelvar
