// The heap's first megabytes in large pages. On the virtual machines the converter runs on,
// a small page costs about 10 us the first time it is touched, and a large page of 2 MB
// about 110 us: the buffers of one conversion (reading, decoding, lines, results) touch a
// few hundred small pages, which would cost more than converting a megabyte.
#pragma once

#include <cstddef>

namespace zelvar {

/// Grows the heap by Bytes and asks the system for large pages on the 2 MB boundaries it
/// spans, so that what malloc hands out next is taken from them. Memory the process never
/// touches costs nothing; where large pages are not offered (turned off, or the heap cannot
/// grow), the heap is as it was. To be called once, early, before any thread starts.
void BackHeapWithLargePages(std::size_t Bytes);

}  // namespace zelvar
