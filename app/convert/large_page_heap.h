// The heap's next megabytes in large pages. On the virtual machines the converter was
// measured on, a small page costs about 10 us the first time it is touched, and a large
// page of 2 MB 0.1 ms at best and about 1 ms in the median of runs on a busy machine: the
// buffers and results of a conversion in parts touch a few hundred small pages (1.38 MB:
// 330 faults, 15-16 ms a run, against 9.8-10 ms in large pages).
#pragma once

#include <cstddef>

namespace zelvar {

/// Grows the heap by Bytes and asks the system for large pages on the 2 MB boundaries it
/// spans, so that what malloc hands out next is taken from them. Memory the process never
/// touches costs nothing; where large pages are not offered (turned off, or the heap cannot
/// grow), the heap is as it was. To be called once, before any other thread starts, and
/// only by a run that will touch megabytes: the first large page costs 0.1 ms or more to
/// clear whether it is used or not.
void BackHeapWithLargePages(std::size_t Bytes);

}  // namespace zelvar
