// The heap the converter works in: what malloc hands out after the set-up starts on a large
// page boundary, in memory the system was asked to back with large pages.

#include "large_page_heap.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace zelvar::testing {
namespace {

// The flags of the mapping that holds address, from /proc/self/smaps.
std::string MappingFlags(std::uintptr_t address) {
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > 20) {
      inside = address >= from && address < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return "";
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMallocReplaced = true;
#elif defined(__has_feature)
constexpr bool kMallocReplaced = __has_feature(address_sanitizer);
#else
constexpr bool kMallocReplaced = false;
#endif

TEST(LargePageHeap, NextBlocksStartOnALargePageAdvisedAsSuch) {
  if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")) {
    GTEST_SKIP() << "this kernel has no large pages for the heap";
  }
  // The sanitizer's allocator hands out blocks from mappings of its own, not from the heap
  // that the set-up grows: there the set-up leaves memory as it was, which is all it promises.
  if (kMallocReplaced) GTEST_SKIP() << "malloc is the address sanitizer's, not the C library's";
  // As the program sets it: blocks of a few megabytes come from the heap.
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  BackHeapWithLargePages(6 << 20);
  // Larger than any block freed before (by the other tests in this process), so that
  // they come from the heap's top.
  void* first = std::malloc(1'500'000);
  void* second = std::malloc(300'000);
  const auto at = reinterpret_cast<std::uintptr_t>(first);
  // malloc's two words of bookkeeping come before the block.
  EXPECT_LT(at % (2 << 20), 64u) << std::hex << at;
  EXPECT_NE(MappingFlags(at).find(" hg"), std::string::npos) << MappingFlags(at);
  EXPECT_NE(MappingFlags(reinterpret_cast<std::uintptr_t>(second)).find(" hg"), std::string::npos);
  std::free(second);
  std::free(first);
}

}  // namespace
}  // namespace zelvar::testing
